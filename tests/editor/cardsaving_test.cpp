/*
 * Tests storing cards in numbered records and copying photos into the photo folder, using
 * temporary directories on the real file system. The card tests share a fixture holding an install
 * and one card folder; they store through storeCard and then check the result by opening the
 * folder again. The photo tests build their own install and compare file contents and folder
 * listings. Failure cases check both the FileError and what is left on disk afterwards.
 */
#include "editor/cardsaving.h"

#include "platform/errors.h"
#include "tests/support/testenv.h"

#include <QDir>

#include <QFile>
#include <cerrno>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class StoreCardTest : public ::testing::Test
{
protected:
    // Must stay the first member: store and folder are initialised from it, and members are built
    // in declaration order.
    test::TempInstall install;
    CardStore store { install.appPath() };
    QString folder = install.makeFolder(QStringLiteral("朋友"));

    CardRecord named(const QString& name)
    {
        CardRecord r;
        r.setText(Field::Name, name);
        return r;
    }
    // Opens the folder anew for the read, so the name comes from what was stored and not from an
    // object the test kept.
    QString nameAt(int record) { return CardFolder(folder).read(record).text(Field::Name); }
    // Every write of a card record fails with "disk full".
    void fillTheDisk() { failWriteStep(WriteStep::Record, ENOSPC); }
    // The forced failure is set through a free function, not on a fixture member, so without this
    // reset it could carry over into the next test.
    void TearDown() override { failWriteStep(WriteStep::Record, 0); }
};

} // namespace

TEST_F(StoreCardTest, TakesTheLowestFreeNumber)
{
    EXPECT_EQ(storeCard(named(QStringLiteral("甲")), folder, std::nullopt), 1);
    EXPECT_EQ(storeCard(named(QStringLiteral("乙")), folder, std::nullopt), 2);
    EXPECT_EQ(storeCard(named(QStringLiteral("丙")), folder, std::nullopt), 3);
    CardFolder(folder).free(1);
    // Replacing card 3 while 1 is free moves it to 1 and frees 3.
    EXPECT_EQ(storeCard(named(QStringLiteral("丙二")), folder, CardRef { folder, 3 }), 1);
    // Before the replace, 2 and 3 were in use; the new card went to 1 and 3 was released, leaving
    // 1 and 2.
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(nameAt(1), QStringLiteral("丙二"));
    // With nothing lower free, a replaced card keeps its own number.
    EXPECT_EQ(storeCard(named(QStringLiteral("乙二")), folder, CardRef { folder, 2 }), 2);
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2 }));
}

TEST_F(StoreCardTest, AFailedWriteGivesTheNumberBack)
{
    storeCard(named(QStringLiteral("甲")), folder, std::nullopt);
    // Comes after the first store, so card 1 is written normally and only the second store meets
    // the error.
    fillTheDisk();
    try {
        storeCard(named(QStringLiteral("乙")), folder, std::nullopt);
        FAIL() << "the write should fail";
    } catch (const FileError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("磁盘空间不足。"));
    }
    // The second card would have taken number 2. It must not stay marked as used when its record
    // was never written.
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1 }));
}

TEST_F(StoreCardTest, AFailedReplaceKeepsTheOldCard)
{
    storeCard(named(QStringLiteral("甲")), folder, std::nullopt);
    storeCard(named(QStringLiteral("乙")), folder, std::nullopt);
    // With 1 free, the replacement has to move from 2 to 1. The old number may be released only
    // after the new record is written, so the failure must leave 2 in use and 1 free.
    CardFolder(folder).free(1);
    fillTheDisk();
    EXPECT_THROW(storeCard(named(QStringLiteral("乙二")), folder, CardRef { folder, 2 }), FileError);
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 2 }));
}

