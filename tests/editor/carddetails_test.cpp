/*
 * Builds card records in memory and checks the label and value rows that cardDetailRows makes from
 * a record and a folder label. One test compares the complete rows of a nearly empty card. The
 * other compares the labels of a fuller card first, then picks single values by row index.
 */
#include "editor/carddetails.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {
QStringList labels(const QList<DetailRow>& rows)
{
    QStringList out;
    for (const DetailRow& r : rows)
        out << r.label;
    return out;
}
} // namespace

TEST(CardDetails, NameOnlyCardShowsTheFourFixedRows)
{
    CardRecord rec;
    rec.setText(Field::Name, QStringLiteral("王五"));
    rec.setSex(false);
    const auto rows = cardDetailRows(rec, QStringLiteral("朋友\\同学"));
    const QList<DetailRow> want {
        { QStringLiteral("姓名:"), QStringLiteral("王五") },
        { QStringLiteral("姓别:"), QStringLiteral("女") },
        { QStringLiteral("关系:"), QStringLiteral("朋友\\同学") },
        { QStringLiteral("生日:"), QString() },
    };
    EXPECT_EQ(rows, want);
}

// The telephones are elements 0, 1 and 3, so the gap at 2 must give no row. Of the note, the OICQ
// number and the photo a single row comes out, and the name row stays although no name is set.
TEST(CardDetails, ListRowsPerElementInOrderCompanyFaxBeforeTelephone)
{
    CardRecord rec;
    rec.setText(Field::Phone, QStringLiteral("t0"), 0);
    rec.setText(Field::Phone, QStringLiteral("t1"), 1);
    rec.setText(Field::Phone, QStringLiteral("t3"), 3);
    rec.setText(Field::CompanyPhone, QStringLiteral("ct"), 9);
    rec.setText(Field::CompanyFax, QStringLiteral("cf"), 4);
    rec.setText(Field::Note, QStringLiteral("备注"));
    rec.setText(Field::OicqNumber, QStringLiteral("12345"));
    rec.setText(Field::Photo, QStringLiteral("a.jpg"));
    rec.setText(Field::Company, QStringLiteral("公司甲"));
    const auto rows = cardDetailRows(rec, QString());
    EXPECT_EQ(labels(rows),
        (QStringList { QStringLiteral("姓名:"), QStringLiteral("姓别:"), QStringLiteral("关系:"),
            QStringLiteral("生日:"), QStringLiteral("电话"), QStringLiteral("电话"), QStringLiteral("电话"),
            QStringLiteral("公司:"), QStringLiteral("公司传真"), QStringLiteral("公司电话"),
            QStringLiteral("其它:") }));
    // The fixed rows are 0 to 3, so the telephones fill 4 to 6.
    EXPECT_EQ(rows[4].value, QStringLiteral("t0"));
    EXPECT_EQ(rows[6].value, QStringLiteral("t3"));
}
