/*
 * Builds the label and value rows for a card. Three fixed rows come first, then the rule table is
 * walked from top to bottom, so the order of its entries is the order of the rows. Each rule says
 * which field to read and when a row appears; a new plain row needs just a new table entry.
 */
#include "editor/carddetails.h"

namespace velmora {

namespace {

// Always gives a row even for an empty value, IfNotEmpty drops the row when the text is empty, and
// PerElement gives a row for each element of a list field that is not empty.
enum class Shown { Always, IfNotEmpty, PerElement };

struct RowRule
{
    // A plain UTF-16 literal, so that the table can be constexpr; the QString is made when the
    // rows are built.
    const char16_t* label;
    Field field;
    Shown shown;
};

// Name, sex and relation come first and are handled apart.
constexpr RowRule kRules[] = {
    { u"英文名称:", Field::EnglishName, Shown::IfNotEmpty },
    { u"网名:", Field::Nickname, Shown::IfNotEmpty },
    { u"血型:", Field::BloodType, Shown::IfNotEmpty },
    { u"生日:", Field::Birthday, Shown::Always },
    { u"民族:", Field::Nationality, Shown::IfNotEmpty },
    { u"家庭地址:", Field::HomeAddress, Shown::IfNotEmpty },
    { u"联系地址:", Field::MailingAddress, Shown::IfNotEmpty },
    { u"邮编:", Field::PostalCode, Shown::IfNotEmpty },
    { u"乘车路线:", Field::BusRoute, Shown::IfNotEmpty },
    { u"ICQ UIN:", Field::IcqNumber, Shown::IfNotEmpty },
    { u"爱好:", Field::Hobbies, Shown::IfNotEmpty },
    { u"特长:", Field::Specialities, Shown::IfNotEmpty },
    { u"手机:", Field::Mobile, Shown::IfNotEmpty },
    { u"传真:", Field::Fax, Shown::IfNotEmpty },
    { u"电话", Field::Phone, Shown::PerElement },
    { u"BP", Field::Pager, Shown::PerElement },
    { u"E_MAIL", Field::Email, Shown::PerElement },
    { u"网址", Field::HomePage, Shown::PerElement },
    { u"公司:", Field::Company, Shown::IfNotEmpty },
    { u"公司老板:", Field::CompanyHead, Shown::IfNotEmpty },
    { u"所在部门:", Field::Department, Shown::IfNotEmpty },
    { u"本人职称:", Field::ProfessionalTitle, Shown::IfNotEmpty },
    { u"现任职务:", Field::Position, Shown::IfNotEmpty },
    { u"公司地址:", Field::CompanyAddress, Shown::IfNotEmpty },
    { u"公司联系地址:", Field::CompanyMailingAddress, Shown::IfNotEmpty },
    { u"公司邮编:", Field::CompanyPostalCode, Shown::IfNotEmpty },
    { u"公司乘车路线:", Field::CompanyBusRoute, Shown::IfNotEmpty },
    { u"公司开户:", Field::CompanyBank, Shown::IfNotEmpty },
    { u"公司账号:", Field::CompanyAccount, Shown::IfNotEmpty },
    { u"公司税号:", Field::CompanyTaxNumber, Shown::IfNotEmpty },
    { u"公司传真", Field::CompanyFax, Shown::PerElement },
    { u"公司电话", Field::CompanyPhone, Shown::PerElement },
    { u"公司E_MAIL", Field::CompanyEmail, Shown::PerElement },
    { u"公司网站", Field::CompanyWebsite, Shown::PerElement },
    { u"其它:", Field::Note, Shown::IfNotEmpty },
};

} // namespace

QList<DetailRow> cardDetailRows(const CardRecord& card, const QString& relation)
{
    // These rows appear even when their value is empty, including an empty relation.
    QList<DetailRow> rows {
        { QStringLiteral("姓名:"), card.text(Field::Name) },
        { QStringLiteral("姓别:"), sexText(card.sex()) },
        { QStringLiteral("关系:"), relation },
    };
    for (const RowRule& r : kRules) {
        // Relies on the literal's closing zero, as no length is passed.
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
            // Rows of one field share the same label: two phone numbers give two rows labelled 电话,
            // and an empty element between them leaves no gap.
            for (const QString& v : card.elements(r.field))
                if (!v.isEmpty())
                    rows.append({ label, v });
            break;
        }
    }
    return rows;
}

} // namespace velmora
