// The real thing: the installer's folder (what the kit target writes) is
// copied by the installer into a fresh folder, and the card manager starts
// from there with the example card and a menu entry that the desktop accepts;
// uninstalling takes it away again. And the system layout of `cmake
// --install`, run by a user who never ran the program.
#include "platform/cp936.h"
#include "setup/inifile.h"
#include "setup/setupini.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// What a finished program left behind. The exit code stays -1 for one that did not end normally,
// so it can be mistaken neither for success nor for the codes 1 and 2 that the tests expect.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end, for two minutes at most, and collects both output channels as UTF-8.
// It works without an event loop and records no failure itself; the caller judges the result.
Outcome run(const QString& program, const QStringList& args,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    // Also taken when the program could not be started, for instance because it is not installed.
    // The second wait lets a killed process end before its QProcess is destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    // After a crash the exit code has no meaning, so it is replaced by -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A sync of an installed velmora-cli finds the network plugin where the
// installation put it: it reaches for the server (refused on a closed port)
// instead of missing the module.
void expectSyncReachesTheNetwork(const QString& cli, QProcessEnvironment env, const QString& home)
{
    // The password is handed over in a file that only its owner may read or write. It has to be
    // closed before the program runs, or the text might still sit in the buffer.
    const QString pw = home + QStringLiteral("/pw");
    QFile f(pw);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(f.write("secret\n"), 7);
    f.close();
    const QString data = home + QStringLiteral("/同步/");
    // A data folder of its own keeps this sync setup away from the cards that the calling test
    // looks at.
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("Cards")));
    const QStringList atData { QStringLiteral("--home"), data, QStringLiteral("sync") };
    const Outcome add = run(cli,
        atData
            + QStringList { QStringLiteral("add"), QString(), QStringLiteral("http://127.0.0.1:1/"),
                QStringLiteral("--password-file"), pw },
        env);
    // Adding must succeed although no server answers; only the sync itself is meant to fail. This
    // assertion leaves the helper, not the test that called it.
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const Outcome sync = run(cli, atData, env);
    // The exit code alone would not tell the two failures apart. The message has to say that the
    // sync was not completed, and must not speak of the network module, which would mean that the
    // plugin was not found.
    EXPECT_EQ(sync.exitCode, 1);
    EXPECT_TRUE(sync.err.contains(QStringLiteral("没有同步完"))) << sync.err.toStdString();
    EXPECT_FALSE(sync.err.contains(QStringLiteral("网络模块"))) << sync.err.toStdString();
}

// One installer folder for the whole suite: installing it takes a moment.
class FullInstallTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The result is kept in s_installed and the
    // output of a failed run is printed here, so that SetUp() can stop each test without repeating
    // the installation.
    static void SetUpTestSuite()
    {
        s_kit = new QTemporaryDir;
        const Outcome r = run(QStringLiteral(VELMORA_CMAKE_COMMAND),
            { QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR), QStringLiteral("--component"),
                QStringLiteral("kit"), QStringLiteral("--prefix"), s_kit->path() });
        s_installed = r.exitCode == 0;
        if (!s_installed)
            std::fprintf(stderr, "cmake --install failed: %s%s\n", qPrintable(r.out), qPrintable(r.err));
    }
    // Deleting the object removes the folder from the disk, so this must wait until the last test
    // has used it.
    static void TearDownTestSuite()
    {
        delete s_kit;
        s_kit = nullptr;
    }
    // Points the home folder and the settings and data folders at a temporary directory, so that
    // installing touches nothing of the real user. The environment is only handed to child
    // processes; the test program keeps its own. The offscreen platform lets the windows open
    // without a display.
    void SetUp() override
    {
        ASSERT_TRUE(s_installed);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    static QString kit() { return s_kit->path() + u'/'; }
    QString target() const { return home.path() + QStringLiteral("/应用/Velmora/"); }
    // Reads the settings file of the temporary home directly, as the test program's own settings
    // lie elsewhere. The result is empty while no path has been stored, which the waiting loop
    // below relies on.
    QString storedPath() const
    {
        QSettings s(home.path() + QStringLiteral("/.config/velmora/velmora.ini"), QSettings::IniFormat);
        return s.value(QStringLiteral("setting/path")).toString();
    }
    Outcome setup(const QStringList& args) const { return run(kit() + QStringLiteral("setup"), args, env); }

    // googletest makes a new fixture object for each test, so every installation starts from an
    // empty home. Only the installer folder is shared, through the static members.
    QTemporaryDir home;
    QProcessEnvironment env;
    static inline QTemporaryDir* s_kit = nullptr;
    static inline bool s_installed = false;
};

} // namespace

