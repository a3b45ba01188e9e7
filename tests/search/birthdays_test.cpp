/*
 * Checks birthday handling in three steps: one birthday text held against one day, the date parser
 * held against a pattern, and the walk that gathers a store's birthdays for a day. The first two
 * work on plain strings and need no files. The walk tests build a temporary installation, fill its
 * folders through the fixture's add() and compare the whole list returned, so order, age, folder
 * text and record number all count. "Today" is passed in as a fixed date, which keeps the results
 * independent of the clock.
 */
#include "search/birthdays.h"
#include "tests/search/searchfixture.h"

#include "platform/dates.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::putCard;

namespace {

// A birthday matches on month and day alone, so 29 February is found in 2024 but is not moved to
// 28 February or 1 March in 2023. The age is the plain difference of the years and may be
// negative: 2030 against 2020 gives -10.
TEST(HasBirthdayOn, MonthAndDayOfADate)
{
    struct Case
    {
        const char16_t* birthday;
        QDate today;
        bool expected;
        // Compared only in rows that expect a match; the 0 in the other rows is a filler. -1
        // stands for a birthday without a year.
        int age;
    };
    const Case cases[] = {
        { u"1990-06-01", QDate(2020, 6, 1), true, 30 },
        { u"2020-06-01", QDate(2020, 6, 1), true, 0 },
        { u"1990/6/1", QDate(2020, 6, 1), true, 30 },
        { u"1990年6月1日", QDate(2020, 6, 1), true, 30 },
        { u"1990-06-02", QDate(2020, 6, 1), false, 0 },
        { u"1990-07-01", QDate(2020, 6, 1), false, 0 },
        { u"2000-02-29", QDate(2024, 2, 29), true, 24 },
        { u"2000-02-29", QDate(2023, 2, 28), false, 0 },
        { u"2000-02-29", QDate(2023, 3, 1), false, 0 },
        { u"2030-06-01", QDate(2020, 6, 1), true, -10 },
        { u"", QDate(2020, 6, 1), false, 0 },
        { u"06-01", QDate(2020, 6, 1), false, 0 },
        { u"不详", QDate(2020, 6, 1), false, 0 },
        // A line end is no date, at the end as anywhere else.
        { u"1990-6-1\n", QDate(2020, 6, 1), false, 0 },
        { u"1990年6月1日\n", QDate(2020, 6, 1), false, 0 },
        // Without a year: on the day, with no age.
        { u"--06-01", QDate(2020, 6, 1), true, -1 },
        { u"--0601", QDate(2020, 6, 1), true, -1 },
        { u" 6月1日 ", QDate(2020, 6, 1), true, -1 },
        { u"--06-02", QDate(2020, 6, 1), false, 0 },
        { u"--02-29", QDate(2024, 2, 29), true, -1 },
        { u"--02-30", QDate(2024, 3, 1), false, 0 },
        { u"--06-01\n", QDate(2020, 6, 1), false, 0 },
    };
    for (const auto& c : cases) {
        // Set afresh for each row so that no age is left over from the row before. It is also the
        // value expected without a year, so those rows hold even if the call leaves it alone.
        int age = -1;
        EXPECT_EQ(hasBirthdayOn(QString::fromUtf16(c.birthday), c.today, &age), c.expected)
            << QString::fromUtf16(c.birthday).toStdString();
        if (c.expected) {
            EXPECT_EQ(age, c.age);
        }
    }
}

// The date rule as a pattern, held against the parser on every string made
// from a few pieces: digits, separators, Chinese marks, spaces, line ends.
TEST(ParseDate, AgreesWithTheRuleAsAPattern)
{
    // The \2 asks for the same separator twice, so 1990-2/1 is no date. \z is the very end of the
    // text, where $ would also match before a final line end. \d takes ASCII digits only here,
    // which rules out the full-width year below.
    const QRegularExpression plain(QStringLiteral("^ *(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2}) *\\z"));
    const QRegularExpression chinese(QStringLiteral("^ *(\\d{4})年(\\d{1,2})月(\\d{1,2})日 *\\z"));
    // The pattern settles the shape and QDate settles whether the day exists: 2020-6-31 has the
    // right shape but yields no date.
    const auto byPattern = [&](const QString& text) -> std::optional<QDate> {
        QRegularExpressionMatch m = plain.match(text);
        int y, mo, d;
        if (m.hasMatch()) {
            y = m.captured(1).toInt();
            mo = m.captured(3).toInt();
            d = m.captured(4).toInt();
        } else if (m = chinese.match(text); m.hasMatch()) {
            y = m.captured(1).toInt();
            mo = m.captured(2).toInt();
            d = m.captured(3).toInt();
        } else {
            return std::nullopt;
        }
        const QDate date(y, mo, d);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    };
    // Each slot of a date with right and wrong fillings, every combination tried.
    const QList<QStringList> parts {
        { QString(), QStringLiteral(" "), QStringLiteral("\t") },
        { QStringLiteral("1990"), QStringLiteral("199"), QStringLiteral("19901"),
            QStringLiteral("１９９０") },
        { QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("."), QStringLiteral("年"),
            QStringLiteral("x") },
        { QString(), QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("123") },
        { QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("."), QStringLiteral("月") },
        { QString(), QStringLiteral("1"), QStringLiteral("31"), QStringLiteral("311") },
        { QString(), QStringLiteral("日"), QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("日 ") },
    };
    // Starts with one empty string, since an empty list would have nothing to extend. Each slot
    // then multiplies the list by its fillings: 3 × 4 × 5 × 4 × 4 × 4 × 5 = 19200 texts.
    QStringList texts { QString() };
    for (const QStringList& part : parts) {
        QStringList longer;
        for (const QString& t : std::as_const(texts))
            for (const QString& fill : part)
                longer << t + fill;
        texts = longer;
    }
    int dates = 0;
    for (const QString& t : std::as_const(texts)) {
        const std::optional<QDate> expected = byPattern(t);
        ASSERT_EQ(parseDate(t), expected) << t.toStdString();
        dates += expected ? 1 : 0;
    }
    // Guards against agreement on nothing but failures. The pieces give 48 real dates: 36 with one
    // separator used twice and 12 with the Chinese marks.
    EXPECT_GT(dates, 40);
    for (const char16_t* t :
        { u"2000-02-29", u"1900-02-29", u"  2020年6月1日  ", u"2020-6-31", u"2020-13-1" })
        EXPECT_EQ(parseDate(QString::fromUtf16(t)), byPattern(QString::fromUtf16(t)))
            << QString::fromUtf16(t).toStdString();
}

class BirthdaysTodayTest : public ::testing::Test
{
protected:
    test::TempInstall install;
    // Declared after install because it is built from its path; members are initialised in order
    // of declaration.
    CardStore store { install.appPath() };

