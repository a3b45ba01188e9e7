/*
 * Checks the address labels that labelLines() makes for one card and writeLabels() writes for a
 * list of cards. The parameterised cases fill an empty record and compare the lines that hold the
 * postal code, the address and the name. The second test goes through a stored card's entry
 * instead, and compares the complete output with bytes that Qt's GBK encoder made.
 */
#include "output/labels.h"
#include "tests/output/outputfixture.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// One row of the table: what is put into an empty record and what the label must then show. The
// expected texts point to literals, which live as long as the program, and become QStrings in the
// test body.
struct LabelCase
{
    const char* what;
    std::function<void(CardRecord&)> fill;
    const char16_t* zip;
    const char16_t* address;
    const char16_t* name;
};

class LabelChoice : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(LabelChoice, AddressPostalCodeAndName)
{
    CardRecord card;
    GetParam().fill(card);
    const QStringList lines = labelLines(card);
    // An assertion that ends the test, because the indexes up to 5 below would run past a shorter
    // list.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[1], QString::fromUtf16(GetParam().zip));
    EXPECT_EQ(lines[2], QString::fromUtf16(GetParam().address));
    // A card without a name still has this line: four spaces, the empty name, three spaces and 收.
    EXPECT_EQ(
        lines[5], QStringLiteral("    ") + QString::fromUtf16(GetParam().name) + QStringLiteral("   收"));
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelChoice,
    ::testing::Values(LabelCase { "home only",
                          [](CardRecord& c) {
                              c.setText(Field::Name, u"张三"_qs);
                              c.setText(Field::HomeAddress, u"北京市东城区"_qs);
                              c.setText(Field::PostalCode, u"100010"_qs);
                          },
                          u"100010", u"北京市东城区", u"张三" },
        LabelCase { "home and company: the company wins with its code",
            [](CardRecord& c) {
                c.setText(Field::Name, u"张三"_qs);
                c.setText(Field::HomeAddress, u"家"_qs);
                c.setText(Field::PostalCode, u"100010"_qs);
                c.setText(Field::CompanyAddress, u"公司"_qs);
                // The home code 100010 is set as well, so taking the address from one place and
                // the code from the other would fail here.
                c.setText(Field::CompanyPostalCode, u"200020"_qs);
            },
            u"200020", u"公司", u"张三" },
        LabelCase { "company mailing address without company address",
            [](CardRecord& c) {
                c.setText(Field::Name, u"张三"_qs);
                c.setText(Field::MailingAddress, u"信"_qs);
                // Both mailing addresses are filled; the company's must win and bring the
                // company's code along.
                c.setText(Field::CompanyMailingAddress, u"司信"_qs);
                c.setText(Field::CompanyPostalCode, u"300030"_qs);
            },
            u"300030", u"司信", u"张三" },
        LabelCase { "mailing address with an empty ZIP keeps the empty code",
            [](CardRecord& c) {
                c.setText(Field::Name, u"张三"_qs);
                c.setText(Field::MailingAddress, u"信"_qs);
                // The company's code is set without a company address. The personal mailing
                // address must not borrow it, so the expected code is empty.
                c.setText(Field::CompanyPostalCode, u"300030"_qs);
            },
            u"", u"信", u"张三" },
        LabelCase { "English name",
            [](CardRecord& c) {
                c.setText(Field::EnglishName, u"Tom"_qs);
                // With no Chinese name the English one is expected, ahead of the nickname.
                c.setText(Field::Nickname, u"tommy"_qs);
            },
            u"", u"", u"Tom" },
        LabelCase { "no name at all", [](CardRecord&) {}, u"", u"", u"" }),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Labels, BlocksInListOrderWithTheSeparatorBytes)
{
    test::OutputStore s;
    const int a = test::storeCard(s.store, s.friends, [](CardRecord& c) {
        c.setText(Field::Name, u"甲"_qs);
        c.setText(Field::HomeAddress, u"北京"_qs);
        c.setText(Field::PostalCode, u"100000"_qs);
    });
    const int b
        = test::storeCard(s.store, s.friends, [](CardRecord& c) { c.setText(Field::Name, u"乙"_qs); });
    QByteArray out;
    // The card without an address follows one with an address and takes nothing of it.
    writeLabels(out, s.store, { s.entry(s.friends, a), s.entry(s.friends, b) });
    // Ten U+2026 are A1AD each in the code page: 20 bytes.
    const QByteArray separator = QByteArray::fromHex("a1ad").repeated(10);
    // gbkLines() ends each of its lines with CR LF, so just the separator needs its own. The
    // second card's empty code and address stay as bare CR LF, which keeps both blocks at seven
    // lines before the separator.
    const QByteArray expected
        = test::gbkLines({ u" "_qs, u"100000"_qs, u"北京"_qs, u" "_qs, u" "_qs, u"    甲   收"_qs, u" "_qs })
        + separator + "\r\n"
        + test::gbkLines({ u" "_qs, u""_qs, u""_qs, u" "_qs, u" "_qs, u"    乙   收"_qs, u" "_qs })
        + separator + "\r\n";
    EXPECT_EQ(out, expected);
}

} // namespace
