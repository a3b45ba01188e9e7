/*
 * Turns one card into a flat list of label and value rows. The first three rows are built by hand,
 * and the rest come from a constant table walked from top to bottom, so the order of the table is
 * the order of the result. Each table entry carries a rule that decides whether its field gives
 * one row, several or none. Nothing is kept between calls.
 */
#include "editor/carddetails.h"

namespace velmora {

namespace {

// PerElement is for list fields: a field holding three numbers gives three rows under the same
// label, and one holding none gives no row.
enum class Shown { Always, IfNotEmpty, PerElement };

struct RowRule
{
    // Used as it stands, so the colon belongs to the text. Labels of PerElement entries have none.
    const char16_t* label;
    Field field;
    Shown shown;
};

// Name, sex and relation come first and are handled apart.
constexpr RowRule kRules[] = {
    { u"英文名称:", Field::EName, Shown::IfNotEmpty },
    { u"网名:", Field::WebName, Shown::IfNotEmpty },
    { u"血型:", Field::Blood, Shown::IfNotEmpty },
    { u"生日:", Field::Birthday, Shown::Always },
    { u"民族:", Field::Nation, Shown::IfNotEmpty },
    { u"家庭地址:", Field::Address, Shown::IfNotEmpty },
    { u"联系地址:", Field::Letter, Shown::IfNotEmpty },
    { u"邮编:", Field::ZIP, Shown::IfNotEmpty },
    { u"乘车路线:", Field::Path, Shown::IfNotEmpty },
    { u"ICQ UIN:", Field::ICQUIN, Shown::IfNotEmpty },
    { u"爱好:", Field::Love, Shown::IfNotEmpty },
    { u"特长:", Field::Speciality, Shown::IfNotEmpty },
    { u"手机:", Field::Palm, Shown::IfNotEmpty },
    { u"传真:", Field::Fax, Shown::IfNotEmpty },
    { u"电话", Field::Tele, Shown::PerElement },
    { u"BP", Field::BP, Shown::PerElement },
    { u"E_MAIL", Field::EMail, Shown::PerElement },
    { u"网址", Field::WWW, Shown::PerElement },
    { u"公司:", Field::Com, Shown::IfNotEmpty },
    { u"公司老板:", Field::ComBoss, Shown::IfNotEmpty },
    { u"所在部门:", Field::ComPart, Shown::IfNotEmpty },
    { u"本人职称:", Field::ZhiCheng, Shown::IfNotEmpty },
    { u"现任职务:", Field::Position, Shown::IfNotEmpty },
    { u"公司地址:", Field::ComAddress, Shown::IfNotEmpty },
    { u"公司联系地址:", Field::ComLetter, Shown::IfNotEmpty },
    { u"公司邮编:", Field::ComZip, Shown::IfNotEmpty },
    { u"公司乘车路线:", Field::ComPath, Shown::IfNotEmpty },
    { u"公司开户:", Field::ComKaiHu, Shown::IfNotEmpty },
    { u"公司账号:", Field::ComBillNo, Shown::IfNotEmpty },
    { u"公司税号:", Field::ComTaxNo, Shown::IfNotEmpty },
    { u"公司传真", Field::ComFax, Shown::PerElement },
    { u"公司电话", Field::ComTele, Shown::PerElement },
    { u"公司E_MAIL", Field::ComEMail, Shown::PerElement },
    { u"公司网站", Field::ComWWW, Shown::PerElement },
    { u"其它:", Field::Note, Shown::IfNotEmpty },
};

} // namespace

QList<DetailRow> cardDetailRows(const CardRecord& card, const QString& relation)
{
    // These rows stand even when their values are empty. With the birthday, which is shown in
    // every case, the result never has fewer than four rows.
    QList<DetailRow> rows {
        { QStringLiteral("姓名:"), card.text(Field::Name) },
        { QStringLiteral("姓别:"), sexText(card.sex()) },
        { QStringLiteral("关系:"), relation },
    };
    for (const RowRule& r : kRules) {
        const QString label = QString::fromUtf16(r.label);
        switch (r.shown) {
        case Shown::Always:
            rows.append({ label, card.text(r.field) });
            break;
        case Shown::IfNotEmpty:
            if (const QString v = card.text(r.field); !v.isEmpty())
                rows.append({ label, v });
            break;
        case Shown::PerElement:
            // An empty element is skipped without ending the loop, so a list of "a", "" and "b"
            // still gives two rows.
            for (const QString& v : card.elements(r.field))
                if (!v.isEmpty())
                    rows.append({ label, v });
            break;
        }
    }
    return rows;
}

} // namespace velmora
