/*
 * Follows the UIDs that are kept for cards outside the card files. A UID is looked up by folder
 * and record together with the card itself, made on request by uid() and written by save(). The
 * tests edit, move, rename, delete and restore cards, then mostly ask a new CardUids object, so
 * that the answer comes from what was saved. Two rules run through them: a UID goes where its card
 * goes, and another card in the same record does not inherit it.
 */
#include "editor/cardsaving.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/carduids.h"
#include "tests/support/slotmap.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

CardRecord named(const QString& name)
{
    CardRecord card;
    card.setText(Field::Name, name);
    return card;
}

// Gives each test its own UID directory and two card folders. The directory is a static setting of
// CardUids, so SetUp must point it into the temporary directory before a UID is made, and TearDown
// must put it back for later tests.
class CardUidsTest : public ::testing::Test
{
protected:
    QTemporaryDir uidDir;
    test::TempInstall install;
    CardStore store { install.appPath() };
    QString a = install.makeFolder(QStringLiteral("朋友"));
    QString b = install.makeFolder(QStringLiteral("同事"));

    void SetUp() override { CardUids::setDirectory(uidDir.path() + QStringLiteral("/velmora/uids")); }
    void TearDown() override { CardUids::resetDirectory(); }

    // The UID the card of the record has now, made and kept when it has none.
    QString uidOf(const QString& folder, int record)
    {
        const CardRecord card = CardFolder(folder).read(record);
        CardUids uids(folder);
        const QString uid = uids.uid(record, card);
        // knownUid loads a new CardUids, so it sees just what was saved here.
        uids.save();
        return uid;
    }
    QString knownUid(const QString& folder, int record)
    {
        return CardUids(folder).find(record, CardFolder(folder).read(record));
    }
};

} // namespace

TEST_F(CardUidsTest, AUidIsKeptAndEveryCardHasItsOwn)
{
    const int one = CardFolder(a).add(named(QStringLiteral("宋雨薇")));
    const int two = CardFolder(a).add(named(QStringLiteral("欧阳娜娜")));
    const QString first = uidOf(a, one);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(uidOf(a, one), first);
    EXPECT_EQ(knownUid(a, one), first);
    EXPECT_NE(uidOf(a, two), first);
    EXPECT_TRUE(knownUid(b, 1).isEmpty());
}

TEST_F(CardUidsTest, TheUidFollowsItsCardThroughEditsAndMoves)
{
    // Takes number 1, which leaves 2 for the card under test and gives a lower number to free
    // later.
    CardFolder(a).add(named(QStringLiteral("甲")));
    const int card = CardFolder(a).add(named(QStringLiteral("朴树")));
    const QString uid = uidOf(a, card);

    // Edited in place, with a new name.
    int at = storeCard(named(QStringLiteral("覃海洋")), a, CardRef { a, card }, QStringLiteral("朴树"));
    EXPECT_EQ(knownUid(a, at), uid);
    // Edited while a lower number is free: it is stored under that number.
    CardFolder(a).free(1);
    at = storeCard(named(QStringLiteral("覃海洋")), a, CardRef { a, at }, QStringLiteral("覃海洋"));
    // Allocation takes the lowest free number, so the edit moves the card from 2 to 1 and its UID
    // has to change records too.
    ASSERT_EQ(at, 1);
    EXPECT_EQ(knownUid(a, at), uid);
    // Edited into another folder, then moved back.
    at = storeCard(named(QStringLiteral("覃海洋")), b, CardRef { a, at }, QStringLiteral("覃海洋"));
    EXPECT_EQ(knownUid(b, at), uid);
    // The number returned belongs to the target folder, so "at" has to be taken anew after each
    // move; the old number means nothing there.
    at = moveCard(at, b, a);
    EXPECT_EQ(knownUid(a, at), uid);
    // Moved with others as one batch.
    const int other = CardFolder(a).add(named(QStringLiteral("乙")));
    const QString otherUid = uidOf(a, other);
    const BatchMove batch
        = moveCards(a, b, { { at, QStringLiteral("覃海洋") }, { other, QStringLiteral("乙") } },
            [](qsizetype) { return true; });
    ASSERT_EQ(batch.numbers.size(), 2);
    EXPECT_EQ(knownUid(b, batch.numbers[0]), uid);
    EXPECT_EQ(knownUid(b, batch.numbers[1]), otherUid);
    at = moveCard(batch.numbers[0], b, a);
    // Rewritten in place by a command (the pinyin filled in).
    CardRecord filled = named(QStringLiteral("覃海洋"));
    filled.setText(Field::NamePinyin, QStringLiteral("qin hai yang"));
    ASSERT_EQ(CardFolder(a).add(filled, at, QStringLiteral("覃海洋")), at);
    EXPECT_EQ(knownUid(a, at), uid);
}

