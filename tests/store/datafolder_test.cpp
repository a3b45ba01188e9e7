// Where the program finds its shipped files and keeps the user's: beside the
// program in a private installation, in the user's data folder in a system one.
#include "platform/datafolder.h"
#include "search/userzipcodes.h"
#include "search/zipcodes.h"
#include "store/cardstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmora;

namespace {

// Gives the permission bits, or -1 when stat fails, which matches no expected mode, so a missing
// path fails its check. The mask drops the setuid, setgid and sticky bits, and stat reports on the
// target of a link.
int mode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Each test gets a temporary root of its own with XDG_DATA_HOME pointing into it, so a system
// layout puts its data under that root and never in the real home folder.
class DataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown writes this value back, so later tests in the process don't inherit a path in a
        // folder that is gone by then.
        m_oldData = qgetenv("XDG_DATA_HOME");
        // The xdg folder is only named here, not made: making it is left to the code under test,
        // and one test puts a plain file in its place.
        qputenv("XDG_DATA_HOME", QFile::encodeName(root() + QStringLiteral("xdg")));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldData); }
    QString root() const { return dir.path() + u'/'; }
    // Makes missing parent folders and replaces an existing file. ASSERT_TRUE needs a void
    // function and leaves only this helper when it fails; the calling test goes on.
    void put(const QString& rel, const QByteArray& bytes = "x") const
    {
        QDir().mkpath(QFileInfo(root() + rel).absolutePath());
        QFile f(root() + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A file that can't be opened reads the same as an empty one.
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QByteArray m_oldData;
};

} // namespace

TEST_F(DataFolderTest, LayoutDecidesWhereTheDataLives)
{
    struct Case
    {
        const char* what;
        // Paths here and in the fields below are relative to the test's root.
        QStringList files;
        const char16_t* program;
        const char16_t* shipped;
        const char16_t* data;
        bool system;
    };
    // Shipped files beside the program win, even as zip.cod in lower case with share/velmora next
    // door. The system layout needs a program folder named bin without shipped files and a
    // share/velmora beside it that has them: usr/bin leads to usr/share/velmora/ for reading and
    // xdg/velmora/ for data. The last case has that share folder too, but app isn't bin, so app/
    // serves for both.
    const Case cases[] = {
        { "a folder setup wrote", { u"Velmora/velmora"_qs, u"Velmora/Zip.Cod"_qs }, u"Velmora", u"Velmora/",
            u"Velmora/", false },
        { "the build's bin/ beside an installed tree", { u"bin/zip.cod"_qs, u"share/velmora/Zip.Cod"_qs },
            u"bin", u"bin/", u"bin/", false },
        { "a system tree", { u"usr/bin/velmora"_qs, u"usr/share/velmora/Zip.Cod"_qs }, u"usr/bin",
            u"usr/share/velmora/", u"xdg/velmora/", true },
        { "bin/ without shipped files", { u"opt/bin/velmora"_qs }, u"opt/bin", u"opt/bin/", u"opt/bin/",
            false },
        { "shipped files, but no bin/", { u"app/velmora"_qs, u"share/velmora/Zip.Cod"_qs }, u"app", u"app/",
            u"app/", false },
    };
    for (const Case& c : cases) {
        for (const QString& f : c.files)
            put(f);
        const DataFolders f = locateDataFolders(root() + QString::fromUtf16(c.program));
        EXPECT_EQ(f.shipped, root() + QString::fromUtf16(c.shipped)) << c.what;
        EXPECT_EQ(f.data, root() + QString::fromUtf16(c.data)) << c.what;
        EXPECT_EQ(f.system, c.system) << c.what;
        // The cases share one root, so a share tree put directly under it is removed before the
        // next case looks around.
        QDir(root() + QStringLiteral("share")).removeRecursively();
    }
}

TEST_F(DataFolderTest, UserDataFolderFollowsXdgDataHome)
{
    EXPECT_EQ(userDataFolder(), root() + QStringLiteral("xdg/velmora/"));
    // An empty or relative XDG_DATA_HOME counts as not set, and the default below the home folder
    // applies.
    for (const QByteArray& unusable : { QByteArray(), QByteArray("relative/share") }) {
        qputenv("XDG_DATA_HOME", unusable);
        EXPECT_EQ(userDataFolder(), QDir::homePath() + QStringLiteral("/.local/share/velmora/"))
            << unusable.constData();
    }
}

