/*
 * Checks the rules between the editor's text boxes and a card: how a typed name is cut, which
 * birthdays are accepted, how an age is worked out and how box texts are written into a record.
 * The functions are called directly with plain values, without a window. The last test walks the
 * field table itself, so a new field without a box fails there.
 */
#include "editor/editorfields.h"

#include <gtest/gtest.h>

using namespace velmora;

// The limit counts bytes, with two for a Chinese character. 欧阳春天明月 needs 12, so five characters
// stay; A欧阳春天明 needs 11, and a cut at 10 would split 明, so that goes whole and 9 bytes remain.
TEST(CutName, KeepsTenBytesAndDropsAHalfCharacter)
{
    struct Case
    {
        QString typed, kept;
    } cases[] = {
        { QStringLiteral("欧阳春天明月"), QStringLiteral("欧阳春天明") },
        { QStringLiteral("ABCDEFGHIJK"), QStringLiteral("ABCDEFGHIJ") },
        { QStringLiteral("A欧阳春天明"), QStringLiteral("A欧阳春天") },
        { QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCDEFGHIJ") },
        { QString(), QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutName(c.typed), c.kept) << c.typed.toStdString();
}

// The second argument is true for OK and false for Apply. In these cases the two differ only on
// blank text.
TEST(Birthday, OkTakesEmptyApplyOnlyDates)
{
    struct Case
    {
        QString text;
        bool byOk, byApply;
    } cases[] = {
        { QString(), true, false },
        { QStringLiteral("   "), true, false },
        { QStringLiteral("1970-12-31"), true, true },
        { QStringLiteral("2001-02-29"), false, false },
        { QStringLiteral("2000-02-29"), true, true },
        { QStringLiteral("19701231"), false, false },
        // A birthday without a year, with no age.
        { QStringLiteral("--12-31"), true, true },
        { QStringLiteral("12月31日"), true, true },
        { QStringLiteral("--02-30"), false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(birthdayAccepted(c.text, true), c.byOk) << c.text.toStdString();
        EXPECT_EQ(birthdayAccepted(c.text, false), c.byApply) << c.text.toStdString();
    }
}

// Only the years are subtracted: on the first day of 2001 a birthday at the end of 1970 gives 2001
// - 1970 = 31, and a birth year still to come goes negative.
TEST(CardAge, YearsOnly)
{
    EXPECT_EQ(cardAge(QStringLiteral("1970-12-31"), QDate(2001, 1, 1)), 31);
    EXPECT_EQ(cardAge(QStringLiteral("2005-01-01"), QDate(2001, 1, 1)), -4);
    EXPECT_FALSE(cardAge(QStringLiteral("不详"), QDate(2001, 1, 1)).has_value());
    EXPECT_FALSE(cardAge(QString(), QDate(2001, 1, 1)).has_value());
    EXPECT_FALSE(cardAge(QStringLiteral("--12-31"), QDate(2001, 1, 1)).has_value());
}

TEST(FillRecord, TrimsSpacesKeepsListsAndReadsTheSex)
{
    CardRecord rec;
    rec.setText(Field::Phone, QStringLiteral("555"), 0);
    rec.setText(Field::Name, QStringLiteral("旧名"));
    BoxTexts boxes {
        { Field::Name, QStringLiteral("  张三 ") },
        { Field::Sex, QStringLiteral("女") },
        { Field::Note, QStringLiteral("\t第一行 ") },
        { Field::Phone, QStringLiteral("999") },
        { Field::Photo, QStringLiteral("zhang.jpg") },
        { Field::Nationality, QStringLiteral("汉") },
    };
    // Set against the box text 女, so the false below can only come from the box.
    rec.setSex(true);
    fillRecordFromBoxes(rec, boxes);
    EXPECT_EQ(rec.text(Field::Name), QStringLiteral("张三"));
    EXPECT_FALSE(rec.sex());
    // Only U+0020 is trimmed: the tab stays.
    EXPECT_EQ(QString::fromUtf8(rec.fieldBytes(Field::Note), 1), QStringLiteral("\t"));
    // Phone is a list field, so the 999 in its box must not overwrite the first number.
    EXPECT_EQ(rec.text(Field::Phone, 0), QStringLiteral("555"));
    EXPECT_EQ(rec.text(Field::Photo), QStringLiteral("zhang.jpg"));
    EXPECT_EQ(rec.text(Field::Nationality), QStringLiteral("汉"));
    EXPECT_EQ(rec.text(Field::EnglishName), QString());

    boxes[Field::Sex] = QStringLiteral("男");
    fillRecordFromBoxes(rec, boxes);
    EXPECT_TRUE(rec.sex());
}

TEST(FieldBoxes, EveryFieldHasABoxListFieldsAListBox)
{
    for (int i = 0; i < FieldCount; ++i) {
        const Field f = Field(i);
        const FieldBox* b = boxOfField(f);
        // Stops the test here, as the next check dereferences b.
        ASSERT_NE(b, nullptr) << fieldInfo(f).name;
        EXPECT_EQ(b->kind == BoxKind::List, fieldInfo(f).count > 1) << fieldInfo(f).name;
    }
    for (const CommonCopy& c : commonCopies())
        EXPECT_NE(boxOfField(c.field), nullptr) << c.objectName.toStdString();
}
