/*
 * Checks the operations above a single card folder: path helpers, creating, renaming, moving and
 * deleting folders, listing the tree, moving cards between folders, and turning old loose card
 * files into folders. The tests act on real directories below the cards path of a test
 * installation and read the results back through CardFolder. A card move writes the target before
 * it frees the source, so the failure tests look for a card left in both folders and never for one
 * in neither. convertOldCardFiles() gets its input as hand-made files and reports what it could
 * not convert plainly as notices.
 */
#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolders.h"
#include "store/folderwalk.h"
#include "store/oldlayout.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The store is opened on the installation's path and cards is taken from the store, so the three
// members must stay in this order.
class FoldersTest : public ::testing::Test
{
protected:
    test::TempInstall install;
    CardStore store { install.appPath() };
    QString cards = store.cardsPath();

    // Disarms the write steps, since an armed failure lives outside the fixture and would
    // otherwise hit the next test that writes a card.
    void TearDown() override
    {
        for (WriteStep s : { WriteStep::Record, WriteStep::RecordSync, WriteStep::Slot, WriteStep::SlotSync })
            failWriteStep(s, 0);
    }

    // Opening with WriteOnly truncates, so the file holds exactly the given bytes, or none by
    // default. A failed ASSERT leaves only this helper and not the test that called it.
    void touch(const QString& path, const QByteArray& bytes = {})
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns the number the card was given. Tests that name 1 or 2 directly rely on the lowest
    // free number being taken.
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
    // The flag decides whether the separator stays at the end of the parent part.
    EXPECT_EQ(parentPart(QStringLiteral("/a/b"), true), QStringLiteral("/a/"));
    EXPECT_EQ(parentPart(QStringLiteral("/a/b"), false), QStringLiteral("/a"));
    EXPECT_EQ(lastPart(QStringLiteral("/a/b")), QStringLiteral("b"));
    EXPECT_EQ(parentPart(QStringLiteral("ab"), true), QString());
    EXPECT_EQ(lastPart(QStringLiteral("ab")), QStringLiteral("ab"));
    // Nothing follows the last slash, so a folder path that ends in one has an empty last part.
    EXPECT_EQ(lastPart(QStringLiteral("/a/")), QString());
    EXPECT_EQ(stripSlash(QStringLiteral("  /a/b/  ")), QStringLiteral("/a/b"));
    // Only one slash is taken off: of the two at the end, one remains.
    EXPECT_EQ(stripSlash(QStringLiteral("/a/b//")), QStringLiteral("/a/b/"));
    EXPECT_FALSE(isFolder(QString()));
    EXPECT_FALSE(isFolder(QStringLiteral("   ")));
    // The root and the closing slash are dropped and the levels are joined by backslashes, so the
    // relation of the root itself is empty.
    EXPECT_EQ(relationPath(QStringLiteral("/x/Cards/"), QStringLiteral("/x/Cards/朋友/同学/")),
        QStringLiteral("朋友\\同学"));
    EXPECT_EQ(relationPath(QStringLiteral("/x/Cards/"), QStringLiteral("/x/Cards/")), QString());
    EXPECT_EQ(
        relationPath(QStringLiteral("/x/Cards/"), QStringLiteral("/x/Cards/ 旧友/")), QStringLiteral("旧友"));
    QString f;
    // The way back from a relation: backslashes become slashes and the result ends in one, as
    // folder paths do in these tests.
    EXPECT_TRUE(folderFromRelation(QStringLiteral("/x/Cards/"), QStringLiteral("朋友\\同学"), &f));
    EXPECT_EQ(f, QStringLiteral("/x/Cards/朋友/同学/"));
    // A relation that climbs out of the root is refused, so a stored one cannot lead to a folder
    // outside the cards directory.
    EXPECT_FALSE(folderFromRelation(QStringLiteral("/x/Cards/"), QStringLiteral("../etc"), &f));
}

TEST_F(FoldersTest, CreateFolderIgnoresEmptyAndExistingNames)
{
    createFolder(cards, QStringLiteral("朋友"));
    EXPECT_TRUE(isFolder(cards + QStringLiteral("朋友/")));
    const QString card = cards + QStringLiteral("朋友/");
    // The card is there to show that creating the folder a second time neither empties nor
    // replaces it.
    addCard(card, QStringLiteral("张三"));
    EXPECT_NO_THROW(createFolder(cards, QStringLiteral("朋友")));
    EXPECT_EQ(CardFolder(card).usedRecords().size(), 1);
    EXPECT_NO_THROW(createFolder(cards, QString()));
}

