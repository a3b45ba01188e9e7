/*
 * Exercises a card folder in a temporary install: the byte map in card.Spc that says which record
 * numbers are taken, and the fixed-size records in card.Crd. Tests prepare the map or the records
 * on disk, act through a newly made CardFolder, then check the files or the numbers returned. The
 * later ones cover the case of file names, a missing folder and one without write permission.
 */
#include "platform/errors.h"
#include "store/cardstore.h"
#include "tests/support/slotmap.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class CardStoreTest : public ::testing::Test
{
protected:
    // Must stay first: store and folder are initialised from it, in the order of declaration.
    test::TempInstall install;
    CardStore store { install.appPath() };
    QString folder = install.makeFolder(QStringLiteral("朋友"));

    // Replaces the whole map. The ASSERT returns from this helper alone, so after a failed open
    // the calling test still runs on.
    void writeMap(const QByteArray& bytes)
    {
        QFile f(folder + QStringLiteral("card.Spc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileBytes(const QString& name)
    {
        QFile f(folder + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(CardStoreTest, PathsEndInTheSeparatorAndAreCreated)
{
    EXPECT_TRUE(store.appPath().endsWith(u'/'));
    EXPECT_EQ(store.cardsPath(), install.appPath() + QStringLiteral("Cards/"));
    EXPECT_TRUE(QFileInfo(store.photosPath()).isDir());
    EXPECT_TRUE(store.defaultPhoto(true).endsWith(QStringLiteral("Photos/DefPhoto.gif")));
    EXPECT_TRUE(store.defaultPhoto(false).endsWith(QStringLiteral("Photos/defphotof.gif")));
}

TEST_F(CardStoreTest, EmptyOrMissingMapAllocatesOne)
{
    EXPECT_TRUE(CardFolder(folder).usedRecords().isEmpty());
    EXPECT_EQ(CardFolder(folder).add(CardRecord()), 1);
    // The map has one byte for a record, 0xFF when it is taken; a new map ends at record 1.
    EXPECT_EQ(fileBytes(QStringLiteral("card.Spc")), QByteArray("\xff"));
}

TEST_F(CardStoreTest, AllocationTakesTheLowestFreeNumber)
{
    struct Case
    {
        QByteArray map;
        int expected;
        QByteArray after;
    };
    // The number is the position in the map plus one: in ff 00 ff the free byte is at index 1, so
    // the card gets 2. A full map grows by one byte.
    const Case cases[] = {
        { QByteArray("\xff\x00\xff", 3), 2, QByteArray("\xff\xff\xff") },
        { QByteArray("\xff\xff\xff"), 4, QByteArray("\xff\xff\xff\xff") },
        { QByteArray("\x00", 1), 1, QByteArray("\xff") },
    };
    for (const Case& c : cases) {
        writeMap(c.map);
        EXPECT_EQ(CardFolder(folder).add(CardRecord()), c.expected);
        EXPECT_EQ(fileBytes(QStringLiteral("card.Spc")), c.after);
    }
}

TEST_F(CardStoreTest, ListCardsGivesOnlyUsedNumbersAscending)
{
    // The fourth byte, 0x01, is not zero but still does not count as used.
    writeMap(QByteArray("\x00\xff\xff\x01\x00\xff", 6));
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 2, 3, 6 }));
}

TEST_F(CardStoreTest, WriteAndReadRecordsAtTheirOffsets)
{
    CardRecord card;
    card.setText(Field::Name, QStringLiteral("李四"));
    ASSERT_TRUE(test::writeRecord(folder, 3, card));
    // Record n starts at (n - 1) × 6145, so record 3 covers bytes 12290 to 18434 and writing it
    // makes the file that long.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("card.Crd")).size(), 3 * 6145);
    // Records before it read as zero bytes: an empty woman's card.
    EXPECT_EQ(CardFolder(folder).read(1), CardRecord());
    EXPECT_EQ(CardFolder(folder).read(3).text(Field::Name), QStringLiteral("李四"));
    // Past the end of the file: an empty card and no error.
    EXPECT_EQ(CardFolder(folder).read(40).text(Field::Name), QString());
    EXPECT_FALSE(CardFolder(folder).read(40).sex());
}

TEST_F(CardStoreTest, TruncatedRecordReadsItsPresentPart)
{
    CardRecord card;
    card.setText(Field::Name, QStringLiteral("王五"));
    card.setText(Field::Note, QStringLiteral("note"));
    ASSERT_TRUE(test::writeRecord(folder, 1, card));
    // 100 bytes keep the name, at 0 to 9, and cut off the note, at 2529, which then reads as
    // empty.
    QFile::resize(folder + QStringLiteral("card.Crd"), 100);
    EXPECT_EQ(CardFolder(folder).read(1).text(Field::Name), QStringLiteral("王五"));
    EXPECT_EQ(CardFolder(folder).read(1).text(Field::Note), QString());
}

TEST_F(CardStoreTest, DeleteAndReAddReusesTheNumber)
{
    writeMap(QByteArray("\xff\xff\xff"));
    CardFolder(folder).free(2);
    EXPECT_EQ(fileBytes(QStringLiteral("card.Spc")), QByteArray("\xff\x00\xff", 3));
    EXPECT_EQ(CardFolder(folder).add(CardRecord()), 2);
}

TEST_F(CardStoreTest, FileNamesMatchWithoutRegardToCase)
{
    // The older layout's names are the same files.
    QFile f(folder + QStringLiteral("card.spc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xff\x00", 2);
    f.close();
    EXPECT_EQ(CardFolder(folder).spcFile(), folder + QStringLiteral("card.spc"));
    EXPECT_EQ(CardFolder(folder).add(CardRecord()), 2);
    // A second map under the other spelling would leave two differing accounts of which numbers
    // are taken.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("card.Spc")));
}

TEST_F(CardStoreTest, VanishedFolderIsAnErrorAndCreatesNothing)
{
    const QString gone = install.cardsPath() + QStringLiteral("gone/");
    EXPECT_THROW(CardFolder(gone).add(CardRecord()), FileError);
    try {
        const CardRecord empty;
        CardFolder(gone).addAll({ &empty });
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("系统找不到指定的路径。"));
    }
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(CardStoreTest, ReadOnlyFolderRefusesWrites)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes through read-only permissions";
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // EXPECT and not ASSERT: after a failure the next line must still give back the write
    // permission, or the temporary folder could not be emptied.
    EXPECT_THROW(CardFolder(folder).add(CardRecord()), FileError);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
