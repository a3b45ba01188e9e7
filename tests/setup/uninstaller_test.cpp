// Uninstalling takes away what setup installed and nothing of the user's.
#include "platform/cp936.h"
#include "prefs/settings.h"
#include "search/zipcodes.h"
#include "setup/installcopy.h"
#include "setup/installer.h"
#include "setup/uninstaller.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Starts each test from a real installation: SetUp builds a kit, and runInstall copies it with
// PlainCopier. The data home lies in a temporary folder too, so menu entries and icons do not
// reach the desktop of whoever runs the tests.
class UninstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::clearSettings();
        // Velmora, Zip.Cod, help and Photos are listed as program files, the last two being
        // folders. Cards belongs to the new-user group, and [Desktop] asks for a menu entry.
        put(kit() + QStringLiteral("setup.ini"),
            cp936::encode(QStringLiteral(
                "[Ini]\r\nApp=Velmora\r\nName=Velmora\r\n"
                "[SetUpFiles]\r\nFile1=velmora\r\nFile2=Zip.Cod\r\nFile3=help\r\nFile4=Photos\r\n"
                "[New]\r\nNewFlag=Cards\r\nNewFile1=Cards\r\n"
                "[Desktop]\r\nProgram=velmora\r\nName=维墨拉名片管理\r\n")));
        put(kit() + QStringLiteral("velmora"), "#!/bin/sh\n");
        QFile::setPermissions(
            kit() + QStringLiteral("velmora"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Holds a single place. A later test appends another, so that the installed file differs
        // from the kit's.
        put(kit() + QStringLiteral("Zip.Cod"), place(u"北京"));
        put(kit() + QStringLiteral("help/index.htm"), "<p>");
        put(kit() + QStringLiteral("help/images/a.png"), "png");
        put(kit() + QStringLiteral("Photos/DefPhoto.gif"), "gif");
        put(kit() + QStringLiteral("Cards/朋友/card.Crd"), "card");
        put(kit() + QStringLiteral("icon.png"), "icon");
        hooks.copier = &copier;
        hooks.dataHome = data();
        hooks.iconFiles = { { 48, kit() + QStringLiteral("icon.png") } };
        const InstallReport r = Installer(kit()).runInstall(target(), hooks);
        // A fatal failure in SetUp keeps the test body from running on a half-made installation.
        // The joined problems show the reason.
        ASSERT_TRUE(r.ok()) << r.problems.join(u'\n').toStdString();
        // The folder is recorded in a step of its own after the copying, and one test checks that
        // the record outlives the uninstalling.
        Installer(kit()).recordTarget(target());
    }
    // Lines differ only in the name, as the other two values are fixed.
    static QByteArray place(const char16_t* name)
    {
        return zipRecordLine(QString::fromUtf16(name), QStringLiteral("100000"), QStringLiteral("010"));
    }
    // Creates missing parent folders and replaces an existing file. The bytes are on disk on
    // return, because f closes at the end of the scope. A failed ASSERT leaves put() alone; the
    // caller goes on.
    static void put(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QString kit() const { return kitDir.path() + u'/'; }
    QString target() const { return home.path() + QStringLiteral("/Velmora/"); }
    // Unlike kit() and target(), this has no closing slash, so paths built on it begin with one.
    QString data() const { return home.path() + QStringLiteral("/share"); }
    QString entry() const { return data() + QStringLiteral("/applications/velmora.desktop"); }

    QTemporaryDir kitDir;
    QTemporaryDir home;
    PlainCopier copier;
    InstallHooks hooks;
};

} // namespace

TEST_F(UninstallTest, TakesTheProgramAndLeavesTheUsersThings)
{
    // The user's own files are put inside folders that setup created, so those folders cannot
    // simply be deleted whole.
    put(target() + QStringLiteral("Photos/me.jpg"), "me");
    put(target() + QStringLiteral("help/mine.txt"), "mine");
    const Installer installer(kit());
    ASSERT_TRUE(hasInstallation(installer, target()));
    const UninstallReport r = uninstall(installer, target(), data());
    EXPECT_TRUE(r.ok()) << r.problems.join(u'\n').toStdString();
    // Each path must be gone from disk and also be listed in the report. The subfolder help/images
    // goes because nothing of the user's is in it.
    for (const QString& gone : { target() + QStringLiteral("velmora"), target() + QStringLiteral("Zip.Cod"),
             target() + QStringLiteral("help/index.htm"), target() + QStringLiteral("help/images"), entry(),
             data() + QStringLiteral("/icons/hicolor/48x48/apps/velmora.png") }) {
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
        EXPECT_TRUE(r.removed.contains(gone)) << gone.toStdString();
    }
    // Photos/DefPhoto.gif came from the kit and still stays, as do the Cards. The help folder
    // remains because of mine.txt.
    for (const QString& stays :
        { target() + QStringLiteral("Cards/朋友/card.Crd"), target() + QStringLiteral("Photos/DefPhoto.gif"),
            target() + QStringLiteral("Photos/me.jpg"), target() + QStringLiteral("help/mine.txt") })
        EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
    // The recorded folder is kept, so a later setup can propose it again.
    EXPECT_EQ(Settings(QStringLiteral("Velmora")).value(QStringLiteral("setting"), QStringLiteral("path")),
        target());
    EXPECT_FALSE(hasInstallation(installer, target()));
    const QString text = uninstallMessage(r, target());
    EXPECT_TRUE(text.contains(QStringLiteral("卸载完毕")));
    // The message tells the user which folder was left behind.
    EXPECT_TRUE(text.contains(target() + QStringLiteral("help")));
}

TEST_F(UninstallTest, ZipCodWithTheUsersPlacesAndAnotherInstallationsMenuEntryStay)
{
    // Appending keeps the kit's line and adds a place of the user's, so removing the file would
    // lose data.
    QFile zip(target() + QStringLiteral("Zip.Cod"));
    ASSERT_TRUE(zip.open(QIODevice::Append));
    zip.write(place(u"小王庄"));
    zip.close();
    // The menu now names a program elsewhere.
    QFile e(entry());
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    // Swaps the target path for another folder, so the entry belongs to a different installation
    // although its file name is the same.
    const QString text = QString::fromUtf8(e.readAll()).replace(target(), QStringLiteral("/opt/other/"));
    e.close();
    put(entry(), text.toUtf8());

    const UninstallReport r = uninstall(Installer(kit()), target(), data());
    EXPECT_TRUE(QFileInfo::exists(target() + QStringLiteral("Zip.Cod")));
    EXPECT_TRUE(QFileInfo::exists(entry()));
    // What is kept does not stop the rest: the program itself is still removed.
    EXPECT_FALSE(QFileInfo::exists(target() + QStringLiteral("velmora")));
    EXPECT_TRUE(uninstallMessage(r, target()).contains(QStringLiteral("地名")));
}

TEST_F(UninstallTest, NothingInstalledRemovesNothing)
{
    QTemporaryDir empty;
    // The installation from SetUp still exists in another folder. Uninstalling from the empty one
    // must report a problem, leave that folder in place and not touch the menu entry, which names
    // the other program.
    const UninstallReport r = uninstall(Installer(kit()), empty.path() + u'/', data());
    EXPECT_TRUE(r.removed.isEmpty());
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(QFileInfo(empty.path()).isDir());
    EXPECT_TRUE(QFileInfo::exists(entry()));
}
