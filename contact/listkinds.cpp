/*
 * Keeps the fixed table of contact lists and moves a single list between a card record and plain
 * strings. Lookups by field or by name hand out pointers into that one table, from which callers
 * read capacity and use. Reading skips empty elements while storing fills from element 0, so a
 * list that is read and stored again closes its gaps.
 */
#include "contact/listkinds.h"

namespace velmora {

const QList<ListKind>& listKinds()
{
    // Built on the first call and kept until the program ends, so pointers returned by the lookups
    // below stay valid.
    auto s = [](const char16_t* t) { return QString::fromUtf16(t); };
    static const QList<ListKind> kinds {
        { s(u"私人电话"), Field::Phone, 5, ContactUse::Dial },
        { s(u"私人BP"), Field::Pager, 2, ContactUse::Dial },
        { s(u"私人EMAIL"), Field::Email, 5, ContactUse::Mail },
        { s(u"私人主页"), Field::HomePage, 4, ContactUse::Open },
        { s(u"公司电话"), Field::CompanyPhone, 10, ContactUse::Dial },
        // A fax number is dialled like a telephone number, never opened as an address.
        { s(u"公司传真"), Field::CompanyFax, 5, ContactUse::Dial },
        { s(u"公司EMAIL"), Field::CompanyEmail, 5, ContactUse::Mail },
        { s(u"公司主页"), Field::CompanyWebsite, 5, ContactUse::Open },
    };
    return kinds;
}

const ListKind* listKindOf(Field field)
{
    for (const ListKind& k : listKinds())
        if (k.field == field)
            return &k;
    return nullptr;
}

const ListKind* listKindNamed(const QString& name)
{
    for (const ListKind& k : listKinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

QStringList listEntries(const CardRecord& record, Field field)
{
    QStringList out;
    for (const QString& e : record.elements(field))
        if (!e.isEmpty())
            out << e;
    return out;
}

void storeListEntries(CardRecord& record, Field field, const QStringList& entries)
{
    const FieldInfo& info = fieldInfo(field);
    // Visits each element of the field, not just the entries: with a count of 5 and two entries,
    // elements 2 to 4 are cleared. Entries past the count are dropped.
    for (int i = 0; i < info.count; ++i) {
        const QString text = i < entries.size() ? trimSpaces(entries.at(i)).left(info.width) : QString();
        record.setText(field, text, i);
    }
}

QString listFullMessage(const ListKind& kind)
{
    return QStringLiteral("最多只能带") + QString::number(kind.capacity) + QStringLiteral("条") + kind.name;
}

QString listAddPrompt(const ListKind& kind)
{
    return QStringLiteral("在下列框中输入") + kind.name;
}

} // namespace velmora
