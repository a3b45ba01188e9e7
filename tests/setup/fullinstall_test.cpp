// The real thing: `cmake --install` lays out the installer's folder, the
// installer copies it into a fresh folder, and the card manager starts from
// there with the example card and a menu entry that the desktop accepts.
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

struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& args,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// One installer folder for the whole suite: installing it takes a moment.
class FullInstallTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_kit = new QTemporaryDir;
        const Outcome r = run(QStringLiteral(VELMORA_CMAKE_COMMAND),
            { QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR), QStringLiteral("--prefix"),
                s_kit->path() });
        s_installed = r.exitCode == 0;
        if (!s_installed)
            std::fprintf(stderr, "cmake --install failed: %s%s\n", qPrintable(r.out), qPrintable(r.err));
    }
    static void TearDownTestSuite()
    {
        delete s_kit;
        s_kit = nullptr;
    }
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
    QString storedPath() const
    {
        QSettings s(home.path() + QStringLiteral("/.config/velmora/velmora.ini"), QSettings::IniFormat);
        return s.value(QStringLiteral("setting/path")).toString();
    }
    Outcome setup(const QStringList& args) const { return run(kit() + QStringLiteral("setup"), args, env); }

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
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_FALSE(cp936::decode(bytes).contains(QChar(QChar::ReplacementCharacter)));

    const IniFile ini(kit() + QStringLiteral("setup.ini"), QStringLiteral("Ini"));
    EXPECT_EQ(ini.getSetting(QStringLiteral("App")), QStringLiteral("Velmora"));
    EXPECT_EQ(ini.getSetting(QStringLiteral("Name")), QStringLiteral("Velmora"));
    EXPECT_EQ(IniFile(ini.file(), QStringLiteral("Run")).getSetting(QStringLiteral("RunFile")),
        QStringLiteral("velmora"));
    const QStringList files = numberedList(ini, QStringLiteral("SetUpFiles"), QStringLiteral("File"));
    const QStringList newFiles = numberedList(ini, QStringLiteral("New"), QStringLiteral("NewFile"));
    for (const QString& e : files + newFiles)
        EXPECT_TRUE(QFileInfo::exists(kit() + e)) << e.toStdString();
    // Every file the build puts beside the card manager is listed.
    QStringList expected { QStringLiteral("velmora"), QStringLiteral("velmora-cli"),
        QStringLiteral("Zip.Cod") };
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
    EXPECT_TRUE(r.out.contains(target() + QStringLiteral("velmora\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Velmora 安装完毕")));
    EXPECT_EQ(storedPath(), target());

    // The example card arrived with the first card folder.
    const Outcome list = run(
        target() + QStringLiteral("velmora-cli"), { QStringLiteral("list"), QStringLiteral("朋友") }, env);
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("1\t王小明\n"));

    // The menu entry and its icon, accepted by the desktop's own check.
    const QString entry = home.path() + QStringLiteral("/.local/share/applications/velmora.desktop");
    const Outcome check = run(QStringLiteral("desktop-file-validate"), { entry });
    EXPECT_EQ(check.exitCode, 0) << "desktop-file-validate missing or failing: "
                                 << (check.out + check.err).toStdString();
    QFile df(entry);
    ASSERT_TRUE(df.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(df.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=维墨拉名片管理\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nCategories=Office;ContactManagement;\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("MimeType")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + target() + QStringLiteral("velmora\n")));
    EXPECT_TRUE(
        QFile::exists(home.path() + QStringLiteral("/.local/share/icons/hicolor/48x48/apps/velmora.png")));

    // The card manager starts from there: it records its own folder at start.
    QSettings(home.path() + QStringLiteral("/.config/velmora/velmora.ini"), QSettings::IniFormat)
        .remove(QStringLiteral("setting/path"));
    QProcess manager;
    manager.setProcessEnvironment(env);
    manager.setWorkingDirectory(home.path());
    manager.start(target() + QStringLiteral("velmora"), {});
    ASSERT_TRUE(manager.waitForStarted(10000));
    QString seen;
    for (int i = 0; i < 100 && seen.isEmpty(); ++i) {
        QThread::msleep(100);
        seen = storedPath();
    }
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
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("mine");
    f.close();
    const Outcome again = setup({ QStringLiteral("--target"), target(), QStringLiteral("--yes") });
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_FALSE(again.out.contains(QStringLiteral("card.Crd")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
}

TEST_F(FullInstallTest, ScriptedInstallThatFailsSaysSoAndStoresNothing)
{
    QFile blocker(home.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Outcome r = setup({ QStringLiteral("--target"), home.path() + QStringLiteral("/file/Velmora/"),
        QStringLiteral("--yes") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE((r.out + r.err).contains(QStringLiteral("安装完毕")));
    EXPECT_EQ(storedPath(), QString());

    const Outcome relative
        = setup({ QStringLiteral("--target"), QStringLiteral("Velmora/"), QStringLiteral("--yes") });
    EXPECT_EQ(relative.exitCode, 2);
    EXPECT_TRUE(relative.err.contains(QStringLiteral("目录错误..........")));
}

TEST_F(FullInstallTest, WindowWithoutADisplaySaysSoInsteadOfAborting)
{
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        env.remove(QString::fromLatin1(name));
    const Outcome r = setup({});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("DISPLAY")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("--yes")));
}
