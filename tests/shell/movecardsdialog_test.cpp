/*
 * Tests the dialog that moves cards and whole folders to another folder, working on real folders
 * in a temporary install. A test first makes folders and cards on disk, then opens the dialog and
 * drives it with synthetic keys, clicks or drops, and finally compares the disk with what the tree
 * and the card list show. Dialogs opened within one test share the same store and card list, so a
 * second dialog sees what the first one moved. One test goes through the main window instead and
 * checks that its tree follows a folder move.
 */
#include "shell/ui/movecardsdialog.h"

#include "controls/ui/button.h"
#include "platform/ui/messages.h"
#include "prefs/settings.h"
#include "shell/ui/foldertreeview.h"
#include "shell/ui/mainwindow.h"
#include "store/ui/cardlistmodel.h"
#include "tests/shell/shelltestutil.h"
#include "tests/support/testenv.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

class MoveCardsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearSettings();
        messages::clearHistory();
        messages::setAutoAnswer(true);
    }
    void TearDown() override
    {
        // The testers watch models reached through the dialogs, so they go first and none is still
        // attached while a dialog is torn down.
        testers.clear();
        dialogs.clear();
        messages::setAutoAnswer(false);
    }

    // Shows the dialog without blocking, so the test can go on driving it. The fixture owns the
    // dialog; the returned pointer stays good until TearDown(), even after further open() calls,
    // because the vector moves only the owning pointers.
    MoveCardsDialog* open()
    {
        dialogs.push_back(std::make_unique<MoveCardsDialog>(store, cards));
        MoveCardsDialog* d = dialogs.back().get();
        // In Fatal mode an inconsistent row insert, removal or index aborts the run at the moment
        // it happens, which covers the tree changes made by the later drags.
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            d->tree()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        d->tree()->expandAllFolders(true);
        return d;
    }
    // Searches depth first from the root folder and stops at the first exact match. Without a
    // match, value(0) on the empty list gives an invalid index.
    QModelIndex node(MoveCardsDialog& d, const QString& text) const
    {
        const QModelIndexList found = d.tree()->model()->match(
            d.tree()->rootFolder(), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    static int childCount(FolderTreeView* tree, const QModelIndex& n) { return tree->folders()->rowCount(n); }
    static QModelIndex child(FolderTreeView* tree, const QModelIndex& n, int row)
    {
        return tree->folders()->index(row, 0, n);
    }
    // Presses the mouse on `from` (or on an empty spot), then drops the drag's text on `onto`.
    void dragFolder(MoveCardsDialog& d, const QModelIndex& from, const QModelIndex& onto)
    {
        FolderTreeView* tree = d.tree();
        // The empty spot lies 3 pixels above the bottom of the viewport, which works as long as
        // the tree has too few rows to reach it.
        const QPoint press
            = from.isValid() ? tree->visualRect(from).center() : QPoint(5, tree->viewport()->height() - 3);
        // The press sets the number that pressedNumber() reports. Releasing at the same point
        // starts no real drag, which would run an event loop of its own; the drag events are sent
        // by hand below.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, press);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, press);
        QMimeData mime;
        // The source travels as text holding its number, such as "node:0" when no node was ever
        // pressed, and not as a model index.
        mime.setText(QStringLiteral("node:") + QString::number(tree->pressedNumber()));
        // visualRect() is empty for a node under a collapsed parent, so the target must be
        // visible. This is why open() expands the tree.
        const QPoint at = tree->visualRect(onto).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
    }

    // The order matters: the store is built from the install's path, and destruction runs
    // backwards, so the install outlasts everything that uses it.
    TempInstall install;
    CardStore store { install.appPath() };
    CardListModel cards;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    std::vector<std::unique_ptr<MoveCardsDialog>> dialogs;
};

TEST_F(MoveCardsDialogTest, OpensOnTheRootInCardMode)
{
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("选择要转到的名片夹"));
    EXPECT_EQ(FolderModel::folderName(d->tree()->rootFolder()), QStringLiteral("我的名片夹"));
    EXPECT_EQ(FolderModel::folderFromIndex(d->tree()->rootFolder()), store.cardsPath());
    EXPECT_EQ(d->okButton()->caption(), QStringLiteral("确定"));
    EXPECT_EQ(d->cancelButton()->caption(), QStringLiteral("关闭"));
    EXPECT_FALSE(d->changed());
    EXPECT_EQ(d->tree()->pressedNumber(), 0);
}

