/*
 * Turns cards into labelled text lines, driven by the table kBlock, whose rows give the labels,
 * the fields and their order. appendBlock walks the table for one card and is the one place where
 * a block is made; cardTextLines decodes such a block again, and the write functions append blocks
 * to the caller's buffer for a card, a folder, all folders or a list of entries. The encoded
 * labels are built once and shared. File failures met while reading cards pass through
 * folderFailure, which adds the folder's name.
 */
#include "output/cardtext.h"

#include "platform/cp936.h"
#include "platform/paths.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/folderwalk.h"

#include <array>
#include <iterator>

namespace velmora {

namespace {

// Says when a row is written and where its value comes from. Always writes the line even for an
// empty value, Plain leaves it out then, and List writes one line for each filled element. Sex
// takes its value from card.sex() and Relation from the argument of appendBlock, so the field in
// the Relation row is not read.
enum class Kind { Always, Plain, List, Sex, Relation };

struct Line
{
    const char16_t* label; // for a list, the text before the index
    Field field;
    Kind kind = Kind::Plain;
    const char16_t* colon = u":"; // after a list's index
};

// The block in order. Three of the company lists carry the full-width colon.
constexpr Line kBlock[] = {
    { u"姓名:", Field::Name, Kind::Always },
    { u"姓别:", Field::Sex, Kind::Sex },
    { u"关系:", Field::Name, Kind::Relation },
    { u"英文名称:", Field::EnglishName },
    { u"网名:", Field::Nickname },
    { u"血型:", Field::BloodType },
    { u"生日:", Field::Birthday, Kind::Always },
    { u"民族:", Field::Nationality },
    { u"家庭地址:", Field::HomeAddress },
    { u"联系地址:", Field::MailingAddress },
    { u"邮编:", Field::PostalCode },
    { u"乘车路线:", Field::BusRoute },
    { u"ICQ UIN:", Field::IcqNumber },
    { u"爱好:", Field::Hobbies },
    { u"特长:", Field::Specialities },
    { u"手机:", Field::Mobile },
    { u"传真:", Field::Fax },
    { u"电话", Field::Phone, Kind::List },
    { u"BP", Field::Pager, Kind::List },
    { u"E_MAIL", Field::Email, Kind::List },
    { u"网址", Field::HomePage, Kind::List },
    { u"公司:", Field::Company },
    { u"公司老板:", Field::CompanyHead },
    { u"所在部门:", Field::Department },
    { u"本人职称:", Field::ProfessionalTitle },
    { u"现任职务:", Field::Position },
    { u"公司地址:", Field::CompanyAddress },
    { u"公司联系地址:", Field::CompanyMailingAddress },
    { u"公司邮编:", Field::CompanyPostalCode },
    { u"公司乘车路线:", Field::CompanyBusRoute },
    { u"公司开户:", Field::CompanyBank },
    { u"公司账号:", Field::CompanyAccount },
    { u"公司税号:", Field::CompanyTaxNumber },
    { u"公司传真", Field::CompanyFax, Kind::List, u"：" },
    { u"公司电话", Field::CompanyPhone, Kind::List, u"：" },
    { u"公司E_MAIL", Field::CompanyEmail, Kind::List },
    { u"公司网站", Field::CompanyWebsite, Kind::List, u"：" },
    { u"其它:", Field::Note },
};

constexpr int kLines = int(std::size(kBlock));

// The labels in the code page, encoded once; a list's holds the index in
// front of the colon for each element.
struct Labels
{
    std::array<QList<QByteArray>, kLines> bytes;
    QByteArray man, woman;
    Labels()
    {
        for (int i = 0; i < kLines; ++i) {
            const Line& l = kBlock[i];
            const QString label = QString::fromUtf16(l.label);
            // With the label "电话" and the colon ":", element 0 gets "电话0:". The place in the list
            // is the element's index; other kinds get exactly one entry, which appendBlock reads
            // as label[0].
            if (l.kind == Kind::List) {
                for (int e = 0; e < fieldInfo(l.field).count; ++e)
                    bytes[size_t(i)] << cp936::encode(
                        label + QString::number(e) + QString::fromUtf16(l.colon));
            } else {
                bytes[size_t(i)] << cp936::encode(label);
            }
        }
        man = cp936::encode(sexText(true));
        woman = cp936::encode(sexText(false));
    }
};

const Labels& labels()
{
    static const Labels l;
    return l;
}

// A field's visible text in the code page: plain ASCII bytes as they are,
// anything else decoded and encoded again, so bytes that are no character
// come out as the "?" the store writes for them.
void appendValue(QByteArray& out, QByteArrayView v)
{
    for (char c : v) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // The whole value is converted, not only the part from this byte on: the second byte
            // of a character in code page 936 can lie in the ASCII range, so the bytes cannot be
            // judged one by one.
            out += cp936::encode(cp936::decode(v.data(), v.size()));
            return;
        }
    }
    out += v;
}