TEST_F(FullInstallTest, InstallerFolderHoldsEverythingSetupIniNames)
{
    QFile f(kit() + QStringLiteral("setup.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Equal counts mean that each line feed belongs to a CR LF pair; a single bare one would make
    // the first number larger.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    // Bytes that are not valid in code page 936 would show up as replacement characters.
    EXPECT_FALSE(cp936::decode(bytes).contains(QChar(QChar::ReplacementCharacter)));

    const IniFile ini(kit() + QStringLiteral("setup.ini"), QStringLiteral("Ini"));
    EXPECT_EQ(ini.value(QStringLiteral("App")), QStringLiteral("Velmora"));
    EXPECT_EQ(ini.value(QStringLiteral("Name")), QStringLiteral("Velmora"));
    EXPECT_EQ(IniFile(ini.file(), QStringLiteral("Run")).value(QStringLiteral("RunFile")),
        QStringLiteral("velmora"));
    const QStringList files = numberedList(ini, QStringLiteral("SetUpFiles"), QStringLiteral("File"));
    const QStringList newFiles = numberedList(ini, QStringLiteral("New"), QStringLiteral("NewFile"));
    // Checks one direction, that whatever setup.ini names is there. The loop after it checks the
    // other, that what should be installed is also named.
    for (const QString& e : files + newFiles)
        EXPECT_TRUE(QFileInfo::exists(kit() + e)) << e.toStdString();
    // Every file the build puts beside the card manager is listed.
    QStringList expected { QStringLiteral("velmora"), QStringLiteral("velmora-cli"),
        QStringLiteral("velmora-network.so"), QStringLiteral("Zip.Cod") };
    // Taken from the source folder itself, so a file added there later fails this test until
    // setup.ini lists it.
    expected += QDir(test::sourceDir() + QStringLiteral("/data/install"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& e : expected)
        EXPECT_TRUE(files.contains(e)) << e.toStdString();
    EXPECT_TRUE(QFileInfo(kit() + QStringLiteral("setup")).isExecutable());
    EXPECT_EQ(newFiles, QStringList { QStringLiteral("Cards") });
}

TEST_F(FullInstallTest, ScriptedInstallRunsTheCardManagerFromTheNewFolder)
{
    const Outcome r = setup({ QStringLiteral("--target"), target(), QStringLiteral("--yes") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The installer prints the path of each file it copied on a line of its own; the line feed
    // keeps velmora-cli from matching here.
    EXPECT_TRUE(r.out.contains(target() + QStringLiteral("velmora\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Velmora 安装完毕")));
    EXPECT_EQ(storedPath(), target());

    // The example card arrived with the first card folder.
    const Outcome list = run(
        target() + QStringLiteral("velmora-cli"), { QStringLiteral("list"), QStringLiteral("朋友") }, env);
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("1\t王小明\n"));
    expectSyncReachesTheNetwork(target() + QStringLiteral("velmora-cli"), env, home.path());

    // The menu entry and its icon, accepted by the desktop's own check.
    const QString entry = home.path() + QStringLiteral("/.local/share/applications/velmora.desktop");
    const Outcome check = run(QStringLiteral("desktop-file-validate"), { entry });
    EXPECT_EQ(check.exitCode, 0) << "desktop-file-validate missing or failing: "
                                 << (check.out + check.err).toStdString();
    QFile df(entry);
    ASSERT_TRUE(df.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(df.readAll());
    // The line feeds on both sides make this a whole line, so a longer value or a key such as
    // GenericName cannot satisfy it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=维墨拉名片管理\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nCategories=Office;ContactManagement;\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("MimeType")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + target() + QStringLiteral("velmora\n")));
    EXPECT_TRUE(
        QFile::exists(home.path() + QStringLiteral("/.local/share/icons/hicolor/48x48/apps/velmora.png")));

    // The card manager starts from there: it records its own folder at start.
    QSettings(home.path() + QStringLiteral("/.config/velmora/velmora.ini"), QSettings::IniFormat)
        .remove(QStringLiteral("setting/path"));
    // Run through QProcess directly and not through run(), because the card manager does not end
    // by itself and has to be watched while it runs.
    QProcess manager;
    manager.setProcessEnvironment(env);
    manager.setWorkingDirectory(home.path());
    manager.start(target() + QStringLiteral("velmora"), {});
    ASSERT_TRUE(manager.waitForStarted(10000));
    QString seen;
    // Waits up to ten seconds, 100 rounds of 100 ms. The installer had stored the same path and it
    // was removed just above, so a value that turns up now was written by the card manager.
    for (int i = 0; i < 100 && seen.isEmpty(); ++i) {
        QThread::msleep(100);
        seen = storedPath();
    }
    // Storing the path is not enough: the program must also have survived its start. This has to
    // be asked before kill().
    EXPECT_EQ(manager.state(), QProcess::Running) << manager.readAllStandardError().toStdString();
    manager.kill();
    manager.waitForFinished();
    EXPECT_EQ(seen, target());
}

TEST_F(FullInstallTest, SecondInstallKeepsTheUsersCards)
{
    ASSERT_EQ(setup({ QStringLiteral("--target"), target(), QStringLiteral("--yes") }).exitCode, 0);
    const QString card = target() + QStringLiteral("Cards/朋友/card.Crd");
    QFile f(card);
    // Overwrites the example card to stand for one the user has changed. The file is closed before
    // the installer runs, so that the new content is on disk.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("mine");
    f.close();
    const Outcome again = setup({ QStringLiteral("--target"), target(), QStringLiteral("--yes") });
    EXPECT_EQ(again.exitCode, 0);
    // The second run must not report the card as copied either, and the content below proves that
    // it was left alone.
    EXPECT_FALSE(again.out.contains(QStringLiteral("card.Crd")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
}

TEST_F(FullInstallTest, ScriptedInstallThatFailsSaysSoAndStoresNothing)
{
    // A plain file stands where the target path needs a directory. The installer cannot create
    // anything below it, whatever rights the user has.
    QFile blocker(home.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Outcome r = setup({ QStringLiteral("--target"), home.path() + QStringLiteral("/file/Velmora/"),
        QStringLiteral("--yes") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE((r.out + r.err).contains(QStringLiteral("安装完毕")));
    // The path may be stored only after a successful copy; otherwise the settings would point to a
    // folder without a program.
    EXPECT_EQ(storedPath(), QString());

    const Outcome relative
        = setup({ QStringLiteral("--target"), QStringLiteral("Velmora/"), QStringLiteral("--yes") });
    // A relative target is refused as a wrong argument with code 2, unlike the failed copy above
    // with code 1.
    EXPECT_EQ(relative.exitCode, 2);
    EXPECT_TRUE(relative.err.contains(QStringLiteral("目录错误..........")));
}

TEST_F(FullInstallTest, WindowWithoutADisplaySaysSoInsteadOfAborting)
{
    // The offscreen platform set by SetUp() has to go as well, since with it the window would open
    // without a display.
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        env.remove(QString::fromLatin1(name));
    const Outcome r = setup({});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // The message must name both ways out: the missing display and the option that installs
    // without a window.
    EXPECT_TRUE(r.err.contains(QStringLiteral("DISPLAY")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("--yes")));
}

TEST_F(FullInstallTest, UninstallTakesTheProgramAndTheMenuEntryAndKeepsTheCards)
{
    ASSERT_EQ(setup({ QStringLiteral("--target"), target(), QStringLiteral("--yes") }).exitCode, 0);
    // Checked before uninstalling, because its absence afterwards proves nothing if it was never
    // there.
    const QString entry = home.path() + QStringLiteral("/.local/share/applications/velmora.desktop");
    ASSERT_TRUE(QFile::exists(entry));
    const Outcome r = setup({ QStringLiteral("--uninstall"), target(), QStringLiteral("--yes") });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(target() + QStringLiteral("velmora\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(entry + u'\n'));
    EXPECT_FALSE(QFile::exists(target() + QStringLiteral("velmora")));
    EXPECT_FALSE(QFile::exists(target() + QStringLiteral("velmora-cli")));
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(
        QFile::exists(home.path() + QStringLiteral("/.local/share/icons/hicolor/48x48/apps/velmora.png")));
    // The cards and the photo folder may hold the user's own work, so they stay, and the stored
    // path keeps pointing to them.
    EXPECT_TRUE(QFile::exists(target() + QStringLiteral("Cards/朋友/card.Crd")));
    EXPECT_TRUE(QFile::exists(target() + QStringLiteral("Photos/DefPhoto.gif")));
    EXPECT_EQ(storedPath(), target());

    // Once more: nothing left to take.
    const Outcome again = setup({ QStringLiteral("--uninstall"), target(), QStringLiteral("--yes") });
    // With the program gone there is nothing to uninstall. That is reported as a failure, not
    // passed over as success.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("没有找到")));
}

// The layout of `cmake --install` (and of the Debian package), run by a user
// who cannot write it and never ran the program.
class SystemInstallTest : public ::testing::Test
{
protected:
    // Unlike the other fixture this one removes XDG_DATA_HOME, so the program has to fall back on
    // .local/share in the home folder. dataFolder() expects exactly that place.
    void SetUp() override
    {
        ASSERT_TRUE(s_treeInstalled);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // Installs without naming a component and then takes away the write permission, in that order,
    // as the installation itself has to write. Root is not bound by these permissions, so for root
    // only the checks that no Cards folder appears in the tree would notice a stray write.
    static void SetUpTestSuite()
    {
        s_tree = new QTemporaryDir;
        const Outcome r = run(QStringLiteral(VELMORA_CMAKE_COMMAND),
            { QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR), QStringLiteral("--prefix"),
                s_tree->path() });
        s_treeInstalled = r.exitCode == 0;
        if (!s_treeInstalled)
            std::fprintf(stderr, "cmake --install failed: %s%s\n", qPrintable(r.out), qPrintable(r.err));
        // Read-only, as /usr is to a user.
        run(QStringLiteral("chmod"), { QStringLiteral("-R"), QStringLiteral("a-w"), s_tree->path() });
    }
    // Removing a file needs write permission on its directory, so the permission has to come back
    // before the temporary folder can be deleted.
    static void TearDownTestSuite()
    {
        run(QStringLiteral("chmod"), { QStringLiteral("-R"), QStringLiteral("u+w"), s_tree->path() });
        delete s_tree;
        s_tree = nullptr;
    }
    static QString tree() { return s_tree->path() + u'/'; }
    QString dataFolder() const { return home.path() + QStringLiteral("/.local/share/velmora/"); }
    // Runs the installed command-line tool in the temporary home, with `input` on its standard
    // input. The channel is closed afterwards, or a command that reads to the end of its input
    // would wait for more. After a minute without an end the exit code stays -1 and the output
    // empty.
    Outcome cli(const QStringList& args, const QByteArray& input = {}) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(home.path());
        p.start(tree() + QStringLiteral("bin/velmora-cli"), args);
        p.write(input);
        p.closeWriteChannel();
        Outcome o;
        if (!p.waitForFinished(60000))
            return o;
        o.exitCode = p.exitCode();
        o.out = QString::fromUtf8(p.readAllStandardOutput());
        o.err = QString::fromUtf8(p.readAllStandardError());
        return o;
    }

    QTemporaryDir home;
    QProcessEnvironment env;
    static inline QTemporaryDir* s_tree = nullptr;
    static inline bool s_treeInstalled = false;
};

TEST_F(SystemInstallTest, LaysOutTheUsualTree)
{
    QStringList expected { QStringLiteral("bin/velmora"), QStringLiteral("bin/velmora-cli"),
        QStringLiteral("share/velmora/Zip.Cod"), QStringLiteral("share/velmora/tip.txt"),
        QStringLiteral("share/velmora/logo.gif"), QStringLiteral("share/velmora/help/index.htm"),
        QStringLiteral("share/velmora/Photos/DefPhoto.gif"),
        QStringLiteral("share/applications/velmora.desktop"),
        QStringLiteral("share/metainfo/velmora.metainfo.xml"), QStringLiteral("share/man/man1/velmora-cli.1"),
        QStringLiteral(VELMORA_INSTALL_LIBDIR "/velmora/velmora-network.so") };
    // arg() replaces both places marked %1, so 48 gives the folder 48x48.
    for (int size : { 16, 24, 32, 48, 64, 128 })
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/velmora.png").arg(size);
    for (const QString& f : expected)
        EXPECT_TRUE(QFileInfo(tree() + f).isFile()) << f.toStdString();
    // The installer and its folder belong to the kit, not here.
    for (const QString& f :
        { QStringLiteral("bin/setup"), QStringLiteral("setup.ini"), QStringLiteral("Cards") })
        EXPECT_FALSE(QFileInfo::exists(tree() + f)) << f.toStdString();

    // The checking tools have to be installed on the machine; a missing one gives exit code -1 and
    // fails the test as a rejected file would.
    const Outcome desktop = run(QStringLiteral("desktop-file-validate"),
        { tree() + QStringLiteral("share/applications/velmora.desktop") });
    EXPECT_EQ(desktop.exitCode, 0) << (desktop.out + desktop.err).toStdString();
    const Outcome meta = run(QStringLiteral("appstreamcli"),
        { QStringLiteral("validate"), QStringLiteral("--no-net"),
            tree() + QStringLiteral("share/metainfo/velmora.metainfo.xml") });
    EXPECT_EQ(meta.exitCode, 0) << "appstreamcli missing or failing: " << (meta.out + meta.err).toStdString();
    QFile man(tree() + QStringLiteral("share/man/man1/velmora-cli.1"));
    ASSERT_TRUE(man.open(QIODevice::ReadOnly));
    EXPECT_TRUE(man.readAll().startsWith(".TH VELMORA-CLI 1 "));
}

TEST_F(SystemInstallTest, ASyncFindsTheNetworkPlugin)
{
    // The plugin lies in the library folder of the tree here and not beside the program as in the
    // installer's folder, so this covers the other way of finding it.
    expectSyncReachesTheNetwork(tree() + QStringLiteral("bin/velmora-cli"), env, home.path());
}

TEST_F(SystemInstallTest, KeepsTheUsersDataInTheirHome)
{
    // The first command of a user without any data folder, and yet the lookup has to find a place.
    const Outcome zip = cli({ QStringLiteral("zip"), QStringLiteral("石家庄") });
    EXPECT_EQ(zip.exitCode, 0) << zip.err.toStdString();
    EXPECT_TRUE(zip.out.contains(QStringLiteral("石家庄")));
    // The new card comes as JSON on standard input. The next command is a separate process, so
    // what it lists must have been written to disk.
    const Outcome add = cli({ QStringLiteral("add"), QString() }, QByteArrayLiteral("{\"Name\":\"王小明\"}"));
    EXPECT_EQ(add.exitCode, 0) << add.err.toStdString();
    const Outcome list = cli({ QStringLiteral("list"), QString() });
    EXPECT_EQ(list.out, QStringLiteral("1\t王小明\n")) << list.err.toStdString();
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("Cards/card.Crd")).isFile());
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("Zip.Cod")).isFile());
    // The data folder holds personal cards, so neither the group nor others may read it. Masking
    // with the two bits leaves 0 only when both are unset.
    EXPECT_EQ(QFileInfo(dataFolder()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_FALSE(QFileInfo::exists(tree() + QStringLiteral("bin/Cards")));
    EXPECT_FALSE(QFileInfo::exists(tree() + QStringLiteral("share/velmora/Cards")));

    // --home still names a data folder.
    const QString other = home.path() + QStringLiteral("/其他/");
    QDir().mkpath(other);
    // No output means that the card added above did not show through: the folder given on the
    // command line is used in place of the one in the home.
    EXPECT_EQ(cli({ QStringLiteral("--home"), other, QStringLiteral("list"), QString() }).out, QString());

    // The card manager starts from the tree on the same data and records it.
    QProcess manager;
    manager.setProcessEnvironment(env);
    manager.setWorkingDirectory(home.path());
    manager.start(tree() + QStringLiteral("bin/velmora"), {});
    ASSERT_TRUE(manager.waitForStarted(10000));
    const QString settings = home.path() + QStringLiteral("/.config/velmora/velmora.ini");
    QString seen;
    // Creates the settings object anew in each round, for up to ten seconds. No install step has
    // stored a path here, so the first value seen comes from the card manager.
    for (int i = 0; i < 100 && seen.isEmpty(); ++i) {
        QThread::msleep(100);
        seen = QSettings(settings, QSettings::IniFormat).value(QStringLiteral("setting/path")).toString();
    }
    EXPECT_EQ(manager.state(), QProcess::Running) << manager.readAllStandardError().toStdString();
    manager.kill();
    manager.waitForFinished();
    EXPECT_EQ(seen, dataFolder());
    // Asked again after the window program has run, since the earlier check covered only the
    // command-line tool.
    EXPECT_FALSE(QFileInfo::exists(tree() + QStringLiteral("bin/Cards")));
}