TEST_F(CardUidsTest, FolderRenamesAndMovesTakeTheUidsAlong)
{
    // A folder inside the renamed one: its path changes too, though the calls below do not name
    // it.
    const QString inner = install.makeFolder(QStringLiteral("朋友/同学"));
    const int outerCard = CardFolder(a).add(named(QStringLiteral("诸葛亮")));
    const int innerCard = CardFolder(inner).add(named(QStringLiteral("司马光")));
    const QString outerUid = uidOf(a, outerCard), innerUid = uidOf(inner, innerCard);

    const QString renamed = renameFolder(a, QStringLiteral("老朋友"));
    EXPECT_EQ(knownUid(renamed, outerCard), outerUid);
    EXPECT_EQ(knownUid(renamed + QStringLiteral("同学/"), innerCard), innerUid);
    const QString moved = moveFolder(renamed, b);
    EXPECT_EQ(knownUid(moved, outerCard), outerUid);
    EXPECT_EQ(knownUid(moved + QStringLiteral("同学/"), innerCard), innerUid);
}

TEST_F(CardUidsTest, AnotherCardInTheSameRecordGetsAUidOfItsOwn)
{
    const int card = CardFolder(a).add(named(QStringLiteral("上官婉儿")));
    const QString uid = uidOf(a, card);

    // Deleted and its number given to a card of the same name.
    CardFolder(a).free(card);
    ASSERT_EQ(CardFolder(a).add(named(QStringLiteral("上官婉儿"))), card);
    // The new card has the same bytes and number as the deleted one, so comparing cards cannot
    // tell them apart; the UID must go when the record is freed or given out again.
    EXPECT_TRUE(knownUid(a, card).isEmpty());
    const QString second = uidOf(a, card);
    EXPECT_NE(second, uid);

    // Replaced by a program that knows nothing of UIDs.
    CardUids::setDirectory(uidDir.path() + QStringLiteral("/elsewhere"));
    // The UID directory is switched away during this write, so the saved UIDs stay as they were,
    // still tied to the earlier card. The lookup afterwards has to notice that the record now
    // holds another card.
    ASSERT_TRUE(test::writeRecord(a, card, named(QStringLiteral("东方不败"))));
    CardUids::setDirectory(uidDir.path() + QStringLiteral("/velmora/uids"));
    EXPECT_TRUE(knownUid(a, card).isEmpty());
    EXPECT_NE(uidOf(a, card), second);

    // A deleted folder made again under its old name starts without UIDs.
    ASSERT_TRUE(deleteFolder(a));
    QDir().mkpath(a);
    ASSERT_EQ(CardFolder(a).add(named(QStringLiteral("东方不败"))), 1);
    // Path, number and name all match a card whose UID was saved just before, so the old UID would
    // come back here if it outlived the folder.
    EXPECT_TRUE(knownUid(a, 1).isEmpty());
}

