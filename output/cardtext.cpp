#include "output/cardtext.h"

#include "platform/cp936.h"
#include "platform/paths.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"

namespace velmora {

namespace {

struct Line
{
    const char16_t* label;
    Field field;
    bool always = false;
};

// Plain fields between the birthday and the telephones, in block order.
constexpr Line kPersonal[] = {
    {u"民族:", Field::Nation},   {u"家庭地址:", Field::Address}, {u"联系地址:", Field::Letter},
    {u"邮编:", Field::ZIP},      {u"乘车路线:", Field::Path},    {u"ICQ UIN:", Field::ICQUIN},
    {u"爱好:", Field::Love},     {u"特长:", Field::Speciality},  {u"手机:", Field::Palm},
    {u"传真:", Field::Fax},
};

constexpr Line kCompany[] = {
    {u"公司:", Field::Com},           {u"公司老板:", Field::ComBoss},     {u"所在部门:", Field::ComPart},
    {u"本人职称:", Field::ZhiCheng},  {u"现任职务:", Field::Position},    {u"公司地址:", Field::ComAddress},
    {u"公司联系地址:", Field::ComLetter}, {u"公司邮编:", Field::ComZip}, {u"公司乘车路线:", Field::ComPath},
    {u"公司开户:", Field::ComKaiHu},  {u"公司账号:", Field::ComBillNo},  {u"公司税号:", Field::ComTaxNo},
};

struct ListLine
{
    const char16_t* label;
    Field field;
    const char16_t* colon;
};

constexpr ListLine kContact[] = {
    {u"电话", Field::Tele, u":"}, {u"BP", Field::BP, u":"}, {u"E_MAIL", Field::EMail, u":"}, {u"网址", Field::WWW, u":"},
};

// Three of the company lists carry the full-width colon.
constexpr ListLine kCompanyContact[] = {
    {u"公司传真", Field::ComFax, u"："},
    {u"公司电话", Field::ComTele, u"："},
    {u"公司E_MAIL", Field::ComEMail, u":"},
    {u"公司网站", Field::ComWWW, u"："},
};

void addPlain(QStringList& lines, const CardRecord& card, const Line& l)
{
    const QString v = card.text(l.field);
    if (l.always || !v.isEmpty())
        lines << QString::fromUtf16(l.label) + v;
}

void addList(QStringList& lines, const CardRecord& card, const ListLine& l)
{
    const int count = fieldInfo(l.field).count;
    for (int i = 0; i < count; ++i) {
        const QString v = card.text(l.field, i);
        if (!v.isEmpty())
            lines << QString::fromUtf16(l.label) + QString::number(i) + QString::fromUtf16(l.colon) + v;
    }
}

void appendEncoded(QByteArray& out, const QStringList& lines)
{
    for (const QString& l : lines) {
        out += cp936::encode(l);
        out += "\r\n";
    }
}

// Reads every used record of a folder; an unreadable record is an error.
template<typename Visit>
void readFolder(CardStore&, const QString& folder, Visit&& visit)
{
    CardFolder(folder).forEachCard([&](int, const CardRecord& card) { visit(card); });
}

} // namespace

QStringList cardTextLines(const CardRecord& card, const QString& relation)
{
    QStringList lines;
    lines.reserve(24);
    lines << QStringLiteral("姓名:") + card.text(Field::Name);
    lines << QStringLiteral("姓别:") + sexText(card.sex());
    lines << QStringLiteral("关系:") + relation;
    addPlain(lines, card, {u"英文名称:", Field::EName});
    addPlain(lines, card, {u"网名:", Field::WebName});
    addPlain(lines, card, {u"血型:", Field::Blood});
    addPlain(lines, card, {u"生日:", Field::Birthday, true});
    for (const Line& l : kPersonal)
        addPlain(lines, card, l);
    for (const ListLine& l : kContact)
        addList(lines, card, l);
    for (const Line& l : kCompany)
        addPlain(lines, card, l);
    for (const ListLine& l : kCompanyContact)
        addList(lines, card, l);
    addPlain(lines, card, {u"其它:", Field::Note});
    lines << QStringLiteral(" ");
    return lines;
}

bool cardSetByName(QStringView name, CardSet* out)
{
    if (name == u"all")
        *out = CardSet::All;
    else if (name == u"cur")
        *out = CardSet::List;
    else if (name == u"sel")
        *out = CardSet::Selected;
    else
        return false;
    return true;
}

void writeCardText(QByteArray& out, const CardRecord& card, const QString& cardsDir, const QString& folder)
{
    appendEncoded(out, cardTextLines(card, relationPath(cardsDir, folder)));
}

void writeFolderCards(QByteArray& out, CardStore& store, const QString& folder)
{
    const QString cards = store.cardsPath();
    const QString relation = relationPath(cards, folder);
    readFolder(store, folder, [&](const CardRecord& card) { appendEncoded(out, cardTextLines(card, relation)); });
}

void writeAllCards(QByteArray& out, CardStore& store)
{
    for (const QString& folder : walkCardFolders(store.cardsPath()))
        writeFolderCards(out, store, withSlash(folder));
}

void writeEntryCards(QByteArray& out, CardStore& store, const QList<CardEntry>& entries)
{
    const QString cards = store.cardsPath();
    for (const CardEntry& e : entries) {
        const CardRecord card = CardFolder(e.ref.folder).read(e.ref.record);
        writeCardText(out, card, cards, e.ref.folder);
    }
}

void writeCardSet(QByteArray& out, CardStore& store, CardSet set, const QList<CardEntry>& entries)
{
    if (set == CardSet::All)
        writeAllCards(out, store);
    else
        writeEntryCards(out, store, entries);
}

} // namespace velmora
