#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolders.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class FoldersTest : public ::testing::Test
{
protected:
    test::TempInstall install;
    CardStore store{install.appPath()};
    QString cards = store.cardsPath();

    void touch(const QString& path, const QByteArray& bytes = {})
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    int addCard(const QString& folder, const QString& name)
    {
        CardRecord card;
        card.setText(Field::Name, name);
        return CardFolder(folder).add(card);
    }
};

} // namespace

TEST(Paths, PartsAndSlashes)
{
    EXPECT_EQ(parentPart(QStringLiteral("/a/b"), true), QStringLiteral("/a/"));
    EXPECT_EQ(parentPart(QStringLiteral("/a/b"), false), QStringLiteral("/a"));
    EXPECT_EQ(lastPart(QStringLiteral("/a/b")), QStringLiteral("b"));
    EXPECT_EQ(parentPart(QStringLiteral("ab"), true), QString());
    EXPECT_EQ(lastPart(QStringLiteral("ab")), QStringLiteral("ab"));
    EXPECT_EQ(lastPart(QStringLiteral("/a/")), QString());
    EXPECT_EQ(stripSlash(QStringLiteral("  /a/b/  ")), QStringLiteral("/a/b"));
    EXPECT_EQ(stripSlash(QStringLiteral("/a/b//")), QStringLiteral("/a/b/"));
    EXPECT_FALSE(isFolder(QString()));
    EXPECT_FALSE(isFolder(QStringLiteral("   ")));
    EXPECT_EQ(relationPath(QStringLiteral("/x/Cards/"), QStringLiteral("/x/Cards/朋友/同学/")),
              QStringLiteral("朋友\\同学"));
    EXPECT_EQ(relationPath(QStringLiteral("/x/Cards/"), QStringLiteral("/x/Cards/")), QString());
    EXPECT_EQ(relationPath(QStringLiteral("/x/Cards/"), QStringLiteral("/x/Cards/ 旧友/")), QStringLiteral("旧友"));
    QString f;
    EXPECT_TRUE(folderFromRelation(QStringLiteral("/x/Cards/"), QStringLiteral("朋友\\同学"), &f));
    EXPECT_EQ(f, QStringLiteral("/x/Cards/朋友/同学/"));
    EXPECT_FALSE(folderFromRelation(QStringLiteral("/x/Cards/"), QStringLiteral("../etc"), &f));
}

TEST_F(FoldersTest, CreateFolderIgnoresEmptyAndExistingNames)
{
    createFolder(cards, QStringLiteral("朋友"));
    EXPECT_TRUE(isFolder(cards + QStringLiteral("朋友/")));
    const QString card = cards + QStringLiteral("朋友/");
    addCard(card, QStringLiteral("张三"));
    EXPECT_NO_THROW(createFolder(cards, QStringLiteral("朋友")));
    EXPECT_EQ(CardFolder(card).usedRecords().size(), 1);
    EXPECT_NO_THROW(createFolder(cards, QString()));
}

TEST_F(FoldersTest, FolderNamesThatCannotBeFoldersAreRefused)
{
    for (const char* name : {"a/b", "a\\b", "a*", "a?", "a\"", "a:b", "<a>", "a|b", ".", "..", ".hidden", "a\tb"}) {
        SCOPED_TRACE(name);
        try {
            createFolder(cards, QString::fromUtf8(name));
            FAIL() << "accepted";
        } catch (const FileError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("文件名、目录名或卷标语法不正确。"));
        }
    }
    EXPECT_EQ(QDir(cards).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_EQ(folderNameRule(), QStringLiteral("名称不能包含 /\\*?\":<>|"));
}

TEST_F(FoldersTest, RenameKeepsCardsAndSubfolders)
{
    const QString a = install.makeFolder(QStringLiteral("同学"));
    install.makeFolder(QStringLiteral("同学/大学"));
    addCard(a, QStringLiteral("张三"));
    const QString b = renameFolder(a, QStringLiteral("老同学"));
    EXPECT_EQ(b, cards + QStringLiteral("老同学/"));
    EXPECT_FALSE(isFolder(a));
    EXPECT_TRUE(isFolder(b + QStringLiteral("大学/")));
    EXPECT_EQ(CardFolder(b).read(1).text(Field::Name), QStringLiteral("张三"));
}

TEST_F(FoldersTest, RenameOntoAnExistingFolderChangesNothing)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString b = install.makeFolder(QStringLiteral("b"));
    addCard(a, QStringLiteral("A"));
    EXPECT_THROW(renameFolder(a, QStringLiteral("b")), FileError);
    EXPECT_EQ(CardFolder(a).usedRecords().size(), 1);
    EXPECT_TRUE(isFolder(b));
}

TEST_F(FoldersTest, DeleteRemovesTheWholeTreeButNeverFollowsLinks)
{
    const QString outside = install.appPath() + QStringLiteral("keep/");
    QDir().mkpath(outside);
    touch(outside + QStringLiteral("precious"));
    const QString a = install.makeFolder(QStringLiteral("a/b/c"));
    addCard(a, QStringLiteral("x"));
    QFile::link(stripSlash(outside), cards + QStringLiteral("a/b/link"));
    EXPECT_TRUE(deleteFolder(cards + QStringLiteral("a/")));
    EXPECT_FALSE(isFolder(cards + QStringLiteral("a/")));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("precious")));
}

