// What the program creates is the user's alone, whatever the umask: files
// 0600, folders 0700; a Cards directory left open to others is closed at start.
#include "editor/cardsaving.h"
#include "output/textfile.h"
#include "platform/privatefiles.h"
#include "prefs/settings.h"
#include "search/zipcodes.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/cardstore.h"
#include "tests/support/testenv.h"
#include "vcard/vcardexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Uses lstat so that a link reports its own mode. cleanPath takes off the trailing slash, with
// which the system would follow the link after all. A failure gives mode_t(-1), which equals no
// expected mode.
mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

// Every test here runs as under the most open umask a user may have.
class FileModesTest : public ::testing::Test
{
protected:
    // A zero umask takes no bits away, so the modes seen are the ones the program asked for. It
    // belongs to the whole process, hence the restoring in TearDown.
    void SetUp() override { m_umask = ::umask(0); }
    void TearDown() override { ::umask(m_umask); }

    test::TempInstall install;
    // Must stay declared after install, whose path its initializer uses. Both are built before
    // SetUp changes the umask.
    CardStore store { install.appPath() };
    QTemporaryDir outside;

private:
    mode_t m_umask = 022;
};

// Creates one of each kind of file first and compares all modes at the end, so a later step that
// loosened an earlier file would show as well.
TEST_F(FileModesTest, EverythingTheProgramCreatesIsPrivate)
{
    const QString cards = store.cardsPath();
    createFolder(cards, QStringLiteral("朋友"));
    const QString friends = cards + QStringLiteral("朋友/");
    CardRecord card;
    card.setText(Field::Name, QStringLiteral("张三"));
    CardFolder(friends).add(card);

    const QString picture = outside.path() + QStringLiteral("/face.gif");
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GIF89a");
    }
    // The source is readable by others, so a copy that took over its permissions would fail the
    // 0600 check.
    ASSERT_TRUE(QFile::setPermissions(picture, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QString photo = store.photosPath() + copyPhotoToFolder(picture, store.photosPath());

    const QString vcf = outside.path() + QStringLiteral("/cards.vcf");
    vcard::writeFileBytes(vcf, vcard::exportFolders(store, { friends }, vcard::Version::V30));
    const QString text = outside.path() + QStringLiteral("/cards.txt");
    // Append is used on a file that doesn't exist yet, so this covers creation by that mode;
    // Replace covers the other.
    writeTextFile(text, "text\r\n", WriteMode::Append);
    writeTextFile(printFilePath(store), "print\r\n", WriteMode::Replace);
    const QString zip = install.appPath() + QStringLiteral("Zip.Cod");
    appendZipRecord(zip, QStringLiteral("北京"), QStringLiteral("100000"), QStringLiteral("010"));

    const struct
    {
        QString path;
        mode_t mode;
    } made[] = {
        { cards, 0700 },
        { friends, 0700 },
        { friends + QStringLiteral("card.Crd"), 0600 },
        { friends + QStringLiteral("card.Spc"), 0600 },
        { store.photosPath(), 0700 },
        { photo, 0600 },
        { vcf, 0600 },
        { text, 0600 },
        { printFilePath(store), 0600 },
        { zip, 0600 },
    };
    // EXPECT rather than ASSERT, so one run names every path with a wrong mode.
    for (const auto& m : made)
        EXPECT_EQ(modeOf(m.path), m.mode) << m.path.toStdString();
}

TEST_F(FileModesTest, TheSettingsFileAndItsFolderArePrivate)
{
    Settings settings;
    const QString file = settings.fileName();
    // Removed so that the next write has to create the file and can't keep the mode of an old one.
    QFile::remove(file);
    ASSERT_TRUE(settings.setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral("3")));
    EXPECT_EQ(modeOf(file), mode_t(0600));
    // One that an earlier version left readable by all loses that at the next write.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // Another value than before, so there is a change to write.
    ASSERT_TRUE(settings.setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral("4")));
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_EQ(settings.value(QStringLiteral("Setting"), QStringLiteral("AddTab")), QStringLiteral("4"));
}

TEST_F(FileModesTest, AnOpenCardsDirectoryIsClosedToOthersButNotAnotherOwners)
{
    const QString cards = store.cardsPath();
    ASSERT_EQ(::chmod(QFile::encodeName(cards).constData(), 0755), 0);
    store.makeCardsPrivate();
    EXPECT_EQ(modeOf(cards), mode_t(0700));

    // A link named Cards is not followed to change what it points to.
    QDir(cards).removeRecursively();
    const QString target = outside.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
    // cleanPath removes the trailing slash, since a link is made under a plain name.
    ASSERT_TRUE(QFile::link(target, QDir::cleanPath(cards)));
    store.makeCardsPrivate();
    // The target belongs to the same user, so a chmod through the link would have succeeded and
    // shown here as 0700.
    EXPECT_EQ(modeOf(target), mode_t(0755));

    if (::geteuid() != 0)
        return; // only root can hand a folder to another owner
    // Removes the link itself; the folder it points to stays.
    QFile::remove(QDir::cleanPath(cards));
    ASSERT_TRUE(QDir().mkdir(cards));
    ASSERT_EQ(::chmod(QFile::encodeName(cards).constData(), 0755), 0);
    // Root could change this folder's mode whoever owns it, so the 0755 expected below shows that
    // makeCardsPrivate itself leaves another owner's folder alone.
    ASSERT_EQ(::chown(QFile::encodeName(cards).constData(), 65534, 65534), 0);
    store.makeCardsPrivate();
    EXPECT_EQ(modeOf(cards), mode_t(0755));
}

TEST_F(FileModesTest, AWholeFileWriteReplacesALinkAndNeverWritesThroughIt)
{
    const QString victim = outside.path() + QStringLiteral("/victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    const QString target = outside.path() + QStringLiteral("/out.vcf");
    ASSERT_TRUE(QFile::link(victim, target));
    // Zero means success. Opening the target by name would follow the link and put "new" into
    // victim; instead the link gives way to a regular file.
    ASSERT_EQ(writePrivateFile(target, "new"), 0);
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(modeOf(target), mode_t(0600));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

} // namespace