// One block; `relation` is the relation path in the code page.
void appendBlock(QByteArray& out, const CardRecord& card, const QByteArray& relation)
{
    const Labels& lb = labels();
    for (int i = 0; i < kLines; ++i) {
        const Line& l = kBlock[i];
        const QList<QByteArray>& label = lb.bytes[size_t(i)];
        switch (l.kind) {
        case Kind::Sex:
            out += label[0] + (card.sex() ? lb.man : lb.woman) + "\r\n";
            break;
        case Kind::Relation:
            out += label[0] + relation + "\r\n";
            break;
        case Kind::Always:
        case Kind::Plain: {
            const QByteArrayView v = card.visible(l.field);
            if (l.kind == Kind::Plain && v.isEmpty())
                break;
            out += label[0];
            appendValue(out, v);
            out += "\r\n";
            break;
        }
        case Kind::List:
            for (int e = 0; e < label.size(); ++e) {
                const QByteArrayView v = card.visible(l.field, e);
                if (v.isEmpty())
                    continue;
                // The label carries the element's own index, so gaps stay visible: with elements 0
                // and 2 filled, the lines are numbered 0 and 2.
                out += label[e];
                appendValue(out, v);
                out += "\r\n";
            }
            break;
        }
    }
    out += " \r\n";
}

} // namespace

QStringList cardTextLines(const CardRecord& card, const QString& relation)
{
    QByteArray bytes;
    appendBlock(bytes, card, cp936::encode(relation));
    // Takes off the last CR LF, so that the split ends with the " " line and not with an empty
    // one. The way through the code page gives these lines the same "?" replacements as the
    // written text.
    bytes.chop(2);
    return cp936::decode(bytes).split(QStringLiteral("\r\n"));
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
    appendBlock(out, card, cp936::encode(relationPath(cardsDir, folder)));
}

FileError folderFailure(CardStore& store, const QString& folder, const FileError& error)
{
    QString name = relationPath(store.existingCardsPath(), folder);
    if (name.isEmpty())
        name = QStringLiteral("Cards");
    // Both values go into one arg call, so a "%2" in a folder's name is not taken for the place of
    // the description. The code of the first error is kept.
    return FileError(QStringLiteral("名片夹“%1”：%2").arg(name, error.description()), error.code());
}

void writeFolderCards(QByteArray& out, CardStore& store, const QString& folder)
{
    const QString cards = store.existingCardsPath();
    const QByteArray relation = cp936::encode(relationPath(cards, folder));
    // An unreadable record ends the set with its error.
    try {
        CardFolder(folder).forEachCard(
            [&](int, const CardRecord& card) { appendBlock(out, card, relation); });
    } catch (const FileError& e) {
        // Blocks appended before the failure stay in `out`.
        throw folderFailure(store, folder, e);
    }
}

void writeAllCards(QByteArray& out, CardStore& store, QStringList* skipped)
{
    for (const QString& folder : walkCardFolders(store.existingCardsPath(), {}, skipped))
        writeFolderCards(out, store, withSlash(folder));
}

CardRecord readEntryCard(CardStore& store, const CardEntry& entry, bool asListed)
{
    const CardFolder folder(entry.ref.folder);
    try {
        CardRecord card = folder.read(entry.ref.record);
        // Deleted, or its number given to another card since it was listed.
        if (asListed && (!folder.isUsed(entry.ref.record) || cardListText(card) != entry.text))
            throw CardChanged();
        return card;
    } catch (const CardChanged&) {
        // Passed on unchanged, so that the caller can tell a changed card from a file that cannot
        // be read.
        throw;
    } catch (const FileError& e) {
        throw folderFailure(store, entry.ref.folder, e);
    }
}

void writeEntryCards(QByteArray& out, CardStore& store, const QList<CardEntry>& entries, bool asListed)
{
    const QString cards = store.existingCardsPath();
    for (const CardEntry& e : entries)
        writeCardText(out, readEntryCard(store, e, asListed), cards, e.ref.folder);
}

void writeCardSet(QByteArray& out, CardStore& store, CardSet set, const QList<CardEntry>& entries)
{
    // The full set ignores the entries; for the list and selected sets the caller has already
    // chosen them, so both take the same way.
    if (set == CardSet::All)
        writeAllCards(out, store);
    else
        writeEntryCards(out, store, entries, true);
}

} // namespace velmora