TEST_F(FoldersTest, MoveFolderAndTheSubtreeCheck)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString b = install.makeFolder(QStringLiteral("b"));
    addCard(a, QStringLiteral("x"));
    EXPECT_TRUE(isInsideFolder(a, a + QStringLiteral("sub/")));
    EXPECT_TRUE(isInsideFolder(a, a));
    EXPECT_FALSE(isInsideFolder(cards + QStringLiteral("a"), cards + QStringLiteral("ab/")));
    const QString moved = moveFolder(a, b);
    EXPECT_EQ(moved, b + QStringLiteral("a/"));
    EXPECT_EQ(CardFolder(moved).usedRecords().size(), 1);
}

TEST_F(FoldersTest, MoveCardWritesTheTargetFirstAndTakesTheLowestNumber)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString b = install.makeFolder(QStringLiteral("b"));
    addCard(a, QStringLiteral("one"));
    const int two = addCard(a, QStringLiteral("two"));
    addCard(b, QStringLiteral("b1"));
    addCard(b, QStringLiteral("b2"));
    CardFolder(b).free(1);
    EXPECT_EQ(moveCard(two, a, b), 1);
    EXPECT_EQ(CardFolder(a).usedRecords(), QList<int>{1});
    EXPECT_EQ(CardFolder(b).read(1).text(Field::Name), QStringLiteral("two"));
    // Into its own folder: a new number when a lower one is free, else the next at the end.
    EXPECT_EQ(moveCard(1, a, a), 2);
    EXPECT_EQ(CardFolder(a).usedRecords(), QList<int>{2});
}

TEST_F(FoldersTest, MoveCardToAVanishedFolderKeepsTheCard)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    addCard(a, QStringLiteral("one"));
    EXPECT_THROW(moveCard(1, a, cards + QStringLiteral("gone/")), FileError);
    EXPECT_EQ(CardFolder(a).usedRecords(), QList<int>{1});
}

TEST_F(FoldersTest, WalkListsChildrenTogetherThenEachSubtree)
{
    for (const char* p : {"B/B1", "A/A2", "A/A1", ".hidden/x"})
        install.makeFolder(QString::fromUtf8(p));
    QFile::link(stripSlash(cards + QStringLiteral("A")), cards + QStringLiteral("B/loop"));
    int visits = 0;
    const QStringList walked = walkCardFolders(cards, [&] { ++visits; });
    QStringList rel;
    for (const QString& w : walked)
        rel << relationPath(cards, w);
    EXPECT_EQ(rel, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A\\A1"),
                                QStringLiteral("A\\A2"), QStringLiteral("B\\B1")}));
    EXPECT_EQ(visits, 6);
    EXPECT_EQ(walked.first(), cards + QStringLiteral("A"));
}

TEST_F(FoldersTest, WalkOfAnEmptyCardsDirectoryListsNothing)
{
    EXPECT_TRUE(walkCardFolders(cards).isEmpty());
}

TEST_F(FoldersTest, SubfoldersKnowWhetherTheyHaveChildren)
{
    install.makeFolder(QStringLiteral("朋友/同学"));
    install.makeFolder(QStringLiteral("家人"));
    const QList<SubFolder> subs = loadSubfolders(cards);
    ASSERT_EQ(subs.size(), 2);
    // Sorted by pinyin: 家 (jia) before 朋 (peng).
    EXPECT_EQ(subs[0].name, QStringLiteral("家人"));
    EXPECT_FALSE(subs[0].hasSubfolders);
    EXPECT_EQ(subs[1].path, cards + QStringLiteral("朋友/"));
    EXPECT_TRUE(subs[1].hasSubfolders);
    EXPECT_THROW(loadSubfolders(cards + QStringLiteral("gone/")), FileError);
}

TEST_F(FoldersTest, OldLayoutIsConvertedIntoFolders)
{
    touch(cards + QStringLiteral("Friends.crd"), QByteArray(6145, 'x'));
    touch(cards + QStringLiteral("Friends.spc"), QByteArray("\xff"));
    convertOldCardFiles(cards);
    EXPECT_FALSE(QFile::exists(cards + QStringLiteral("Friends.crd")));
    EXPECT_FALSE(QFile::exists(cards + QStringLiteral("Friends.spc")));
    EXPECT_TRUE(QFile::exists(cards + QStringLiteral("Friends/card.crd")));
    EXPECT_TRUE(QFile::exists(cards + QStringLiteral("Friends/card.spc")));
    // The store reads the converted files under its own spelling.
    EXPECT_EQ(CardFolder(cards + QStringLiteral("Friends/")).usedRecords(), QList<int>{1});
}

TEST_F(FoldersTest, ConversionStopsSilentlyAtAnExistingFolder)
{
    install.makeFolder(QStringLiteral("Friends"));
    touch(cards + QStringLiteral("Friends.crd"));
    touch(cards + QStringLiteral("Friends.spc"));
    touch(cards + QStringLiteral("Work.crd"));
    touch(cards + QStringLiteral("Work.spc"));
    convertOldCardFiles(cards);
    EXPECT_TRUE(QFile::exists(cards + QStringLiteral("Friends.crd")));
    EXPECT_TRUE(QFile::exists(cards + QStringLiteral("Work.crd")));
}

TEST_F(FoldersTest, ConversionStopsAtCardCrd)
{
    touch(cards + QStringLiteral("card.crd"));
    touch(cards + QStringLiteral("zzz.crd"));
    touch(cards + QStringLiteral("zzz.spc"));
    convertOldCardFiles(cards);
    EXPECT_TRUE(QFile::exists(cards + QStringLiteral("zzz.crd")));
    EXPECT_FALSE(isFolder(cards + QStringLiteral("zzz/")));
}
