/*
 * Checks the commands that act on the selected rows of a card list: copying a name or an address,
 * selecting, inverting, and moving cards to another folder. Cards are written to a temporary
 * installation, listed into entries and handed to the model, whose selection the commands read.
 * The entries are a snapshot, so a folder is listed after its cards are added and before rows are
 * selected. A move changes the folders on disk as well as the model, and the tests compare both
 * with the reported list of moved cards.
 */
#include "shell/ui/cardlistcommands.h"

#include "store/cardfolder.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"
#include "tests/shell/shelltestutil.h"
#include "tests/support/slotmap.h"
#include "tests/support/testenv.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// The members depend on their order: store and folder are initialised from install, so it has to
// be declared before them.
class CardListCommandsTest : public ::testing::Test
{
protected:
    // The clipboard belongs to the application and not to the fixture, so text left there would
    // reach the next test.
    ~CardListCommandsTest() override { QGuiApplication::clipboard()->clear(); }

    // Replaces the model's entries with what is on disk now. Cards added later do not appear until
    // it is called again.
    void list()
    {
        QList<CardEntry> entries;
        listFolderCards(folder, &entries);
        cards.setEntries(entries);
    }
    // Drops any earlier selection, so the row becomes both the current one and the only one
    // selected.
    void selectEntry(int row)
    {
        cards.selection()->setCurrentIndex(cards.index(row), QItemSelectionModel::ClearAndSelect);
    }
    // Adds the card, then reads its record back, sets the address at the given position and writes
    // it again. Element 0 is the first address. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    int addWithMail(const QString& name, const QString& mail, int element)
    {
        const int n = addCard(store, folder, { name });
        CardRecord card = CardFolder(folder).read(n);
        card.setText(Field::Email, mail, element);
        EXPECT_TRUE(test::writeRecord(folder, n, card));
        return n;
    }

    TempInstall install;
    CardStore store { install.appPath() };
    QString folder = install.makeFolder(QStringLiteral("朋友"));
    CardListModel cards;
};

TEST_F(CardListCommandsTest, CopyNameAndEmailOfTheSelectedEntry)
{
    QClipboard* clip = QGuiApplication::clipboard();
    addCard(store, folder, { QStringLiteral("甲") });
    addWithMail(QStringLiteral("乙"), QStringLiteral("later@example.com"), 1);
    addWithMail(QStringLiteral("丙"), QStringLiteral("bing@example.com"), 0);

    // Nothing to copy: the clipboard ends empty.
    clip->setText(QStringLiteral("old"));
    // list() has not run yet, so the model has no entry to copy from. The "old" text set before
    // shows that the command really empties the clipboard.
    copySelectedEmail(cards);
    EXPECT_EQ(clip->text(), QString());

    list();
    selectEntry(1);
    copySelectedName(cards);
    EXPECT_EQ(clip->text(), QStringLiteral("乙"));
    // Only the first address counts.
    clip->setText(QStringLiteral("old"));
    copySelectedEmail(cards);
    EXPECT_EQ(clip->text(), QString());
    selectEntry(2);
    // This card has its address at element 0, so it is copied, unlike the one whose address stands
    // at element 1.
    copySelectedEmail(cards);
    EXPECT_EQ(clip->text(), QStringLiteral("bing@example.com"));
}

TEST_F(CardListCommandsTest, SelectAllAndInvert)
{
    for (const char* n : { "甲", "乙", "丙" })
        addCard(store, folder, { QString::fromUtf8(n) });
    list();
    selectAllCards(cards);
    EXPECT_EQ(cards.selectedRows(), (QList<int> { 0, 1, 2 }));
    // Leaves rows 0 and 2 selected. Inverting gives row 1, and inverting again brings back 0 and
    // 2.
    cards.selection()->select(cards.index(1), QItemSelectionModel::Deselect);
    invertCardSelection(cards);
    EXPECT_EQ(cards.selectedRows(), QList<int> { 1 });
    invertCardSelection(cards);
    EXPECT_EQ(cards.selectedRows(), (QList<int> { 0, 2 }));
}