TEST_F(FoldersTest, FolderNamesThatCannotBeFoldersAreRefused)
{
    // Covers both separators, the wildcards and other reserved characters, the two dot names, a
    // leading dot and a control character. Each must give the same message.
    for (const char* name :
        { "a/b", "a\\b", "a*", "a?", "a\"", "a:b", "<a>", "a|b", ".", "..", ".hidden", "a\tb" }) {
        SCOPED_TRACE(name);
        try {
            createFolder(cards, QString::fromUtf8(name));
            FAIL() << "accepted";
        } catch (const FileError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("文件名、目录名或卷标语法不正确。"));
        }
    }
    // Hidden entries are included in the listing, or a folder made for ".hidden" would escape this
    // check.
    EXPECT_EQ(QDir(cards).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_EQ(folderNameRule(), QStringLiteral("名称不能包含 /\\*?\":<>|"));
}

TEST_F(FoldersTest, RenameKeepsCardsAndSubfolders)
{
    const QString a = install.makeFolder(QStringLiteral("同学"));
    install.makeFolder(QStringLiteral("同学/大学"));
    addCard(a, QStringLiteral("张三"));
    // The new path is returned with its closing slash and replaces the old one. Cards and
    // subfolders are then looked up below it.
    const QString b = renameFolder(a, QStringLiteral("老同学"));
    EXPECT_EQ(b, cards + QStringLiteral("老同学/"));
    EXPECT_FALSE(isFolder(a));
    EXPECT_TRUE(isFolder(b + QStringLiteral("大学/")));
    EXPECT_EQ(CardFolder(b).read(1).text(Field::Name), QStringLiteral("张三"));
}

TEST_F(FoldersTest, RenameOntoAnExistingFolderChangesNothing)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    // b is left empty on purpose or not, but it matters: a plain POSIX rename would replace an
    // empty directory without an error, so the refusal has to come from a check.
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
    // The link lies inside the tree to be deleted and points out of it. Deletion must remove the
    // link itself and leave the folder behind it alone.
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
    // A folder counts as being inside itself, so the check also covers a folder dropped onto
    // itself.
    EXPECT_TRUE(isInsideFolder(a, a));
    // Comparing the bare strings would call "ab/" a part of "a", since it begins with the same
    // letter. The match has to end at a separator.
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
    // b now has only number 2 in use, so the moved card must take 1 instead of being added at the
    // end as 3.
    CardFolder(b).free(1);
    EXPECT_EQ(moveCard(two, a, b), 1);
    EXPECT_EQ(CardFolder(a).usedRecords(), QList<int> { 1 });
    EXPECT_EQ(CardFolder(b).read(1).text(Field::Name), QStringLiteral("two"));
    // Into its own folder: a new number when a lower one is free, else the next at the end.
    EXPECT_EQ(moveCard(1, a, a), 2);
    EXPECT_EQ(CardFolder(a).usedRecords(), QList<int> { 2 });
}

TEST_F(FoldersTest, MoveCardToAVanishedFolderKeepsTheCard)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    addCard(a, QStringLiteral("one"));
    // The target cannot be written, so the error has to come before the source is freed.
    EXPECT_THROW(moveCard(1, a, cards + QStringLiteral("gone/")), FileError);
    EXPECT_EQ(CardFolder(a).usedRecords(), QList<int> { 1 });
}

TEST_F(FoldersTest, WalkListsChildrenTogetherThenEachSubtree)
{
    // The folders are made out of alphabetical order, so the order expected below has to come from
    // the walk.
    for (const char* p : { "B/B1", "A/A2", "A/A1", ".hidden/x" })
        install.makeFolder(QString::fromUtf8(p));
    // Following this link would list A's subfolders a second time under B.
    QFile::link(stripSlash(cards + QStringLiteral("A")), cards + QStringLiteral("B/loop"));
    int visits = 0;
    const QStringList walked = walkCardFolders(cards, [&] { ++visits; });
    QStringList rel;
    for (const QString& w : walked)
        rel << relationPath(cards, w);
    // A and B come first as siblings, then the children of A, then those of B. Neither the hidden
    // folder nor the link appears.
    EXPECT_EQ(rel,
        (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A\\A1"),
            QStringLiteral("A\\A2"), QStringLiteral("B\\B1") }));
    // One more than the five folders listed, which leaves one visit for the cards directory
    // itself.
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
    // A missing folder throws, so it cannot be taken for one without subfolders.
    EXPECT_THROW(loadSubfolders(cards + QStringLiteral("gone/")), FileError);
}