TEST_F(MoveCardsDialogTest, KeyboardPicksAFolderAndEnterMovesTheCards)
{
    const QString from = install.makeFolder(QStringLiteral("来源"));
    install.makeFolder(QStringLiteral("目标"));
    // addCard() supplies the record number, 1 for the first card in a new folder, which the check
    // on the source folder below relies on.
    cards.setEntries({ CardEntry {
        QStringLiteral("一"), { from, addCard(store, from, { QStringLiteral("一") }) }, true } });
    cards.selection()->select(cards.index(0), QItemSelectionModel::Select);

    // The focus resting on the root picks no folder: Enter only closes.
    auto d = open();
    d->activateWindow();
    EXPECT_TRUE(d->okButton()->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), d->tree());
    // NoUpdate moves the focus to the root without selecting it.
    d->tree()->selectionModel()->setCurrentIndex(d->tree()->rootFolder(), QItemSelectionModel::NoUpdate);
    QTest::keyClick(d->tree(), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(CardFolder(from).usedRecords(), (QList<int> { 1 }));

    // Arrow keys pick a folder, Enter moves the card there.
    auto again = open();
    again->tree()->setFocus();
    again->tree()->setCurrentFolder(again->tree()->rootFolder());
    while (again->tree()->currentFolder().isValid()
        && FolderModel::folderName(again->tree()->currentFolder()) != u"目标")
        QTest::keyClick(again->tree(), Qt::Key_Down);
    QTest::keyClick(again->tree(), Qt::Key_Return);
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(CardFolder(from).usedRecords().isEmpty());
    EXPECT_EQ(cards.rowCount(), 0);
}