TEST_F(CardListCommandsTest, MovingTheSelectedCardsKeepsThoseMovedBeforeAFailure)
{
    const QString target = install.makeFolder(QStringLiteral("目标"));
    for (const char* n : { "一", "二", "三" })
        addCard(store, folder, { QString::fromUtf8(n) });
    list();
    cards.selection()->select(cards.index(0), QItemSelectionModel::Select);
    cards.selection()->select(cards.index(2), QItemSelectionModel::Select);
    QList<CardRef> moved;
    moveSelectedCards(cards, target, &moved);
    // Rows 0 and 2 hold records 1 and 3, and the move works from the last row up, so removing a
    // row does not shift those still to be moved. In the target they get the records 1 and 2.
    EXPECT_EQ(moved, (QList<CardRef> { { folder, 3 }, { folder, 1 } }));
    ASSERT_EQ(cards.rowCount(), 1);
    EXPECT_EQ(cards.entry(0).text, QStringLiteral("二"));
    EXPECT_EQ(CardFolder(target).usedRecords(), (QList<int> { 1, 2 }));

    // A target that is gone: the first move fails, nothing is removed.
    cards.selection()->select(cards.index(0), QItemSelectionModel::Select);
    moved.clear();
    // This folder was not created. The exception must leave both the list and the moved cards as
    // they were.
    EXPECT_THROW(moveSelectedCards(cards, install.cardsPath() + QStringLiteral("无/"), &moved), FileError);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(cards.rowCount(), 1);
}

// Entries of two folders (a search's list): one batch per folder, the first
// kept when the second is stopped; a card changed on disk stays and is said.
TEST_F(CardListCommandsTest, MovingInBatchesPerFolderStopsWholeAndSaysWhatWasChanged)
{
    const QString other = install.makeFolder(QStringLiteral("同事"));
    const QString target = install.makeFolder(QStringLiteral("目标"));
    for (const char* n : { "一", "二", "三" })
        addCard(store, folder, { QString::fromUtf8(n) });
    addCard(store, other, { QStringLiteral("四") });
    QList<CardEntry> entries, others;
    listFolderCards(folder, &entries);
    listFolderCards(other, &others);
    // The card of the other folder comes last, at row 3, which makes its folder the first batch.
    entries << others;
    // Refills the model from the saved entries, so it can also bring back a list that no longer
    // matches the disk. It needs at least one entry, as the range ends at rowCount() - 1.
    auto selectAll = [&] {
        cards.setEntries(entries);
        cards.selection()->select(
            QItemSelection(cards.index(0), cards.index(cards.rowCount() - 1)), QItemSelectionModel::Select);
    };

    // The first batch is the folder of the last entry; the second is stopped while written.
    selectAll();
    QList<CardRef> moved;
    QList<qsizetype> heard;
    // Returning false stops the move. The calls bring 1 after the first batch, 1 again and then 4;
    // since 4 is not below 2, the second batch is stopped.
    moveSelectedCards(cards, target, &moved, [&](qsizetype done, qsizetype total) {
        heard << done;
        EXPECT_EQ(total, 4);
        return done < 2;
    });
    EXPECT_EQ(moved, (QList<CardRef> { { other, 1 } }));
    EXPECT_EQ(heard, (QList<qsizetype> { 1, 1, 4 }));
    EXPECT_EQ(CardFolder(target).usedRecords(), QList<int> { 1 });
    // The stopped batch is undone as a whole: its three cards are still in their folder, and the
    // target holds just the card of the first batch.
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2, 3 }));
    ASSERT_EQ(cards.rowCount(), 3);
    EXPECT_EQ(cards.entry(2).text, QStringLiteral("三"));

    // 二 was replaced by another program: the others move, then the change is said.
    CardFolder(folder).free(2);
    // The new card takes the freed record 2, while the saved entry for that record still describes
    // 二.
    addCard(store, folder, { QStringLiteral("新人") });
    // Drops the card of the other folder, which has already been moved.
    entries.removeLast();
    selectAll();
    moved.clear();
    // The exception comes after the unchanged cards were moved, so the caller has to use the moved
    // list even when the call throws.
    EXPECT_THROW(moveSelectedCards(cards, target, &moved), CardChanged);
    EXPECT_EQ(moved, (QList<CardRef> { { folder, 3 }, { folder, 1 } }));
    EXPECT_EQ(CardFolder(folder).usedRecords(), QList<int> { 2 });
    EXPECT_EQ(CardFolder(target).usedRecords(), (QList<int> { 1, 2, 3 }));
    ASSERT_EQ(cards.rowCount(), 1);
    // The row keeps its old text, because the list is not read again from disk.
    EXPECT_EQ(cards.entry(0).text, QStringLiteral("二"));
}

} // namespace