TEST_F(StoreCardTest, AVanishedFolderIsReported)
{
    const QString other = install.makeFolder(QStringLiteral("同事"));
    storeCard(named(QStringLiteral("甲")), other, std::nullopt);
    QDir(folder).removeRecursively();
    try {
        // The replaced card lives in another folder than the target, so this is a move between
        // folders that fails at its destination.
        storeCard(named(QStringLiteral("甲")), folder, CardRef { other, 1 });
        FAIL() << "storing into a vanished folder should fail";
    } catch (const FileError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("系统找不到指定的路径。"));
    }
    // The card that was to be replaced is still there.
    EXPECT_EQ(CardFolder(other).usedRecords(), (QList<int> { 1 }));
    // A failed store must not bring the folder back as a side effect.
    EXPECT_FALSE(QDir(folder).exists());
}

namespace {
// Gives empty bytes when the file can't be opened, so a missing file fails a comparison with
// non-empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE leaves only this helper, which must return void for it to compile; the calling
    // test carries on after the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(CopyPhoto, CopiesReplacesAndLeavesTheSameFileAlone)
{
    test::TempInstall install;
    CardStore store(install.appPath());
    const QString photos = store.photosPath();
    QTemporaryDir elsewhere;
    const QString first = elsewhere.path() + QStringLiteral("/a/wang.jpg");
    const QString second = elsewhere.path() + QStringLiteral("/b/wang.jpg");
    // QFile doesn't create parent directories, so both must exist before writeAll. Two directories
    // allow two files with the same name.
    QDir().mkpath(elsewhere.path() + QStringLiteral("/a"));
    QDir().mkpath(elsewhere.path() + QStringLiteral("/b"));
    writeAll(first, "first");
    writeAll(second, "second");

    EXPECT_EQ(copyPhotoToFolder(first, photos), QStringLiteral("wang.jpg"));
    // The name is appended directly, so photosPath has to end with a separator.
    EXPECT_EQ(readAll(photos + QStringLiteral("wang.jpg")), "first");
    EXPECT_EQ(copyPhotoToFolder(second, photos), QStringLiteral("wang.jpg"));
    EXPECT_EQ(readAll(photos + QStringLiteral("wang.jpg")), "second");

    // The photo folder's own file: taken as it is.
    EXPECT_EQ(copyPhotoToFolder(photos + QStringLiteral("wang.jpg"), photos), QStringLiteral("wang.jpg"));
    // Source and target are one file here; opening the target for writing before reading the
    // source would have emptied it.
    EXPECT_EQ(readAll(photos + QStringLiteral("wang.jpg")), "second");
    EXPECT_EQ(QDir(photos).entryList(QDir::Files), QStringList { QStringLiteral("wang.jpg") });
}

TEST(CopyPhoto, AFailedCopyKeepsTheOldPhoto)
{
    test::TempInstall install;
    CardStore store(install.appPath());
    const QString photos = store.photosPath();
    writeAll(photos + QStringLiteral("li.jpg"), "old");
    EXPECT_THROW(copyPhotoToFolder(install.appPath() + QStringLiteral("none/li.jpg"), photos), FileError);
    EXPECT_EQ(readAll(photos + QStringLiteral("li.jpg")), "old");
    // A photo folder that cannot take the file.
    QTemporaryDir src;
    writeAll(src.path() + QStringLiteral("/li.jpg"), "new");
    // The source is readable this time, and the target folder is one this test never creates.
    EXPECT_THROW(copyPhotoToFolder(
                     src.path() + QStringLiteral("/li.jpg"), install.appPath() + QStringLiteral("gone/")),
        FileError);
    EXPECT_EQ(readAll(photos + QStringLiteral("li.jpg")), "old");
}

TEST(PhotoName, ANameTheCardFieldCannotHoldBecomesOneItCan)
{
    // A character the field can't hold becomes one underscore, even the emoji, which is two
    // QChars. In the length cases, 16 letters plus ".jpg" make 20 bytes, and so do eight Chinese
    // characters at two bytes each plus ".jpg"; the ninth would make 22.
    const struct
    {
        QString file, stored;
    } cases[] = {
        { QStringLiteral("wang.jpg"), QStringLiteral("wang.jpg") },
        { QStringLiteral("王小明.jpg"), QStringLiteral("王小明.jpg") },
        { QStringLiteral("niño.jpg"), QStringLiteral("ni_o.jpg") },
        { QStringLiteral("smile😀.gif"), QStringLiteral("smile_.gif") },
        // 20 bytes is the field: the end of the name goes, the extension stays.
        { QStringLiteral("holiday-photo-2020-summer.jpg"), QStringLiteral("holiday-photo-20.jpg") },
        { QStringLiteral("欧阳明月的照片一张.jpg"), QStringLiteral("欧阳明月的照片一.jpg") },
    };
    for (const auto& c : cases) {
        const QString name = photoNameForCard(c.file);
        EXPECT_EQ(name, c.stored) << c.file.toStdString();
        // What the card field gives back is the name of the copied file.
        CardRecord r;
        // If the field altered the name again, the card would point to a file that isn't in the
        // photo folder.
        r.setText(Field::Photo, name);
        EXPECT_EQ(r.text(Field::Photo), name) << c.file.toStdString();
    }
}

TEST(CopyPhoto, CopiesUnderTheNameTheCardHolds)
{
    test::TempInstall install;
    CardStore store(install.appPath());
    QTemporaryDir src;
    writeAll(src.path() + QStringLiteral("/niño.jpg"), "picture");
    EXPECT_EQ(copyPhotoToFolder(src.path() + QStringLiteral("/niño.jpg"), store.photosPath()),
        QStringLiteral("ni_o.jpg"));
    EXPECT_EQ(readAll(store.photosPath() + QStringLiteral("ni_o.jpg")), "picture");
}

TEST(CopyPhoto, APhotoThatIsALinkToNothingOrNoFileIsNamed)
{
    test::TempInstall install;
    CardStore store(install.appPath());
    QTemporaryDir src;
    const QString dangling = src.path() + QStringLiteral("/gone.jpg");
    // The link's target is never created, which leaves the link dangling.
    ASSERT_TRUE(QFile::link(src.path() + QStringLiteral("/nothing.jpg"), dangling));
    const QString folder = src.path() + QStringLiteral("/folder.jpg");
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct
    {
        QString path;
        QString said;
    } cases[] = {
        { dangling, QStringLiteral("照片“%1”是一个链接，它指向的文件不存在。").arg(dangling) },
        { folder, QStringLiteral("照片“%1”不是普通文件。").arg(folder) },
    };
    for (const auto& c : cases) {
        try {
            copyPhotoToFolder(c.path, store.photosPath());
            // Non-fatal, unlike FAIL, so the remaining case still runs.
            ADD_FAILURE() << c.path.toStdString();
        } catch (const FileError& e) {
            EXPECT_EQ(e.description(), c.said);
        }
    }
    // Hidden files are listed too, so a partial copy under a dot name would also be noticed.
    EXPECT_TRUE(QDir(store.photosPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A link to a picture is copied as the picture.
    writeAll(src.path() + QStringLiteral("/real.jpg"), "picture");
    ASSERT_TRUE(
        QFile::link(src.path() + QStringLiteral("/real.jpg"), src.path() + QStringLiteral("/li.jpg")));
    EXPECT_EQ(copyPhotoToFolder(src.path() + QStringLiteral("/li.jpg"), store.photosPath()),
        QStringLiteral("li.jpg"));
    EXPECT_EQ(readAll(store.photosPath() + QStringLiteral("li.jpg")), "picture");
    // The content check above would pass through a link as well. A real copy is needed because a
    // link would break once its source is removed.
    EXPECT_FALSE(QFileInfo(store.photosPath() + QStringLiteral("li.jpg")).isSymLink());
}