TEST_F(FoldersTest, OldLayoutIsConvertedIntoFolders)
{
    touch(cards + QStringLiteral("Friends.crd"), QByteArray(6145, 'x'));
    // A single slot byte, which the store reads as record 1 in use.
    touch(cards + QStringLiteral("Friends.spc"), QByteArray("\xff"));
    convertOldCardFiles(cards);
    EXPECT_FALSE(QFile::exists(cards + QStringLiteral("Friends.crd")));
    EXPECT_FALSE(QFile::exists(cards + QStringLiteral("Friends.spc")));
    EXPECT_TRUE(QFile::exists(cards + QStringLiteral("Friends/card.crd")));
    EXPECT_TRUE(QFile::exists(cards + QStringLiteral("Friends/card.spc")));
    // The store reads the converted files under its own spelling.
    EXPECT_EQ(CardFolder(cards + QStringLiteral("Friends/")).usedRecords(), QList<int> { 1 });
}

// One pair that cannot be converted as it is no longer leaves every later pair
// loose: the root folder's own card.crd, a hidden pair and a name a folder
// holds already come first in the listing here.
TEST_F(FoldersTest, ConversionGoesOnPastAPairItCannotConvertAsItIs)
{
    // An empty folder already has the name of one pair. That pair must go to "Friends (2)", and
    // this folder must stay empty.
    install.makeFolder(QStringLiteral("Friends"));
    for (const char* name : { ".hidden", "Friends", "Work", "zzz" }) {
        // Four complete pairs of the same content, so after conversion each folder can be checked
        // for the same single card.
        touch(cards + QString::fromUtf8(name) + QStringLiteral(".crd"), QByteArray(6145, 'x'));
        touch(cards + QString::fromUtf8(name) + QStringLiteral(".spc"), QByteArray("\xff"));
    }
    // A record file with the folder's own file name is not an old pair. It stays where it is and
    // is not mentioned in the notices.
    touch(cards + QStringLiteral("card.crd"));
    const QStringList notices = convertOldCardFiles(cards);
    for (const char* folder : { "Friends (2)", "Work", "zzz" }) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(CardFolder(cards + QString::fromUtf8(folder) + u'/').usedRecords(), QList<int> { 1 });
    }
    EXPECT_TRUE(QDir(cards + QStringLiteral("Friends")).isEmpty());
    EXPECT_TRUE(QFile::exists(cards + QStringLiteral(".hidden.crd")));
    EXPECT_TRUE(QFile::exists(cards + QStringLiteral("card.crd")));
    EXPECT_FALSE(QFile::exists(cards + QStringLiteral("Work.crd")));
    // The notices are joined so that the checks depend neither on their order nor on which of them
    // holds a text.
    const QString text = notices.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral(".hidden.crd"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("“Friends (2)”"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("card.crd"))) << text.toStdString();
}

TEST_F(FoldersTest, AMoveThatCannotFreeItsSourceSaysSoAndItsRetryMakesNoThirdCopy)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString b = install.makeFolder(QStringLiteral("b"));
    addCard(a, QStringLiteral("one"));
    // The target's slot byte is flushed; the source's is not.
    failWriteStep(WriteStep::SlotSync, EIO, 1);
    try {
        moveCard(1, a, b);
        ADD_FAILURE() << "the move should fail";
    } catch (const MoveIncomplete& e) {
        // A separate exception type tells the caller that the copy already stands in the target,
        // so a plain second attempt would add another.
        EXPECT_EQ(e.description(),
            QStringLiteral(
                "已复制到目标名片夹，但未能从原名片夹删除：由于 I/O 设备错误，无法运行此项请求。"));
    }
    failWriteStep(WriteStep::SlotSync, 0);
    EXPECT_EQ(CardFolder(b).usedRecords(), QList<int> { 1 });
    MoveOptions retry;
    // With reuseSame the retry finds the equal card under number 1 in b and uses it. Only the
    // freeing of the source is left to do.
    retry.reuseSame = true;
    EXPECT_EQ(moveCard(1, a, b, retry), 1);
    EXPECT_TRUE(CardFolder(a).usedRecords().isEmpty());
    EXPECT_EQ(CardFolder(b).usedRecords(), QList<int> { 1 });
}

