#include "editor/editorfields.h"

#include "platform/cp936.h"
#include "platform/dates.h"

namespace velmora {

QString editorTabCaption(int page)
{
    static const char16_t* const captions[EditorPageCount] = {
        u" 个人",
        u" 个人-联络",
        u" 单位",
        u" 单位-联络",
        u"备注",
        u"列表查看",
        u"常用项目",
    };
    return page >= 0 && page < EditorPageCount ? QString::fromUtf16(captions[page]) : QString();
}

const QList<FieldBox>& fieldBoxes()
{
    using P = EditorPage;
    using K = BoxKind;
    auto s = [](const char16_t* t) { return QString::fromUtf16(t); };
    static const QList<FieldBox> boxes {
        { s(u"TxtName"), Field::Name, P::Personal, s(u"名字"), NameBytes, false, K::Name },
        { s(u"TxtEName"), Field::EName, P::Personal, s(u"英文名字"), 20, true, K::Text },
        { s(u"TxtSex"), Field::Sex, P::Personal, s(u"性别"), 0, false, K::Sex },
        { s(u"TxtBirthday"), Field::Birthday, P::Personal, s(u"生日"), 10, true, K::Text },
        { s(u"CobNation"), Field::Nation, P::Personal, s(u"民族"), 8, false, K::Text },
        { s(u"TxtPinYin"), Field::PinYin, P::Personal, s(u"姓名拼音"), 30, false, K::Text },
        { s(u"TxtBlood"), Field::Blood, P::Personal, s(u"血型"), 5, true, K::Text },
        { s(u"TxtWebName"), Field::WebName, P::Personal, s(u"网名"), 5, true, K::Text },
        { s(u"TxtICQUIN"), Field::ICQUIN, P::Personal, s(u"ICQ"), 20, false, K::Text },
        { s(u"TxtOICQ"), Field::OICQ, P::Personal, s(u"OICQ"), 20, false, K::Text },
        { s(u"TxtLove"), Field::Love, P::Personal, s(u"喜好"), 100, true, K::Text },
        { s(u"TxtSpeciality"), Field::Speciality, P::Personal, s(u"特长"), 100, true, K::Text },
        { s(u"TxtPhoto"), Field::Photo, P::Personal, QString(), 0, false, K::Photo },

        { s(u"TxtPalm"), Field::Palm, P::PersonalContact, s(u"手机"), 20, true, K::Text },
        { s(u"Txtbp"), Field::BP, P::PersonalContact, s(u"传呼"), 0, false, K::List },
        { s(u"TxtFax"), Field::Fax, P::PersonalContact, s(u"传真"), 20, false, K::Text },
        { s(u"TxtTele"), Field::Tele, P::PersonalContact, s(u"电话"), 0, false, K::List },
        { s(u"TxtZIP"), Field::ZIP, P::PersonalContact, s(u"邮政编码"), 6, true, K::Text },
        { s(u"TxtAddress"), Field::Address, P::PersonalContact, s(u"住宅地址"), 30, true, K::Text },
        { s(u"TxtLetter"), Field::Letter, P::PersonalContact, s(u"联系地址"), 30, true, K::Text },
        { s(u"TxtPath"), Field::Path, P::PersonalContact, s(u"乘车路线"), 100, true, K::Text },
        { s(u"TxtEMail"), Field::EMail, P::PersonalContact, s(u"E_MAIL"), 0, false, K::List },
        { s(u"TxtWWW"), Field::WWW, P::PersonalContact, s(u"网址"), 0, false, K::List },

        { s(u"TxtCom"), Field::Com, P::Company, s(u"所在单位"), 25, false, K::Text },
        { s(u"TxtComPart"), Field::ComPart, P::Company, s(u"所在部门"), 20, false, K::Text },
        { s(u"TxtPosition"), Field::Position, P::Company, s(u"现任职务"), 10, true, K::Text },
        { s(u"TxtZhiCheng"), Field::ZhiCheng, P::Company, s(u"职称"), 10, false, K::Text },
        { s(u"TxtComBoss"), Field::ComBoss, P::Company, s(u"单位领导"), 5, false, K::Text },
        { s(u"TxtComTAxNo"), Field::ComTaxNo, P::Company, s(u"单位税号"), 20, false, K::Text },
        { s(u"TxtComKaiHu"), Field::ComKaiHu, P::Company, s(u"开户行"), 20, false, K::Text },
        { s(u"TxtComBillNo"), Field::ComBillNo, P::Company, s(u"帐号"), 20, false, K::Text },

        { s(u"CobComTele"), Field::ComTele, P::CompanyContact, s(u"联系电话"), 0, false, K::List },
        { s(u"CobComFax"), Field::ComFax, P::CompanyContact, s(u"传真"), 0, false, K::List },
        { s(u"TxtComZip"), Field::ComZip, P::CompanyContact, s(u"邮政编码"), 6, false, K::Text },
        { s(u"TxtComAddress"), Field::ComAddress, P::CompanyContact, s(u"单位地址"), 30, false, K::Text },
        { s(u"TxtComPath"), Field::ComPath, P::CompanyContact, s(u"乘车路线"), 100, false, K::Text },
        { s(u"TxtComLetter"), Field::ComLetter, P::CompanyContact, s(u"联系地址"), 30, false, K::Text },
        { s(u"CobComEMail"), Field::ComEMail, P::CompanyContact, s(u"E_MAIL"), 0, false, K::List },
        { s(u"CobComWWW"), Field::ComWWW, P::CompanyContact, s(u"网址"), 0, false, K::List },

        { s(u"TxtNote"), Field::Note, P::Note, s(u"在这里可以写一些说明性的文字，以补充前面的不足:"), 0,
            false, K::Note },
    };
    return boxes;
}

const FieldBox* boxOfField(Field f)
{
    for (const FieldBox& b : fieldBoxes())
        if (b.field == f)
            return &b;
    return nullptr;
}

const FieldBox* boxNamed(const QString& box)
{
    for (const FieldBox& b : fieldBoxes())
        if (b.box == box)
            return &b;
    return nullptr;
}

const QList<CommonCopy>& commonCopies()
{
    auto s = [](const char16_t* t) { return QString::fromUtf16(t); };
    static const QList<CommonCopy> copies {
        { s(u"TxtName1"), s(u"TxtName"), s(u"中文名字"), true, NameBytes },
        { s(u"TxtSex1"), s(u"TxtSex"), s(u"性别"), false, 0 },
        { s(u"TxtEName1"), s(u"TxtEName"), s(u"英文名字"), true, 20 },
        { s(u"TxtPinYin1"), s(u"TxtPinYin"), s(u"姓名拼音"), true, 30 },
        { s(u"TxtCom1"), s(u"TxtCom"), s(u"所在单位"), true, 25 },
        { s(u"TxtComPart1"), s(u"TxtComPart"), s(u"所在部门"), true, 20 },
        { s(u"TxtPosition1"), s(u"TxtPosition"), s(u"职务"), true, 10 },
        { s(u"TxtPalm1"), s(u"TxtPalm"), s(u"手机"), true, 20 },
        { s(u"TxtOICQ1"), s(u"TxtOICQ"), s(u"OICQ"), true, 20 },
        { s(u"TxtBP1"), s(u"Txtbp"), s(u"传呼"), false, 0 },
        { s(u"TxtTele1"), s(u"TxtTele"), s(u"电话"), false, 0 },
        { s(u"TxtZIP1"), s(u"TxtZIP"), s(u"邮政编码"), true, 6 },
        { s(u"TxtEMail1"), s(u"TxtEMail"), s(u"E_MAIL"), false, 0 },
        { s(u"TxtLetter1"), s(u"TxtLetter"), s(u"联系地址"), true, 30 },
        { s(u"TxtComAddress1"), s(u"TxtComAddress"), s(u"单位地址"), true, 30 },
    };
    return copies;
}

QString cutName(const QString& text)
{
    return text.left(cp936::prefixFitting(text, NameBytes));
}

std::optional<int> cardAge(const QString& birthday, const QDate& today)
{
    return ageFromBirthday(birthday, today);
}

bool birthdayAccepted(const QString& text, bool emptyAllowed)
{
    if (emptyAllowed && trimSpaces(text).isEmpty())
        return true;
    return parseDate(text).has_value();
}

void fillRecordFromBoxes(CardRecord& record, const std::function<QString(const QString& box)>& boxText)
{
    for (const FieldBox& b : fieldBoxes()) {
        switch (b.kind) {
        case BoxKind::List:
            break;
        case BoxKind::Sex:
            record.setSex(boxText(b.box) == u"男");
            break;
        default:
            record.setText(b.field, trimSpaces(boxText(b.box)), 0);
            break;
        }
    }
}

} // namespace velmora
