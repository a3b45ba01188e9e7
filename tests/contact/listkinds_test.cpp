/*
 * Checks the card fields that hold several entries: their capacities, the texts shown for them,
 * and the way entries move between a CardRecord and a plain list. listEntries collects the filled
 * elements of a field, and storeListEntries writes a list back from the first element on, so
 * reading and storing closes gaps.
 */
#include "contact/listkinds.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(ListKinds, CapacitiesAndMessages)
{
    struct Case
    {
        Field field;
        int capacity;
        QString full;
    } cases[] = {
        { Field::Tele, 5, QStringLiteral("最多只能带5条私人电话") },
        { Field::BP, 2, QStringLiteral("最多只能带2条私人BP") },
        { Field::EMail, 5, QStringLiteral("最多只能带5条私人EMAIL") },
        { Field::WWW, 4, QStringLiteral("最多只能带4条私人主页") },
        { Field::ComTele, 10, QStringLiteral("最多只能带10条公司电话") },
        { Field::ComFax, 5, QStringLiteral("最多只能带5条公司传真") },
        { Field::ComEMail, 5, QStringLiteral("最多只能带5条公司EMAIL") },
        { Field::ComWWW, 5, QStringLiteral("最多只能带5条公司主页") },
    };
    for (const Case& c : cases) {
        const ListKind* k = listKindOf(c.field);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->capacity, c.capacity);
        // The capacity of the list has to match the number of elements the record keeps for the
        // field.
        EXPECT_EQ(k->capacity, fieldInfo(c.field).count);
        EXPECT_EQ(listFullMessage(*k), c.full);
    }
    EXPECT_EQ(listAddPrompt(*listKindOf(Field::ComEMail)), QStringLiteral("在下列框中输入公司EMAIL"));
    // Name is not a list field and gives null, so a caller must check the result before using it.
    EXPECT_EQ(listKindOf(Field::Name), nullptr);
}

TEST(ListEntries, GapsDisappearWhenWrittenBack)
{
    CardRecord rec;
    rec.setText(Field::Tele, QStringLiteral("111"), 0);
    // Index 1 is left unset between the two numbers, which makes the gap.
    rec.setText(Field::Tele, QStringLiteral("333"), 2);
    const QStringList shown = listEntries(rec, Field::Tele);
    EXPECT_EQ(shown, (QStringList { QStringLiteral("111"), QStringLiteral("333") }));

    storeListEntries(rec, Field::Tele, shown);
    // 333 has moved from index 2 to index 1, and its old element is empty again instead of keeping
    // a second copy.
    EXPECT_EQ(rec.elements(Field::Tele),
        (QStringList { QStringLiteral("111"), QStringLiteral("333"), QString(), QString(), QString() }));
}

TEST(ListEntries, TrimsAndCutsToTheElementWidth)
{
    CardRecord rec;
    // Trimming leaves 25 digits, of which the first 20 are kept. Cutting before trimming would
    // leave only 18, since the two leading spaces would take up room.
    storeListEntries(rec, Field::Tele, { QStringLiteral("  1234567890123456789012345 ") });
    EXPECT_EQ(rec.text(Field::Tele, 0), QStringLiteral("12345678901234567890"));
    // Storing an empty list clears the field.
    storeListEntries(rec, Field::Tele, {});
    EXPECT_TRUE(listEntries(rec, Field::Tele).isEmpty());
}