TEST_F(FoldersTest, AMoveOfACardChangedSinceItWasListedIsRefused)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString b = install.makeFolder(QStringLiteral("b"));
    addCard(a, QStringLiteral("李四"));
    // The new card takes the freed number 1, so the number a list still shows now belongs to
    // someone else. Only the name passed along reveals it.
    CardFolder(a).free(1);
    addCard(a, QStringLiteral("新人"));
    EXPECT_THROW(moveCard(1, a, b, { QStringLiteral("李四") }), CardChanged);
    EXPECT_EQ(CardFolder(a).usedRecords(), QList<int> { 1 });
    EXPECT_TRUE(CardFolder(b).usedRecords().isEmpty());
    CardFolder(a).free(1);
    // No name is given this time, yet moving a freed number must throw as well, or an unused
    // record would be copied as a card.
    EXPECT_THROW(moveCard(1, a, b), CardChanged);
    EXPECT_TRUE(CardFolder(b).usedRecords().isEmpty());
}

TEST_F(FoldersTest, NamesDifferingOnlyInLetterCaseAreTheExistingFolder)
{
    install.makeFolder(QStringLiteral("Friends"));
    const QString work = install.makeFolder(QStringLiteral("Work"));
    createFolder(cards, QStringLiteral("friends"));
    // On a file system that tells letter case apart both folders could exist, so the comparison
    // has to be made by the code.
    EXPECT_FALSE(QFileInfo::exists(cards + QStringLiteral("friends")));
    EXPECT_THROW(renameFolder(work, QStringLiteral("FRIENDS")), FileError);
    EXPECT_TRUE(isFolder(work));
    // Its own name in other letters is a rename.
    EXPECT_EQ(renameFolder(work, QStringLiteral("work")), cards + QStringLiteral("work/"));
    const QString inner = install.makeFolder(QStringLiteral("Work2/friends"));
    // The same rule applies to a move: "friends" may not arrive beside "Friends", and the folder
    // must still be in its old place after the refusal.
    EXPECT_THROW(moveFolder(inner, cards), FileError);
    EXPECT_TRUE(isFolder(inner));
}

TEST_F(FoldersTest, NamesWithSurroundingSpacesAreRefusedAtCreation)
{
    for (const char* name : { " a", "a ", "  " }) {
        SCOPED_TRACE(name);
        // A name of spaces alone throws, unlike the empty name, which createFolder() ignores.
        EXPECT_THROW(createFolder(cards, QString::fromUtf8(name)), FileError);
    }
    const QString f = install.makeFolder(QStringLiteral("b"));
    EXPECT_THROW(renameFolder(f, QStringLiteral("b ")), FileError);
}

TEST_F(FoldersTest, DeletingHidesTheFolderFirstAndTheNextStartRemovesWhatIsLeft)
{
    const QString f = install.makeFolder(QStringLiteral("a/b"));
    addCard(f, QStringLiteral("x"));
    EXPECT_TRUE(deleteFolder(cards + QStringLiteral("a/")));
    EXPECT_FALSE(isFolder(cards + QStringLiteral("a/")));
    // What a kill in the middle of deleting leaves.
    install.makeFolder(QStringLiteral(".deleted-1-c/d"));
    // The remains of a deletion have a name with a leading dot, so the walk does not show them as
    // a folder in the meantime.
    EXPECT_TRUE(walkCardFolders(cards).isEmpty());
    convertOldCardFiles(cards);
    EXPECT_TRUE(QDir(cards).isEmpty());
}

TEST_F(FoldersTest, ALoneOldCardFileGetsASlotMapFromItsNamedRecords)
{
    CardRecord named, empty;
    named.setText(Field::Name, QStringLiteral("张三"));
    CardRecord english;
    english.setText(Field::EnglishName, QStringLiteral("Tom"));
    // Three records back to back: one with a name, one empty and one with only an English name.
    // Without a slot map, their contents decide which numbers are in use.
    touch(cards + QStringLiteral("Old.crd"),
        QByteArray(named.bytes().data(), RecordSize) + QByteArray(empty.bytes().data(), RecordSize)
            + QByteArray(english.bytes().data(), RecordSize));
    const QStringList notices = convertOldCardFiles(cards);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("Old.crd"))) << notices[0].toStdString();
    // Record 3 counts although only its English name is set, while the empty record 2 stays free.
    EXPECT_EQ(CardFolder(cards + QStringLiteral("Old/")).usedRecords(), (QList<int> { 1, 3 }));
    // The next card goes into the empty record, not over 张三.
    EXPECT_EQ(addCard(cards + QStringLiteral("Old/"), QStringLiteral("李四")), 2);
}

