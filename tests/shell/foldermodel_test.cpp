/*
 * Checks the folder tree's model against real directories: levels are read on demand, and
 * creating, renaming, moving or deleting a folder changes the disk and the rows together. Tests
 * make their directories first, then call open() and use names() to load a level the way a view
 * would. A folder can be known to have children while its rows are still unread, and many of the
 * checks turn on that difference. A model tester watches each test from the start and aborts on an
 * inconsistent change.
 */
#include "shell/ui/foldermodel.h"

#include "platform/errors.h"
#include "tests/support/testenv.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

class FolderModelTest : public ::testing::Test
{
protected:
    FolderModelTest()
    {
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void open() { model.setCardsPath(install.cardsPath()); }
    // Loads the level as a side effect, and several tests call it only for that. A level already
    // read is not fetched again.
    QStringList names(const QModelIndex& parent)
    {
        if (model.canFetchMore(parent))
            model.fetchMore(parent);
        QStringList out;
        for (int r = 0; r < model.rowCount(parent); ++r)
            out << FolderModel::folderName(model.index(r, 0, parent));
        return out;
    }

    // The order matters: the tester is declared after the model it watches, so it is destroyed
    // first.
    TempInstall install;
    FolderModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(FolderModelTest, ReadsEachLevelWhenFirstAskedFor)
{
    install.makeFolder(QStringLiteral("乙/丙"));
    install.makeFolder(QStringLiteral("甲"));
    open();
    const QModelIndex root = model.rootIndex();
    ASSERT_TRUE(root.isValid());
    EXPECT_TRUE(FolderModel::isRoot(root));
    EXPECT_EQ(FolderModel::folderName(root), QStringLiteral("我的名片夹"));
    EXPECT_EQ(FolderModel::folderFromIndex(root), install.cardsPath());
    EXPECT_EQ(root.data(FolderModel::NodeNumberRole).toInt(), 1);
    EXPECT_EQ(model.rowCount(root), 0) << "nothing read before a view asks";
    // True although the row count is still 0, so that a view offers to expand the folder and
    // thereby gets it read.
    EXPECT_TRUE(model.hasChildren(root));
    EXPECT_TRUE(model.canFetchMore(root));

    EXPECT_EQ(names(root).size(), 2);
    EXPECT_FALSE(model.canFetchMore(root));
    const QModelIndex b = model.index(install.cardsPath() + QStringLiteral("乙/"));
    ASSERT_TRUE(b.isValid());
    EXPECT_TRUE(model.hasChildren(b));
    // Finding 乙 read the root's level only; its own sub-folders are known to exist but are not
    // loaded.
    EXPECT_FALSE(model.isLoaded(b));
    const QModelIndex a = model.index(install.cardsPath() + QStringLiteral("甲/"));
    EXPECT_FALSE(model.hasChildren(a)) << "the disk showed no sub-folder";

    // A path deeper down reads the levels on the way.
    const QModelIndex c = model.index(install.cardsPath() + QStringLiteral("乙/丙/"));
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.parent(), b);
    // A node's number leads back to the same node.
    EXPECT_EQ(model.indexOfNumber(c.data(FolderModel::NodeNumberRole).toInt()), c);
    EXPECT_FALSE(model.index(install.cardsPath() + QStringLiteral("无/")).isValid());
    EXPECT_FALSE(model.index(QStringLiteral("/elsewhere/")).isValid());
}

TEST_F(FolderModelTest, CreateRenameDeleteChangeTheDiskAndTheRows)
{
    install.makeFolder(QStringLiteral("甲/子"));
    open();
    const QModelIndex root = model.rootIndex();
    // The root is read before the spies are set up, so the rows from that reading are not counted
    // and the new folder arrives as an insertion of its own.
    names(root);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &FolderModel::folderMoved);

    const QModelIndex made = model.createFolder(root, QStringLiteral("乙"), 0);
    ASSERT_TRUE(made.isValid());
    EXPECT_EQ(made.row(), 0);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_TRUE(QDir(install.cardsPath() + QStringLiteral("乙")).exists());
    // A name that exists: nothing changes.
    EXPECT_FALSE(model.createFolder(root, QStringLiteral("乙")).isValid());
    EXPECT_EQ(inserted.size(), 1);
    // A name that cannot be used throws, while one that is already taken only gives an invalid
    // index.
    EXPECT_THROW(model.createFolder(root, QStringLiteral("a:b")), FileError);
    EXPECT_EQ(model.rowCount(root), 2);