// Follows one installation through three starts: the first makes the folders and copies the
// directory, the second must leave the user's file alone, the third merges a newer shipped
// directory into it.
TEST_F(DataFolderTest, SystemInstallationGetsAPrivateDataFolderWithItsOwnZipCod)
{
    put(QStringLiteral("usr/bin/velmora"));
    const QByteArray beijing = zipRecordLine(u"北京"_qs, u"100000"_qs, u"010"_qs);
    const QByteArray tianjin = zipRecordLine(u"天津"_qs, u"300000"_qs, u"022"_qs);
    const QByteArray village = zipRecordLine(u"小王庄"_qs, u"065000"_qs, u"0316"_qs);
    put(QStringLiteral("usr/share/velmora/Zip.Cod"), beijing);
    put(QStringLiteral("usr/share/velmora/logo.gif"), "logo");
    put(QStringLiteral("usr/share/velmora/Photos/DefPhoto.gif"), "man");
    const DataFolders f = locateDataFolders(root() + QStringLiteral("usr/bin"));
    QString error;
    // The order matters: the first call makes the data folder that the second puts Zip.Cod into.
    ASSERT_TRUE(prepareDataFolder(f, &error)) << error.toStdString();
    ASSERT_TRUE(prepareUserZipCodes(f, &error)) << error.toStdString();
    EXPECT_EQ(mode(f.data), 0700);
    const QString zip = f.data + QStringLiteral("Zip.Cod");
    EXPECT_EQ(read(zip), read(f.shipped + QStringLiteral("Zip.Cod")));
    EXPECT_EQ(mode(zip), 0600);
    EXPECT_EQ(mode(f.data + QStringLiteral("Cards")), 0700);
    EXPECT_EQ(mode(f.data + QStringLiteral("Photos")), 0700);

    // The user's additions stay on the next start.
    QFile mine(zip);
    ASSERT_TRUE(mine.open(QIODevice::Append));
    mine.write(village);
    // Closing flushes the added record, which the read below would otherwise miss.
    mine.close();
    const QByteArray added = read(zip);
    ASSERT_TRUE(prepareDataFolder(f, &error));
    ASSERT_TRUE(prepareUserZipCodes(f, &error));
    EXPECT_EQ(read(zip), added);

    // A new version of the shipped directory: its places, then the user's.
    put(QStringLiteral("usr/share/velmora/Zip.Cod"), beijing + tianjin);
    {
        QFile newer(f.shipped + QStringLiteral("Zip.Cod"));
        // ReadWrite, because WriteOnly alone would empty the file; setFileTime needs it open.
        ASSERT_TRUE(newer.open(QIODevice::ReadWrite));
        // A day ahead makes the shipped file newer than the user's copy, however close together
        // the two were written.
        newer.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    }
    ASSERT_TRUE(prepareDataFolder(f, &error)) << error.toStdString();
    ASSERT_TRUE(prepareUserZipCodes(f, &error)) << error.toStdString();
    // The user's file held beijing and village. The shipped beijing comes in once, not twice,
    // tianjin is added, and village moves behind both.
    EXPECT_EQ(read(zip), beijing + tianjin + village);
    EXPECT_EQ(mode(zip), 0600);

    // The card store writes only there and reads what it lacks from the shipped files.
    CardStore store(f.data, f.shipped);
    EXPECT_EQ(store.cardsPath(), f.data + QStringLiteral("Cards/"));
    EXPECT_EQ(store.photosPath(), f.data + QStringLiteral("Photos/"));
    EXPECT_EQ(store.programFile(QStringLiteral("logo.gif")), f.shipped + QStringLiteral("logo.gif"));
    // pcards.dat is in neither folder, so the path given is the one in the data folder, where it
    // may be created.
    EXPECT_EQ(store.programFile(QStringLiteral("pcards.dat")), f.data + QStringLiteral("pcards.dat"));
    EXPECT_EQ(store.defaultPhoto(true), f.shipped + QStringLiteral("Photos/DefPhoto.gif"));
    // Still just the DefPhoto.gif put there at the start: the store added nothing to the shipped
    // photos.
    EXPECT_TRUE(QDir(f.shipped + QStringLiteral("Photos")).entryList(QDir::Files).size() == 1);
}

// Naming a data folder changes only where data lives; shipped files are still found from the
// program's folder. The result doesn't count as a system installation, so both prepare calls
// succeed without making the folder.
TEST_F(DataFolderTest, NamedDataFolderKeepsTheShippedFilesOfTheInstallation)
{
    put(QStringLiteral("usr/bin/velmora"));
    put(QStringLiteral("usr/share/velmora/Zip.Cod"));
    const DataFolders f
        = namedDataFolders(root() + QStringLiteral("usr/bin"), root() + QStringLiteral("mine"));
    EXPECT_EQ(f.data, root() + QStringLiteral("mine/"));
    EXPECT_EQ(f.shipped, root() + QStringLiteral("usr/share/velmora/"));
    EXPECT_FALSE(f.system);
    QString error;
    ASSERT_TRUE(prepareDataFolder(f, &error));
    ASSERT_TRUE(prepareUserZipCodes(f, &error));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("mine")));
}

TEST_F(DataFolderTest, DataFolderThatCannotBeMadeSaysWhere)
{
    put(QStringLiteral("usr/bin/velmora"));
    put(QStringLiteral("usr/share/velmora/Zip.Cod"));
    // A plain file where a parent folder has to be makes creation fail for root too, whom
    // permissions would not stop.
    put(QStringLiteral("xdg"), "a file in the way");
    QString error;
    EXPECT_FALSE(prepareDataFolder(locateDataFolders(root() + QStringLiteral("usr/bin")), &error));
    EXPECT_TRUE(error.contains(root() + QStringLiteral("xdg/velmora"))) << error.toStdString();
}