TEST_F(FoldersTest, ConversionChecksBothFilesBeforeMovingAny)
{
    QTemporaryDir outside;
    touch(outside.path() + QStringLiteral("/x.crd"));
    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    // In each case one half of the pair is not a regular file. Moving the other half first would
    // tear the pair apart, so both must be looked at beforehand.
    const Case cases[] = {
        { "the record file a link",
            [&] {
                QFile::link(outside.path() + QStringLiteral("/x.crd"), cards + QStringLiteral("Old.crd"));
                touch(cards + QStringLiteral("Old.spc"), "\xff");
            } },
        { "the slot map a directory",
            [&] {
                touch(cards + QStringLiteral("Old.crd"));
                QDir().mkpath(cards + QStringLiteral("Old.spc"));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(cards).removeRecursively();
        QDir().mkpath(cards);
        c.make();
        convertOldCardFiles(cards);
        // exists() follows links and would report a link by its target, so the link itself is
        // asked about first.
        EXPECT_TRUE(QFileInfo(cards + QStringLiteral("Old.crd")).isSymLink()
            || QFileInfo::exists(cards + QStringLiteral("Old.crd")));
        EXPECT_FALSE(QFileInfo::exists(cards + QStringLiteral("Old")));
    }
    // A folder of that name in other letters: the pair gets a free name.
    QDir(cards).removeRecursively();
    QDir().mkpath(cards);
    touch(cards + QStringLiteral("Old.crd"));
    touch(cards + QStringLiteral("Old.spc"), "\xff");
    // "OLD" counts as the same name as "Old", so the pair ends up in "Old (2)".
    QDir().mkpath(cards + QStringLiteral("OLD"));
    convertOldCardFiles(cards);
    EXPECT_FALSE(QFileInfo::exists(cards + QStringLiteral("Old.crd")));
    EXPECT_TRUE(QFileInfo::exists(cards + QStringLiteral("Old (2)/card.spc")));
}

TEST_F(FoldersTest, AnInterruptedConversionIsFinished)
{
    // Killed between moving the record file and the slot map.
    install.makeFolder(QStringLiteral(".convert-Old"));
    // The record file already waits in the working folder while the slot map below still has its
    // old name. The next run has to bring the two together under "Old".
    touch(cards + QStringLiteral(".convert-Old/card.crd"), QByteArray(RecordSize, ' '));
    touch(cards + QStringLiteral("Old.spc"), "\xff");
    convertOldCardFiles(cards);
    EXPECT_FALSE(QFileInfo::exists(cards + QStringLiteral("Old.spc")));
    EXPECT_EQ(CardFolder(cards + QStringLiteral("Old/")).usedRecords(), QList<int> { 1 });
}

TEST_F(FoldersTest, CodePageNamesBecomeTheirUtf8Form)
{
    // The names below are raw bytes that are not UTF-8, so the folders are made with system calls
    // on an encoded base path instead of through QString.
    const QByteArray base = QFile::encodeName(cards);
    // 朋友 and 同事 in code page 936 (同学 would read as UTF-8 too, and stay), a folder within a folder, and
    // an old card file.
    ASSERT_EQ(::mkdir((base + "\xc5\xf3\xd3\xd1").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((base + "\xc5\xf3\xd3\xd1/\xcd\xac\xca\xc2").constData(), 0755), 0);
    const int spc
        = ::open((base + "\xc5\xf3\xd3\xd1/\xcd\xac\xca\xc2/card.Spc").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(spc, 0);
    // One slot byte marks record 1 as used, which is enough to recognise the folder after its
    // names have changed.
    ASSERT_EQ(::write(spc, "\xff", 1), 1);
    ::close(spc);
    ASSERT_EQ(::mkdir((base + "\xff\xfe").constData(), 0755), 0);
    const QStringList notices = convertOldCardFiles(cards);
    // Both levels must have been renamed, the inner folder as well as the outer one, for this path
    // to exist.
    EXPECT_EQ(CardFolder(cards + QStringLiteral("朋友/同事/")).usedRecords(), QList<int> { 1 });
    // A name that is neither is listed, with a notice.
    ASSERT_EQ(notices.size(), 1);
    // The bytes that cannot be read as a name are shown in escaped form, so the user can still
    // tell which folder is meant.
    EXPECT_TRUE(notices[0].contains(QStringLiteral("\\xff\\xfe"))) << notices[0].toStdString();
    QStringList problems;
    // The three are 朋友, the folder within it and the one with the unreadable name, which also
    // accounts for the single problem.
    EXPECT_EQ(walkCardFolders(cards, {}, &problems).size(), 3);
    EXPECT_EQ(problems.size(), 1);
    ::rmdir((base + "\xff\xfe").constData());
}

// A batch move: the cards take the target's lowest free numbers in the order
// given, leave the source, and a card changed since it was listed stays.
TEST_F(FoldersTest, ABatchMoveTakesTheListedCardsAndLeavesTheChangedOnes)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString b = install.makeFolder(QStringLiteral("b"));
    for (const char* n : { "一", "二", "三", "四" })
        addCard(a, QString::fromUtf8(n));
    addCard(b, QStringLiteral("b1"));
    addCard(b, QStringLiteral("b2"));
    CardFolder(b).free(1);
    // 4 goes to the free number 1 and 2 goes to 3, because b2 holds 2. Number 3 is listed under
    // another name and stays, and the second mention of 4 is ignored.
    const BatchMove done = moveCards(a, b,
        { { 4, QStringLiteral("四") }, { 2, QStringLiteral("二") }, { 3, QStringLiteral("别人") },
            { 4, QStringLiteral("四") } });
    EXPECT_EQ(done.moved, (QList<int> { 4, 2 }));
    EXPECT_EQ(done.numbers, (QList<int> { 1, 3 }));
    EXPECT_EQ(done.changed, QList<int> { 3 });
    EXPECT_EQ(CardFolder(a).usedRecords(), (QList<int> { 1, 3 }));
    EXPECT_EQ(CardFolder(b).usedRecords(), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(CardFolder(b).read(1).text(Field::Name), QStringLiteral("四"));
    EXPECT_EQ(CardFolder(b).read(3).text(Field::Name), QStringLiteral("二"));

    // Into their own folder: new numbers, each card once.
    const BatchMove again = moveCards(a, a, { { 1, QStringLiteral("一") }, { 3, QStringLiteral("三") } });
    EXPECT_EQ(again.numbers, (QList<int> { 2, 4 }));
    EXPECT_EQ(CardFolder(a).usedRecords(), (QList<int> { 2, 4 }));
}

// Stopped while writing, or failing at any step of the target: no card moved.
// Failing to free the source: every card in both folders, none lost.
TEST_F(FoldersTest, ABatchMoveIsWholeOrAbsent)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString b = install.makeFolder(QStringLiteral("b"));
    addCard(a, QStringLiteral("one"));
    addCard(a, QStringLiteral("two"));
    const QList<ListedCard> both { { 1, QStringLiteral("one") }, { 2, QStringLiteral("two") } };
    // A progress callback that returns false stops the batch. That comes out as its own exception
    // type, and neither folder may have changed.
    EXPECT_THROW(moveCards(a, b, both, [](qsizetype) { return false; }), WriteCancelled);
    EXPECT_EQ(CardFolder(a).usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_TRUE(CardFolder(b).usedRecords().isEmpty());

    for (WriteStep step :
        { WriteStep::Record, WriteStep::RecordSync, WriteStep::Slot, WriteStep::SlotSync }) {
        SCOPED_TRACE(int(step));
        // Without a pass count the first occurrence fails, and that one belongs to the target
        // because it is written first.
        failWriteStep(step, EIO);
        EXPECT_THROW(moveCards(a, b, both), FileError);
        failWriteStep(step, 0);
        EXPECT_EQ(CardFolder(a).usedRecords(), (QList<int> { 1, 2 }));
        // Even a failure at the last step, the flush of the slots, must leave no card showing in
        // the target.
        EXPECT_TRUE(CardFolder(b).usedRecords().isEmpty());
    }

    // The target's slots are flushed; the source's are not.
    failWriteStep(WriteStep::SlotSync, EIO, 1);
    // The copies in b are complete by now, so the result differs from the loop above: the cards
    // stand in both folders, and the exception says that only the freeing failed.
    EXPECT_THROW(moveCards(a, b, both), MoveIncomplete);
    failWriteStep(WriteStep::SlotSync, 0);
    EXPECT_EQ(CardFolder(a).usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(CardFolder(b).usedRecords(), (QList<int> { 1, 2 }));
}
