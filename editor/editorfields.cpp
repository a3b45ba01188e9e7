/*
 * Holds the tables that tie card fields to editor boxes, and the rules for moving text between
 * them. fieldBoxes is the central list: boxTextsOf, emptyBoxTexts and fillRecordFromBoxes all walk
 * it, so a field added there is read, cleared and, unless it is a list, stored. Texts travel as a
 * hash keyed by field, from a record to the boxes and back. commonCopies lists the second boxes,
 * whose editability follows from the kind of the primary box.
 */
#include "editor/editorfields.h"

#include "platform/cp936.h"
#include "platform/dates.h"

#include <algorithm>

namespace velmora {

namespace {

// The note box shows line breaks as "\n"; card files keep them as CR LF.
QString noteForBox(QString stored)
{
    // Works on the by-value parameter, so the caller's text stays untouched.
    return stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString noteForCard(QString shown)
{
    // Expects bare "\n" breaks: "a\nb" becomes "a\r\nb", while a CR LF already in the text would
    // gain a second CR.
    return shown.replace(u'\n', QStringLiteral("\r\n"));
}

} // namespace

QString editorTabCaption(int page)
{
    // The order must follow EditorPage, since the index is the tab number.
    static const char16_t* const captions[EditorPageCount] = {
        u" 个人",
        u" 个人-联络",
        u" 单位",
        u" 单位-联络",
        u"备注",
        u"列表查看",
        u"常用项目",
    };
    // Numbers outside 0 to 6, such as -1 or 7, give a null string instead of reading past the
    // array.
    return page >= 0 && page < EditorPageCount ? QString::fromUtf16(captions[page]) : QString();
}

// The columns are field, page, object name, label, limit, tooltip and kind. The Details and Common
// pages have no rows here, as they show fields that belong to other pages.
const QList<FieldBox>& fieldBoxes()
{
    using P = EditorPage;
    using K = BoxKind;
    auto s = [](const char16_t* t) { return QString::fromUtf16(t); };
    // Built on the first call and not changed afterwards, so references to the list and pointers
    // to its entries stay valid while the program runs.
    static const QList<FieldBox> boxes {
        { Field::Name, P::Personal, s(u"TxtName"), s(u"名字"), NameBytes, false, K::Name },
        { Field::EnglishName, P::Personal, s(u"TxtEName"), s(u"英文名字"), 20, true, K::Text },
        { Field::Sex, P::Personal, s(u"TxtSex"), s(u"性别"), 0, false, K::Sex },
        { Field::Birthday, P::Personal, s(u"TxtBirthday"), s(u"生日"), 10, true, K::Text },
        { Field::Nationality, P::Personal, s(u"CobNation"), s(u"民族"), 8, false, K::Text },
        { Field::NamePinyin, P::Personal, s(u"TxtPinYin"), s(u"姓名拼音"), 30, false, K::Text },
        { Field::BloodType, P::Personal, s(u"TxtBlood"), s(u"血型"), 5, true, K::Text },
        { Field::Nickname, P::Personal, s(u"TxtWebName"), s(u"网名"), 5, true, K::Text },
        { Field::IcqNumber, P::Personal, s(u"TxtICQUIN"), s(u"ICQ"), 20, false, K::Text },
        { Field::OicqNumber, P::Personal, s(u"TxtOICQ"), s(u"OICQ"), 20, false, K::Text },
        { Field::Hobbies, P::Personal, s(u"TxtLove"), s(u"喜好"), 100, true, K::Text },
        { Field::Specialities, P::Personal, s(u"TxtSpeciality"), s(u"特长"), 100, true, K::Text },
        { Field::Photo, P::Personal, s(u"TxtPhoto"), QString(), 0, false, K::Photo },

        { Field::Mobile, P::PersonalContact, s(u"TxtPalm"), s(u"手机"), 20, true, K::Text },
        { Field::Pager, P::PersonalContact, s(u"Txtbp"), s(u"传呼"), 0, false, K::List },
        { Field::Fax, P::PersonalContact, s(u"TxtFax"), s(u"传真"), 20, false, K::Text },
        { Field::Phone, P::PersonalContact, s(u"TxtTele"), s(u"电话"), 0, false, K::List },
        { Field::PostalCode, P::PersonalContact, s(u"TxtZIP"), s(u"邮政编码"), 6, true, K::Text },
        { Field::HomeAddress, P::PersonalContact, s(u"TxtAddress"), s(u"住宅地址"), 30, true, K::Text },
        { Field::MailingAddress, P::PersonalContact, s(u"TxtLetter"), s(u"联系地址"), 30, true, K::Text },
        { Field::BusRoute, P::PersonalContact, s(u"TxtPath"), s(u"乘车路线"), 100, true, K::Text },
        { Field::Email, P::PersonalContact, s(u"TxtEMail"), s(u"E_MAIL"), 0, false, K::List },
        { Field::HomePage, P::PersonalContact, s(u"TxtWWW"), s(u"网址"), 0, false, K::List },

        { Field::Company, P::Company, s(u"TxtCom"), s(u"所在单位"), 25, false, K::Text },
        { Field::Department, P::Company, s(u"TxtComPart"), s(u"所在部门"), 20, false, K::Text },
        { Field::Position, P::Company, s(u"TxtPosition"), s(u"现任职务"), 10, true, K::Text },
        { Field::ProfessionalTitle, P::Company, s(u"TxtZhiCheng"), s(u"职称"), 10, false, K::Text },
        { Field::CompanyHead, P::Company, s(u"TxtComBoss"), s(u"单位领导"), 5, false, K::Text },
        { Field::CompanyTaxNumber, P::Company, s(u"TxtComTAxNo"), s(u"单位税号"), 20, false, K::Text },
        { Field::CompanyBank, P::Company, s(u"TxtComKaiHu"), s(u"开户行"), 20, false, K::Text },
        { Field::CompanyAccount, P::Company, s(u"TxtComBillNo"), s(u"帐号"), 20, false, K::Text },

        { Field::CompanyPhone, P::CompanyContact, s(u"CobComTele"), s(u"联系电话"), 0, false, K::List },
        { Field::CompanyFax, P::CompanyContact, s(u"CobComFax"), s(u"传真"), 0, false, K::List },
        { Field::CompanyPostalCode, P::CompanyContact, s(u"TxtComZip"), s(u"邮政编码"), 6, false, K::Text },
        { Field::CompanyAddress, P::CompanyContact, s(u"TxtComAddress"), s(u"单位地址"), 30, false, K::Text },
        { Field::CompanyBusRoute, P::CompanyContact, s(u"TxtComPath"), s(u"乘车路线"), 100, false, K::Text },
        { Field::CompanyMailingAddress, P::CompanyContact, s(u"TxtComLetter"), s(u"联系地址"), 30, false,
            K::Text },
        { Field::CompanyEmail, P::CompanyContact, s(u"CobComEMail"), s(u"E_MAIL"), 0, false, K::List },
        { Field::CompanyWebsite, P::CompanyContact, s(u"CobComWWW"), s(u"网址"), 0, false, K::List },

        { Field::Note, P::Note, s(u"TxtNote"), s(u"在这里可以写一些说明性的文字，以补充前面的不足:"), 0,
            false, K::Note },
    };
    return boxes;
}

// Takes the first match, so a field should have a single row in the table. The pointer leads into
// the static list and must not be deleted.
const FieldBox* boxOfField(Field f)
{
    for (const FieldBox& b : fieldBoxes())
        if (b.field == f)
            return &b;
    return nullptr;
}

const QList<CommonCopy>& commonCopies()
{
    auto s = [](const char16_t* t) { return QString::fromUtf16(t); };
    // The limits repeat those of the primary boxes. Change both together, or the two boxes of one
    // field would accept different lengths.
    static const QList<CommonCopy> copies {
        { Field::Name, s(u"TxtName1"), s(u"中文名字"), NameBytes },
        { Field::Sex, s(u"TxtSex1"), s(u"性别"), 0 },
        { Field::EnglishName, s(u"TxtEName1"), s(u"英文名字"), 20 },
        { Field::NamePinyin, s(u"TxtPinYin1"), s(u"姓名拼音"), 30 },
        { Field::Company, s(u"TxtCom1"), s(u"所在单位"), 25 },
        { Field::Department, s(u"TxtComPart1"), s(u"所在部门"), 20 },
        { Field::Position, s(u"TxtPosition1"), s(u"职务"), 10 },
        { Field::Mobile, s(u"TxtPalm1"), s(u"手机"), 20 },
        { Field::OicqNumber, s(u"TxtOICQ1"), s(u"OICQ"), 20 },
        { Field::Pager, s(u"TxtBP1"), s(u"传呼"), 0 },
        { Field::Phone, s(u"TxtTele1"), s(u"电话"), 0 },
        { Field::PostalCode, s(u"TxtZIP1"), s(u"邮政编码"), 6 },
        { Field::Email, s(u"TxtEMail1"), s(u"E_MAIL"), 0 },
        { Field::MailingAddress, s(u"TxtLetter1"), s(u"联系地址"), 30 },
        { Field::CompanyAddress, s(u"TxtComAddress1"), s(u"单位地址"), 30 },
    };
    return copies;
}

// Searches like boxOfField, but nullptr is a common result here, because many fields have no copy.
const CommonCopy* copyOfField(Field f)
{
    for (const CommonCopy& c : commonCopies())
        if (c.field == f)
            return &c;
    return nullptr;
}

// Decided by the primary box's kind: Mobile is Text and gives true, Phone is List and gives false.
// A field that has a box but no copy, such as Nickname, also gives true, so ask copyOfField first
// where that matters.
bool copyIsEditable(Field f)
{
    const FieldBox* primary = boxOfField(f);
    return primary && primary->kind != BoxKind::List && primary->kind != BoxKind::Sex;
}

InputGroup primaryInputGroup(Field f)
{
    switch (f) {
    case Field::Name:
    case Field::Nickname:
    case Field::Nationality:
    case Field::Hobbies:
    case Field::Specialities:
    case Field::HomeAddress:
    case Field::MailingAddress:
    case Field::BusRoute:
    case Field::CompanyAddress:
    case Field::CompanyMailingAddress:
    case Field::CompanyBusRoute:
    case Field::Note:
        return InputGroup::Chinese;
    // The company page: the input method stays on for its number boxes too.
    case Field::Company:
    case Field::Department:
    case Field::Position:
    case Field::ProfessionalTitle:
    case Field::CompanyHead:
    case Field::CompanyBank:
        // Tax number and account are not listed and come out as Plain. Since plain boxes leave the
        // input method alone, it stays on when the focus comes from one of the boxes above.
        return InputGroup::ChineseOnEntry;
    default:
        return InputGroup::Plain;
    }
}

// Not the same grouping as for the primary boxes: Company, Department and Position are Chinese
// here but ChineseOnEntry there, so their copies also switch the input method off when left.
InputGroup copyInputGroup(Field f)
{
    switch (f) {
    case Field::Name:
    case Field::MailingAddress:
    case Field::CompanyAddress:
    case Field::Company:
    case Field::Department:
    case Field::Position:
        return InputGroup::Chinese;
    default:
        return InputGroup::Plain;
    }
}

// Each box in the table gets an entry, even when its text is empty, so the result can go straight
// back through fillRecordFromBoxes.
BoxTexts boxTextsOf(const CardRecord& record)
{
    BoxTexts texts;
    for (const FieldBox& b : fieldBoxes()) {
        switch (b.kind) {
        case BoxKind::Sex:
            texts.insert(b.field, sexText(record.sex()));
            break;
        case BoxKind::Note:
            texts.insert(b.field, noteForBox(record.text(b.field)));
            break;
        default:
            // Name, Text, List and Photo boxes share this branch. For a list field, index 0 picks
            // the element that its box shows.
            texts.insert(b.field, record.text(b.field, 0));
            break;
        }
    }
    return texts;
}

BoxTexts emptyBoxTexts()
{
    BoxTexts texts;
    for (const FieldBox& b : fieldBoxes())
        texts.insert(b.field, QString());
    // Must come after the loop: insert replaces the empty text set there, and in the other order
    // the loop would blank both defaults.
    texts.insert(Field::Sex, QStringLiteral("男"));
    texts.insert(Field::Nationality, QStringLiteral("汉"));
    return texts;
}

void fillRecordFromBoxes(CardRecord& record, const BoxTexts& texts)
{
    for (const FieldBox& b : fieldBoxes()) {
        // A field absent from the hash yields an empty string and so empties the record's field.
        // Pass a complete set, as boxTextsOf and emptyBoxTexts give.
        const QString text = texts.value(b.field);
        switch (b.kind) {
        case BoxKind::List:
            // The box shows just one element and is read-only, so it holds nothing new to store.
            break;
        case BoxKind::Sex:
            // Anything but an exact "男", an empty text included, is stored as not a man.
            record.setSex(text == u"男");
            break;
        case BoxKind::Note:
            record.setText(b.field, trimSpaces(noteForCard(text)), 0);
            break;
        default:
            record.setText(b.field, trimSpaces(text), 0);
            break;
        }
    }
}

int boxLengthLimit(int limit, const QString& shown)
{
    // With limit 5, a stored text of 8 gives 8 and one of 3 gives 5. A limit of 0 stays 0 whatever
    // the text, because a maximum taken there would turn "no limit" into a real one.
    return limit > 0 ? std::max(limit, int(shown.size())) : 0;
}

QString cutName(const QString& text)
{
    // prefixFitting counts in bytes and returns a length in QString units. With 10 bytes, "abc"
    // and four double-byte characters (11 bytes) become "abc" and three of them (9 bytes).
    return text.left(cp936::prefixFitting(text, NameBytes));
}

std::optional<int> cardAge(const QString& birthday, const QDate& today)
{
    // The current day comes from the caller, so the result does not depend on the clock.
    return ageFromBirthday(birthday, today);
}

bool birthdayAccepted(const QString& text, bool emptyAllowed)
{
    // Text made up of spaces counts as empty. When empty is not allowed, such text goes on to the
    // parsers like any other.
    if (emptyAllowed && trimSpaces(text).isEmpty())
        return true;
    // Either form is enough, a full date or one without a year. The parsed value is dropped; the
    // caller learns just whether the text is accepted.
    return parseDate(text).has_value() || parseYearless(text).has_value();
}

} // namespace velmora
