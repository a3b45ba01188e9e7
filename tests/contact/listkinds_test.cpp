/*
 * Checks the fixed properties of the list fields and the way their entries are read from and
 * written to a card. Reading skips empty slots, and writing fills the slots from the front.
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
        { Field::Phone, 5, QStringLiteral("最多只能带5条私人电话") },
        { Field::Pager, 2, QStringLiteral("最多只能带2条私人BP") },
        { Field::Email, 5, QStringLiteral("最多只能带5条私人EMAIL") },
        { Field::HomePage, 4, QStringLiteral("最多只能带4条私人主页") },
        { Field::CompanyPhone, 10, QStringLiteral("最多只能带10条公司电话") },
        { Field::CompanyFax, 5, QStringLiteral("最多只能带5条公司传真") },
        { Field::CompanyEmail, 5, QStringLiteral("最多只能带5条公司EMAIL") },
        { Field::CompanyWebsite, 5, QStringLiteral("最多只能带5条公司主页") },
    };
    for (const Case& c : cases) {
        const ListKind* k = listKindOf(c.field);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->capacity, c.capacity);
        // The capacity is given in two places, and this keeps it equal to the number of slots in
        // the card's field.
        EXPECT_EQ(k->capacity, fieldInfo(c.field).count);
        EXPECT_EQ(listFullMessage(*k), c.full);
    }
    EXPECT_EQ(listAddPrompt(*listKindOf(Field::CompanyEmail)), QStringLiteral("在下列框中输入公司EMAIL"));
    // A field that holds a single text has no list kind, so callers get null.
    EXPECT_EQ(listKindOf(Field::Name), nullptr);
}

TEST(ListEntries, GapsDisappearWhenWrittenBack)
{
    CardRecord rec;
    rec.setText(Field::Phone, QStringLiteral("111"), 0);
    rec.setText(Field::Phone, QStringLiteral("333"), 2);
    const QStringList shown = listEntries(rec, Field::Phone);
    EXPECT_EQ(shown, (QStringList { QStringLiteral("111"), QStringLiteral("333") }));

    // Storing the two entries moves 333 from slot 2 to slot 1 and leaves the other three slots
    // empty.
    storeListEntries(rec, Field::Phone, shown);
    EXPECT_EQ(rec.elements(Field::Phone),
        (QStringList { QStringLiteral("111"), QStringLiteral("333"), QString(), QString(), QString() }));
}

TEST(ListEntries, TrimsAndCutsToTheElementWidth)
{
    CardRecord rec;
    // Trimming leaves 25 digits, of which the first 20 fit the slot.
    storeListEntries(rec, Field::Phone, { QStringLiteral("  1234567890123456789012345 ") });
    EXPECT_EQ(rec.text(Field::Phone, 0), QStringLiteral("12345678901234567890"));
    // Storing an empty list also clears what was there before.
    storeListEntries(rec, Field::Phone, {});
    EXPECT_TRUE(listEntries(rec, Field::Phone).isEmpty());
}