    // A persistent index follows the folder through the changes below and turns invalid once its
    // row is removed; a plain one must not be kept across them.
    QPersistentModelIndex a = model.index(install.cardsPath() + QStringLiteral("甲/"));
    // Loads 子, so that the rename has sub-folders to drop.
    names(a);
    ASSERT_EQ(model.rowCount(a), 1);
    model.renameFolder(a, QStringLiteral("丁"));
    EXPECT_EQ(FolderModel::folderName(a), QStringLiteral("丁"));
    EXPECT_EQ(FolderModel::folderFromIndex(a), install.cardsPath() + QStringLiteral("丁/"));
    // One signal for the rename, with the old path first and the new one second, both ending in a
    // slash.
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0][0].toString(), install.cardsPath() + QStringLiteral("甲/"));
    EXPECT_EQ(moved[0][1].toString(), install.cardsPath() + QStringLiteral("丁/"));
    // Its sub-folders are read again from the new path.
    EXPECT_EQ(model.rowCount(a), 0);
    EXPECT_TRUE(model.hasChildren(a));
    EXPECT_EQ(names(a), QStringList { QStringLiteral("子") });
    EXPECT_EQ(
        FolderModel::folderFromIndex(model.index(0, 0, a)), install.cardsPath() + QStringLiteral("丁/子/"));
    // A refused rename leaves the folder under the name it had.
    EXPECT_THROW(model.renameFolder(a, QStringLiteral("a|b")), FileError);
    EXPECT_EQ(FolderModel::folderName(a), QStringLiteral("丁"));

    // Counted from here, because dropping the loaded sub-folder at the rename may already have
    // added to it.
    const int before = removed.size();
    // Deletes the directory with what is in it: 丁 still holds 子.
    model.deleteFolder(a);
    EXPECT_EQ(removed.size(), before + 1);
    EXPECT_FALSE(a.isValid());
    EXPECT_FALSE(QDir(install.cardsPath() + QStringLiteral("丁")).exists());
    EXPECT_EQ(names(root), QStringList { QStringLiteral("乙") });
}

TEST_F(FolderModelTest, MovesAFolderButNeverIntoItself)
{
    install.makeFolder(QStringLiteral("甲/子"));
    install.makeFolder(QStringLiteral("乙"));
    install.makeFolder(QStringLiteral("丙/孙"));
    open();
    names(model.rootIndex());
    const QModelIndex a = model.index(install.cardsPath() + QStringLiteral("甲/"));
    // Looking up the child also reads 甲, so finding it unloaded after the move shows that its rows
    // were dropped.
    const QModelIndex child = model.index(install.cardsPath() + QStringLiteral("甲/子/"));
    const QModelIndex b = model.index(install.cardsPath() + QStringLiteral("乙/"));
    // A folder cannot go into itself or into one below it, and the root cannot be moved at all.
    EXPECT_FALSE(FolderModel::canMoveInto(a, a));
    EXPECT_FALSE(FolderModel::canMoveInto(a, child));
    EXPECT_FALSE(FolderModel::canMoveInto(model.rootIndex(), b));
    EXPECT_TRUE(FolderModel::canMoveInto(a, b));

    // Into a folder whose sub-folders are read: the node moves under it, unread.
    names(b);
    QSignalSpy moved(&model, &FolderModel::folderMoved);
    const QModelIndex there = model.moveFolder(a, b);
    ASSERT_TRUE(there.isValid());
    // 乙 is looked up again because taking 甲 out of the root may have shifted its row, which a
    // plain index does not follow.
    EXPECT_EQ(there.parent(), model.index(install.cardsPath() + QStringLiteral("乙/")));
    EXPECT_EQ(FolderModel::folderFromIndex(there), install.cardsPath() + QStringLiteral("乙/甲/"));
    EXPECT_TRUE(model.hasChildren(there));
    EXPECT_FALSE(model.isLoaded(there));
    EXPECT_EQ(moved.size(), 1);
    EXPECT_TRUE(QDir(install.cardsPath() + QStringLiteral("乙/甲/子")).exists());

    // Into an unread folder: the node goes; reading the target brings it in.
    const QModelIndex c = model.index(install.cardsPath() + QStringLiteral("丙/"));
    // The invalid index does not mean failure here: 丙 is unread, so there is no row to point to
    // yet. Reading it then gives 孙 and 乙, two rows.
    EXPECT_FALSE(model.moveFolder(model.index(install.cardsPath() + QStringLiteral("乙/")), c).isValid());
    EXPECT_TRUE(names(c).contains(QStringLiteral("乙")));
    EXPECT_EQ(model.rowCount(c), 2);
}

TEST_F(FolderModelTest, AFolderThatCannotBeReadKeepsItsErrorForTheView)
{
    install.makeFolder(QStringLiteral("远方/更远"));
    open();
    names(model.rootIndex());
    const QModelIndex far = model.index(install.cardsPath() + QStringLiteral("远方/"));
    // Removed behind the model's back, after the root's level was read, so the node is still there
    // while its directory is not.
    ASSERT_TRUE(QDir(install.cardsPath() + QStringLiteral("远方")).removeRecursively());
    // The failure does not throw; the model keeps its message until the view asks for it.
    model.fetchMore(far);
    EXPECT_FALSE(model.canFetchMore(far)) << "no second try while laying out";
    // Taking the message also lifts the block on reading. Until then canFetchMore stays false, or
    // a view would try the same folder again and again.
    EXPECT_FALSE(model.takeLoadError(far).isEmpty());
    EXPECT_TRUE(model.takeLoadError(far).isEmpty()) << "taken once";
    EXPECT_TRUE(model.canFetchMore(far)) << "tried again at the next expansion";
}

} // namespace