TEST_F(MoveCardsDialogTest, EscapeCloses)
{
    auto d = open();
    QTest::keyClick(d->tree(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(MoveCardsDialogTest, AFolderCannotMoveIntoItselfOrItsSubtree)
{
    install.makeFolder(QStringLiteral("甲/乙/丙"));
    auto d = open();
    // Covers the folder itself, its child and its grandchild. After each drop the whole path must
    // still be in place on disk.
    for (const char16_t* target : { u"甲", u"乙", u"丙" }) {
        dragFolder(*d, node(*d, QStringLiteral("甲")), node(*d, QString::fromUtf16(target)));
        EXPECT_FALSE(d->changed());
        EXPECT_TRUE(QDir(install.cardsPath() + QStringLiteral("甲/乙/丙")).exists());
    }
    EXPECT_EQ(node(*d, QStringLiteral("甲")).parent(), d->tree()->rootFolder());
}

TEST_F(MoveCardsDialogTest, MovingAFolderTakesEverythingInsideAndLoadsLazily)
{
    const QString a = install.makeFolder(QStringLiteral("甲"));
    install.makeFolder(QStringLiteral("甲/子"));
    install.makeFolder(QStringLiteral("乙"));
    addCard(store, a, { QStringLiteral("某人") });
    auto d = open();
    dragFolder(*d, node(*d, QStringLiteral("甲")), node(*d, QStringLiteral("乙")));
    EXPECT_TRUE(d->changed());
    // 甲 dropped on 乙 becomes 乙/甲/. The closing slash is needed because folderFromIndex() is
    // compared with this string.
    const QString moved = install.cardsPath() + QStringLiteral("乙/甲/");
    EXPECT_TRUE(QDir(moved + QStringLiteral("子")).exists());
    EXPECT_FALSE(QDir(a).exists());
    EXPECT_EQ(CardFolder(moved).usedRecords(), (QList<int> { 1 }));
    // Looked up anew after the move, and kept as a persistent index because expanding the node
    // below inserts rows.
    const QPersistentModelIndex n = node(*d, QStringLiteral("甲"));
    ASSERT_TRUE(n.isValid());
    EXPECT_EQ(FolderModel::folderName(n.parent()), QStringLiteral("乙"));
    EXPECT_EQ(FolderModel::folderFromIndex(n), moved);
    EXPECT_FALSE(d->tree()->isExpanded(n));
    // Its sub-folders are there but not read yet.
    EXPECT_TRUE(d->tree()->folders()->hasChildren(n));
    EXPECT_FALSE(d->tree()->folders()->isLoaded(n));
    d->tree()->expand(n);
    ASSERT_EQ(childCount(d->tree(), n), 1);
    EXPECT_EQ(FolderModel::folderName(child(d->tree(), n, 0)), QStringLiteral("子"));
}

TEST_F(MoveCardsDialogTest, RefusedMovesChangeNothing)
{
    install.makeFolder(QStringLiteral("甲/同名"));
    install.makeFolder(QStringLiteral("同名"));
    install.makeFolder(QStringLiteral("乙"));
    auto d = open();
    // The target holds a folder of that name already.
    QModelIndex top;
    // Two folders bear this name and node() could return the one inside 甲, so only the root's
    // direct children are scanned.
    for (int i = 0; i < childCount(d->tree(), d->tree()->rootFolder()); ++i)
        if (FolderModel::folderName(child(d->tree(), d->tree()->rootFolder(), i)) == u"同名")
            top = child(d->tree(), d->tree()->rootFolder(), i);
    ASSERT_TRUE(top.isValid());
    dragFolder(*d, top, node(*d, QStringLiteral("甲")));
    EXPECT_FALSE(d->changed());
    EXPECT_TRUE(QDir(install.cardsPath() + QStringLiteral("同名")).exists());
    // A press on no node before any node was pressed drags node 0: nothing.
    auto fresh = open();
    dragFolder(*fresh, QModelIndex(), node(*fresh, QStringLiteral("乙")));
    EXPECT_FALSE(fresh->changed());
    EXPECT_TRUE(QDir(install.cardsPath() + QStringLiteral("甲")).exists());
}

TEST_F(MoveCardsDialogTest, OkMovesTheSelectedCardsIntoTheChosenFolder)
{
    const QString from = install.makeFolder(QStringLiteral("来源"));
    const QString to = install.makeFolder(QStringLiteral("目标"));
    QList<CardEntry> entries;
    for (const char16_t* n : { u"一", u"二", u"三" }) {
        const QString name = QString::fromUtf16(n);
        entries << CardEntry { name, { from, addCard(store, from, { name }) }, true };
    }
    cards.setEntries(entries);
    // The cards hold records 1, 2 and 3. Rows 0 and 2 select records 1 and 3, which become 1 and 2
    // in the target, while 二 keeps record 2 in the source.
    cards.selection()->select(cards.index(0), QItemSelectionModel::Select);
    cards.selection()->select(cards.index(2), QItemSelectionModel::Select);
    auto d = open();
    QList<CardRef> moved;
    QObject::connect(d, &MoveCardsDialog::cardsMoved, [&](const QList<CardRef>& refs) { moved = refs; });
    d->tree()->setCurrentFolder(node(*d, QStringLiteral("目标")));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(CardFolder(to).usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(CardFolder(from).usedRecords(), (QList<int> { 2 }));
    ASSERT_EQ(cards.rowCount(), 1);
    EXPECT_EQ(cards.entry(0).text, QStringLiteral("二"));
    EXPECT_EQ(moved.size(), 2);

    // With nothing selected OK only closes.
    auto again = open();
    again->tree()->setCurrentFolder(node(*again, QStringLiteral("目标")));
    // The moved rows have left the list and 二 was never selected, so a chosen target alone moves
    // nothing.
    QTest::mouseClick(again->okButton(), Qt::LeftButton);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(CardFolder(from).usedRecords(), (QList<int> { 2 }));
}

TEST_F(MoveCardsDialogTest, FolderModeHidesOkAndRebuildsTheMainTreeAfterAMove)
{
    install.makeFolder(QStringLiteral("甲"));
    install.makeFolder(QStringLiteral("乙"));
    Settings settings;
    MainWindow w(store, settings);
    ASSERT_TRUE(w.startUp({ QStringLiteral("velmora") }));
    w.show();
    bool seen = false;
    // trigger() does not return while the modal dialog is open, so the steps are queued beforehand
    // and run inside the dialog's event loop. They must end by closing the dialog, or the test
    // would hang.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<MoveCardsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("你可以通过拖拽来改变各种间的父子关系"));
        EXPECT_FALSE(d->okButton()->isVisible());
        dragFolder(*d, node(*d, QStringLiteral("甲")), node(*d, QStringLiteral("乙")));
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    w.commands().reorganiseFolders->trigger();
    // A failed ASSERT inside the lambda leaves only the lambda, so this flag shows that the dialog
    // was really reached.
    ASSERT_TRUE(seen);
    // The main tree is read anew: 甲 now lies under 乙, not yet read.
    ASSERT_EQ(childCount(w.tree(), w.tree()->rootFolder()), 1);
    const QModelIndex b = child(w.tree(), w.tree()->rootFolder(), 0);
    EXPECT_EQ(FolderModel::folderName(b), QStringLiteral("乙"));
    EXPECT_TRUE(w.tree()->folders()->hasChildren(b));
    EXPECT_FALSE(w.tree()->folders()->isLoaded(b));
}

} // namespace