TEST_F(CardUidsTest, TheFilesArePrivateOutsideTheStoreAndPerStore)
{
    const int card = CardFolder(a).add(named(QStringLiteral("尉迟恭")));
    const QString uid = uidOf(a, card);

    // Nothing in Cards/ but card files.
    QDirIterator it(install.cardsPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Hidden files are listed too, so a lock or temporary file left in the store would also fail
    // the test.
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        EXPECT_TRUE(name == u"card.Crd" || name == u"card.Spc") << qPrintable(name);
    }
    QDirIterator files(CardUids::directory(), QDir::Files | QDir::Hidden);
    int count = 0;
    while (files.hasNext()) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(files.next()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << qPrintable(files.filePath());
        ++count;
    }
    EXPECT_GE(count, 1);
    struct stat dir;
    ASSERT_EQ(::stat(QFile::encodeName(CardUids::directory()).constData(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 0777, 0700u);

    // The same folder and record in another data folder is another card.
    test::TempInstall other;
    const QString twin = other.makeFolder(QStringLiteral("朋友"));
    // Folder name, record number and card bytes are the same and the UID directory is shared: the
    // path of the store is what is left to tell the two apart.
    ASSERT_EQ(CardFolder(twin).add(named(QStringLiteral("尉迟恭"))), card);
    EXPECT_TRUE(knownUid(twin, card).isEmpty());
    EXPECT_NE(uidOf(twin, card), uid);
}

TEST_F(CardUidsTest, SetUidKeepsAUidFromElsewhereButNeverTwiceInAFolder)
{
    const CardRecord one = named(QStringLiteral("皇甫嵩")), two = named(QStringLiteral("公孙胜"));
    const int r1 = CardFolder(a).add(one), r2 = CardFolder(a).add(two);
    CardUids uids(a);
    EXPECT_TRUE(uids.setUid(r1, one, QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1")));
    // Refused before anything is saved: the check covers UIDs held in memory, not just those in
    // the file.
    EXPECT_FALSE(uids.setUid(r2, two, QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1")));
    for (const QString& bad :
        { QString(), QStringLiteral("a\tb"), QStringLiteral("a\r\nb"), QString(256, u'x') })
        EXPECT_FALSE(uids.setUid(r2, two, bad)) << qPrintable(bad);
    uids.save();
    EXPECT_EQ(knownUid(a, r1), QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1"));
    EXPECT_TRUE(knownUid(a, r2).isEmpty());

    // Held as saved, then given up: a UID is free once its card holds another.
    CardUids again(a);
    EXPECT_FALSE(again.setUid(r2, two, QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1")));
    EXPECT_TRUE(again.setUid(r1, one, QStringLiteral("uid-moved")));
    EXPECT_TRUE(again.setUid(r2, two, QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1")));
    // Now r2 holds this UID, so r1 cannot take it back. Setting the UID a card already has, as the
    // next line does, is accepted.
    EXPECT_FALSE(again.setUid(r1, one, QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1")));
    EXPECT_TRUE(again.setUid(r1, one, QStringLiteral("uid-moved")));
}

TEST_F(CardUidsTest, TwoWritersOfOneFolderKeepEachOthersUids)
{
    const CardRecord one = named(QStringLiteral("慕容复")), two = named(QStringLiteral("夏侯惇"));
    const int r1 = CardFolder(a).add(one), r2 = CardFolder(a).add(two);
    // Both load before either saves, so second knows nothing of u1. Its save must merge with what
    // is in the file instead of overwriting it, or u1 would be lost.
    CardUids first(a), second(a);
    const QString u1 = first.uid(r1, one), u2 = second.uid(r2, two);
    first.save();
    second.save();
    EXPECT_EQ(knownUid(a, r1), u1);
    EXPECT_EQ(knownUid(a, r2), u2);
}

// What a backup carries comes back for the folder it names, and only what
// can be kept: its bytes came from outside.
TEST_F(CardUidsTest, UidsFromABackupComeBackOnlyForTheFolderTheyName)
{
    const int one = CardFolder(a).add(named(QStringLiteral("东方红")));
    const int two = CardFolder(a).add(named(QStringLiteral("欧阳娜娜")));
    const CardRecord first = CardFolder(a).read(one), second = CardFolder(a).read(two);
    {
        CardUids uids(a);
        uids.setUid(one, first, QStringLiteral("uid-one"));
        uids.setUid(two, second, QStringLiteral("uid-two"));
        uids.setFamilyName(one, first, QStringLiteral("东"));
        uids.save();
    }
    const QByteArray carried = cardUidsForBackup(a, QStringLiteral("Cards/朋友/"));
    ASSERT_FALSE(carried.isEmpty());
    EXPECT_TRUE(cardUidsForBackup(b, QStringLiteral("Cards/同事/")).isEmpty());

    struct Case
    {
        const char* name;
        QString folderName; // as restored
        QByteArray bytes;
        QString uidOne, uidTwo, familyOne;
    };
    const QByteArray header = carried.left(carried.indexOf('\n') + 1);
    const QList<QByteArray> lines = carried.split('\n');
    // The last case turns uid-two into uid-one in lines[3], so two records claim one UID: the
    // first keeps it, the second is left without, and the family name still comes back. In the
    // damaged case three bytes are missing from the front of the header, and nothing is restored.
    const Case cases[] = {
        { "its own folder", QStringLiteral("Cards/朋友/"), carried, QStringLiteral("uid-one"),
            QStringLiteral("uid-two"), QStringLiteral("东") },
        { "another folder's", QStringLiteral("Cards/同事/"), carried, {}, {}, {} },
        { "damaged", QStringLiteral("Cards/朋友/"), carried.mid(3), {}, {}, {} },
        { "one UID twice", QStringLiteral("Cards/朋友/"),
            header + lines[1] + '\n' + lines[2] + '\n' + QByteArray(lines[3]).replace("uid-two", "uid-one")
                + '\n',
            QStringLiteral("uid-one"), {}, QStringLiteral("东") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new UID directory for each case, so that a lookup cannot be answered by the UIDs saved
        // above or by an earlier case.
        CardUids::setDirectory(uidDir.path() + QStringLiteral("/") + QString::fromUtf8(c.name));
        restoreCardUids(a, c.folderName, c.bytes);
        const CardUids uids(a);
        EXPECT_EQ(uids.find(one, first).toStdString(), c.uidOne.toStdString());
        EXPECT_EQ(uids.find(two, second).toStdString(), c.uidTwo.toStdString());
        EXPECT_EQ(uids.familyName(one, first).toStdString(), c.familyOne.toStdString());
    }
}