    int add(const QString& folder, const QString& name, const QString& birthday, bool man = true)
    {
        return putCard(store, folder, [&](CardRecord& c) {
            c.setText(Field::Name, name);
            c.setText(Field::Birthday, birthday);
            c.setSex(man);
        });
    }
};

// The walk goes level by level: 朋友 and 同事 come first, then 同学, then 小学 inside it.
TEST_F(BirthdaysTodayTest, EveryFolderLevelInWalkOrder)
{
    const QString a = install.makeFolder(QStringLiteral("朋友"));
    const QString ab = install.makeFolder(QStringLiteral("朋友/同学"));
    const QString abc = install.makeFolder(QStringLiteral("朋友/同学/小学"));
    const QString b = install.makeFolder(QStringLiteral("同事"));
    add(a, QStringLiteral("不是今天"), QStringLiteral("1980-06-02"));
    add(a, QStringLiteral("甲"), QStringLiteral("1980-06-01"));
    add(ab, QStringLiteral("乙"), QStringLiteral("2020-06-01"), false);
    add(abc, QStringLiteral("丙"), QStringLiteral("1999/06/01"));
    add(b, QStringLiteral("丁"), QStringLiteral("1970-6-1"), false);
    add(b, QStringLiteral("空"), QString());
    add(b, QStringLiteral("坏"), QStringLiteral("06-01-1970"));
    // The Cards directory's own cards are not walked.
    add(store.cardsPath(), QStringLiteral("根"), QStringLiteral("1980-06-01"));

    const QList<BirthdayEntry> got = birthdaysToday(store, QDate(2020, 6, 1));
    // 甲 is record 2 because the card that does not match was added before it. The folder text has
    // backslashes although the folders were made with slashes.
    const QList<BirthdayEntry> expected {
        { QStringLiteral("甲"), true, 40, QStringLiteral("朋友"), CardRef { a, 2 } },
        { QStringLiteral("丁"), false, 50, QStringLiteral("同事"), CardRef { b, 1 } },
        { QStringLiteral("乙"), false, 0, QStringLiteral("朋友\\同学"), CardRef { ab, 1 } },
        { QStringLiteral("丙"), true, 21, QStringLiteral("朋友\\同学\\小学"), CardRef { abc, 1 } },
    };
    EXPECT_EQ(got, expected);
}

TEST_F(BirthdaysTodayTest, BornOnTheTwentyNinthOfFebruary)
{
    const QString a = install.makeFolder(QStringLiteral("朋友"));
    add(a, QStringLiteral("闰"), QStringLiteral("2000-02-29"));
    EXPECT_EQ(birthdaysToday(store, QDate(2024, 2, 29)).size(), 1);
    EXPECT_TRUE(birthdaysToday(store, QDate(2023, 2, 28)).isEmpty());
    EXPECT_TRUE(birthdaysToday(store, QDate(2023, 3, 1)).isEmpty());
}

TEST_F(BirthdaysTodayTest, ABirthdayWithoutAYearIsListedOnTheDayWithoutAge)
{
    const QString a = install.makeFolder(QStringLiteral("朋友"));
    add(a, QStringLiteral("甲"), QStringLiteral("--06-01"));
    add(a, QStringLiteral("乙"), QStringLiteral("--0602"));
    // The age is absent, not 0, since 0 is the age of someone born on that very day.
    const QList<BirthdayEntry> expected {
        { QStringLiteral("甲"), true, std::nullopt, QStringLiteral("朋友"), CardRef { a, 1 } },
    };
    EXPECT_EQ(birthdaysToday(store, QDate(2020, 6, 1)), expected);
    // The second card turns up on 2 June of another year, so the year asked for plays no part.
    EXPECT_EQ(birthdaysToday(store, QDate(2021, 6, 2)).size(), 1);
    EXPECT_TRUE(birthdaysToday(store, QDate(2021, 6, 3)).isEmpty());
}

TEST_F(BirthdaysTodayTest, NoFoldersNoCards)
{
    EXPECT_TRUE(birthdaysToday(store, QDate(2020, 6, 1)).isEmpty());
    // A folder that exists but holds no cards must give the same empty list as a store without
    // folders.
    install.makeFolder(QStringLiteral("空"));
    EXPECT_TRUE(birthdaysToday(store, QDate(2020, 6, 1)).isEmpty());
}

} // namespace
