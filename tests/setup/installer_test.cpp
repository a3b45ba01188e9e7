// The installation steps behind the installer's window and its scripted form:
// the numbered lists, the new-user question, the target folder and what the
// end of an installation tells.
#include "platform/cp936.h"
#include "prefs/settings.h"
#include "setup/installer.h"
#include "tests/setup/fakecopier.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Tests the installation steps with no window and no real copying. A test writes a setup.ini into
// kitDir, builds an Installer on that folder and runs it against a target below targetDir. The
// installer acts through the hooks, which lead back into the fixture: the fake copier records its
// calls, and questions and warnings collect the texts. The ini must be written before the
// Installer is built, and tests that run it repeatedly have to account for what these lists
// already hold.
class InstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A path remembered by an earlier test would otherwise be proposed as the target here.
        clearSettings();
        // The hooks hold a pointer to a member and lambdas that use this, so they are valid only
        // as long as the fixture.
        hooks.copier = &copier;
        hooks.askNewUser = [this](const QString& q) {
            questions.append(q);
            // Read when the question is asked, so a test can change the answer between two runs.
            return answerOk;
        };
        hooks.warn = [this](const QString& t) { warnings.append(t); };
    }
    QString kit() const { return kitDir.path() + u'/'; }
    // Neither "into" nor "Velmora" exists at first, so an installation has to create both.
    QString target() const { return targetDir.path() + QStringLiteral("/into/Velmora/"); }
    void writeIni(const QString& text) const
    {
        QFile f(kit() + QStringLiteral("setup.ini"));
        // A failed assertion in a helper leaves only the helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp936::encode(text));
    }

    QTemporaryDir kitDir;
    QTemporaryDir targetDir;
    FakeCopier copier;
    InstallHooks hooks;
    QStringList questions;
    QStringList warnings;
    bool answerOk = true;
};

// The common [Ini] part without any file list; tests append the sections they need.
const QString kBase = QStringLiteral("[Ini]\r\nApp=Velmora\r\nCaption=欢迎\r\nName=Velmora\r\n");

} // namespace

TEST_F(InstallerTest, NumberedListEndsAtTheFirstGap)
{
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\nFile2=Photos\r\nFile4=tip.txt\r\n"));
    const Installer installer(kit());
    const InstallReport r = installer.runInstall(target(), hooks);
    ASSERT_EQ(copier.calls.size(), 1);
    // File3 is absent, so the reading stops there and File4 is never seen. The two files found go
    // to the copier in one call.
    EXPECT_EQ(copier.calls[0].sources,
        (QStringList { kit() + QStringLiteral("velmora"), kit() + QStringLiteral("Photos") }));
    // Into the target without its trailing separator, which exists by then.
    EXPECT_EQ(copier.calls[0].destination, targetDir.path() + QStringLiteral("/into/Velmora"));
    // The fake copier makes no folders, so this one was made by the installer before it copied.
    EXPECT_TRUE(QFileInfo(target()).isDir());
    EXPECT_TRUE(r.ok());
}

TEST_F(InstallerTest, EntriesThatLeaveTheInstallerFolderAreRefused)
{
    // File3 shows why the whole path has to be followed: help goes one level down, the first ".."
    // returns to the installer folder and the second leaves it. File4 has no leading slash but
    // names a drive, and is refused too.
    writeIni(kBase
        + QStringLiteral("[SetUpFiles]\r\nFile1=../secret\r\nFile2=/etc/passwd\r\nFile3=help\\..\\..\\x\r\n"
                         "File4=C:\\Windows\r\nFile5=help\\index.htm\r\n"));
    const Installer installer(kit());
    const InstallReport r = installer.runInstall(target(), hooks);
    // Refused entries do not stop the rest: the one that stays inside is still copied.
    ASSERT_EQ(copier.calls.size(), 1);
    // "\" separates names as "/" does.
    EXPECT_EQ(copier.calls[0].sources, QStringList { kit() + QStringLiteral("help/index.htm") });
    ASSERT_EQ(r.problems.size(), 4);
    EXPECT_TRUE(r.problems[0].contains(QStringLiteral("../secret")));
    EXPECT_TRUE(r.problems[1].contains(QStringLiteral("/etc/passwd")));
    // One refused entry is enough to keep the result from being a success, although a file was
    // copied.
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(installer.completionMessage(r, {}, {}).contains(QStringLiteral("安装完毕")));
}

TEST_F(InstallerTest, NewUserQuestion)
{
    writeIni(kBase
        + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\n[New]\r\nNewFlag=Cards\r\nNewFile1=Cards\r\n"));
    const Installer installer(kit());
    struct Case
    {
        const char* what;
        bool flagExists;
        bool answer;
        int questions;
        // Counts calls to the copier, not files: one for the normal files and a second for the new
        // user's files.
        int copies;
    };
    const Case cases[] = {
        { "no card folder, OK", false, true, 1, 2 },
        { "no card folder, Cancel", false, false, 1, 1 },
        { "card folder present", true, true, 0, 1 },
    };
    for (const Case& c : cases) {
        // Each case starts without a target folder, so the card folder is there only if the case
        // creates it.
        QDir(target()).removeRecursively();
        if (c.flagExists)
            QDir().mkpath(target() + QStringLiteral("Cards"));
        copier.calls.clear();
        questions.clear();
        answerOk = c.answer;
        // Cancel only keeps the new user's files out; the normal files are copied in all three
        // cases.
        installer.runInstall(target(), hooks);
        EXPECT_EQ(questions.size(), c.questions) << c.what;
        ASSERT_EQ(copier.calls.size(), c.copies) << c.what;
        if (c.copies == 2) {
            // The new user's files come second, after the normal ones.
            EXPECT_EQ(copier.calls[1].sources, QStringList { kit() + QStringLiteral("Cards") }) << c.what;
        }
    }
    EXPECT_EQ(newUserQuestion(),
        QStringLiteral("我发现你可能是个新用户\n\n你是吗？\n\n是，按确定按钮；否则按取消"));
}

TEST_F(InstallerTest, PreviousInstallationIsProposed)
{
    writeIni(kBase);
    // With nothing stored yet, the proposal is a folder in the user's home.
    EXPECT_EQ(Installer(kit()).proposedTarget(), QDir::homePath() + QStringLiteral("/Velmora/"));
    Settings(QStringLiteral("Velmora"))
        .setValue(QStringLiteral("setting"), QStringLiteral("path"), QStringLiteral("/opt/名片/"));
    // A new Installer is built after the path was stored, and it is this one that must know the
    // path.
    const Installer installer(kit());
    EXPECT_EQ(installer.info().previousPath, QStringLiteral("/opt/名片/"));
    EXPECT_EQ(installer.proposedTarget(), QStringLiteral("/opt/名片/"));
    EXPECT_EQ(installer.info().caption, QStringLiteral("欢迎"));
}

TEST_F(InstallerTest, TargetMustBeAnAbsolutePath)
{
    // The text is judged as typed: the leading space is not trimmed and "~" is not expanded, so
    // both are refused. The root folder by itself counts as absolute, while a drive path does not.
    const struct
    {
        const char16_t* text;
        bool ok;
    } cases[] = {
        { u"/home/user/Velmora/", true },
        { u"/", true },
        { u"Velmora/", false },
        { u"~/Velmora/", false },
        { u"", false },
        { u" /home/user/", false },
        { u"C:\\Program Files\\Velmora\\", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Installer::isAcceptableTarget(QString::fromUtf16(c.text)), c.ok)
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(InstallerTest, ChosenFolderGetsTheProductName)
{
    EXPECT_EQ(Installer::chosenTarget(QStringLiteral("/home/u"), QStringLiteral("Velmora")),
        QStringLiteral("/home/u/Velmora/"));
    // The root already ends in a slash, and the result must not start with two.
    EXPECT_EQ(
        Installer::chosenTarget(QStringLiteral("/"), QStringLiteral("Velmora")), QStringLiteral("/Velmora/"));
    // The folder browser returns empty text on cancel. It has to stay empty here, or a cancel
    // would turn into the target "/Velmora/".
    EXPECT_EQ(Installer::chosenTarget(QString(), QStringLiteral("Velmora")), QString());
}

TEST_F(InstallerTest, MakeDirsCreatesEveryMissingParent)
{
    const QString deep = targetDir.path() + QStringLiteral("/a/b/c/");
    Installer::makeDirs(deep);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A plain file in the way ends it without a fuss.
    QFile f(targetDir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Creating folders below a plain file can't work; the call just returns, and the caller has to
    // look at the disk to learn the result.
    Installer::makeDirs(targetDir.path() + QStringLiteral("/file/x/"));
    EXPECT_FALSE(QFileInfo::exists(targetDir.path() + QStringLiteral("/file/x")));
}

TEST_F(InstallerTest, CompletionMessageSaysWhatFailed)
{
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\n"));
    const Installer installer(kit());
    const InstallReport good = installer.runInstall(target(), hooks);
    EXPECT_EQ(installer.completionMessage(
                  good, QStringLiteral("https://velmora.cn/"), QStringLiteral("support@velmora.cn")),
        QStringLiteral("Velmora 安装完毕\n\n如果使用遇到什么问题，请访问https://velmora.cn/ \n\n或和我联系 "
                       "support@velmora.cn"));

    // The fake copier reads this at each call, so the same installer now meets a failure. It names
    // the first source as the failed path, which is why the message below must contain the path of
    // velmora.
    copier.status = FileCopier::Outcome::Status::Failed;
    const InstallReport bad = installer.runInstall(target(), hooks);
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.installedAnything());
    const QString text = installer.completionMessage(bad, {}, {});
    EXPECT_FALSE(text.contains(QStringLiteral("安装完毕")));
    EXPECT_TRUE(text.contains(kit() + QStringLiteral("velmora")));
    EXPECT_TRUE(text.contains(QStringLiteral("拒绝访问。")));

    copier.status = FileCopier::Outcome::Status::Cancelled;
    const InstallReport cancelled = installer.runInstall(target(), hooks);
    // The list holds exactly one text, so the successful and the failed run before gave no
    // warning; a failure is told through the report instead.
    EXPECT_EQ(warnings, QStringList { QStringLiteral("没成功！！！") });
    EXPECT_FALSE(installer.completionMessage(cancelled, {}, {}).contains(QStringLiteral("安装完毕")));
}

TEST_F(InstallerTest, MissingSetupIniInstallsNothingAndSaysSo)
{
    const Installer installer(kit());
    EXPECT_TRUE(installer.info().name.isEmpty());
    const InstallReport r = installer.runInstall(target(), hooks);
    // Without a file list the copier is not called at all, and the empty run must still not count
    // as a success.
    EXPECT_TRUE(copier.calls.isEmpty());
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(installer.completionMessage(r, {}, {}).contains(QStringLiteral("安装完毕")));
}

TEST_F(InstallerTest, RunFileThatCannotStartIsNamed)
{
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\n[Run]\r\nRunFile=velmora\r\n"));
    const Installer installer(kit());
    QStringList started;
    // Records the program and the folder instead of starting anything; an empty list later proves
    // that no start was tried.
    hooks.start = [&](const QString& program, const QString& dir, QString*) {
        started << program << dir;
        return true;
    };
    const QString program = target() + QStringLiteral("velmora");

    // Missing (the fake copier writes nothing).
    installer.runInstall(target(), hooks);
    // An empty result means that nothing was started; the reason goes to the warning.
    EXPECT_EQ(installer.startProgram(target(), hooks), QString());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(program));
    EXPECT_TRUE(started.isEmpty());

    // Present but not executable.
    warnings.clear();
    // The file can be created because the installation above has already made the target folder.
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    EXPECT_EQ(installer.startProgram(target(), hooks), QString());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(program));
    EXPECT_TRUE(started.isEmpty());

    // Executable: started in the target folder, and nothing to warn about.
    warnings.clear();
    // Changes nothing but the owner's execute permission, so the different outcome below comes
    // from that alone.
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    EXPECT_EQ(installer.startProgram(target(), hooks), program);
    EXPECT_TRUE(warnings.isEmpty());
    // The working folder is passed without the trailing slash that the target has.
    EXPECT_EQ(started, (QStringList { program, targetDir.path() + QStringLiteral("/into/Velmora") }));

    // A starter that fails gives its reason, with the program's name.
    hooks.start = [](const QString&, const QString&, QString* error) {
        *error = QStringLiteral("没有权限");
        return false;
    };
    installer.startProgram(target(), hooks);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(program) && warnings[0].contains(QStringLiteral("没有权限")));
}

TEST_F(InstallerTest, RunFileOutsideTheTargetIsNotStarted)
{
    // From into/Velmora the two ".." lead up to the temporary folder itself, so the path ends at
    // bin/sh outside the target.
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\n[Run]\r\nRunFile=../../bin/sh\r\n"));
    bool started = false;
    // The assignment is also the return value: it notes the call and reports a successful start.
    hooks.start = [&](const QString&, const QString&, QString*) { return started = true; };
    const Installer installer(kit());
    installer.runInstall(target(), hooks);
    EXPECT_EQ(installer.startProgram(target(), hooks), QString());
    EXPECT_FALSE(started);
    ASSERT_EQ(warnings.size(), 1);
    // The warning quotes the entry as setup.ini has it, not the path it would lead to.
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("../../bin/sh")));
}

TEST_F(InstallerTest, AppNameThatIsAPathStoresNothing)
{
    // The name is used for the settings file, so a ".." in it would move that file out of its
    // folder.
    writeIni(QStringLiteral("[Ini]\r\nApp=../escape\r\nName=Velmora\r\n"));
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // With an empty value the checks below would look in the wrong folder and pass without proving
    // anything.
    ASSERT_FALSE(config.isEmpty());
    Installer(kit()).recordTarget(target());
    // Settings files lie one folder below this one, so "../escape" from there would end up exactly
    // here.
    EXPECT_FALSE(QFile::exists(config + QStringLiteral("/escape.ini")));
    // Looks for other ini files at this level too, in case the name was altered and then stored
    // after all.
    EXPECT_TRUE(QDir(config).entryList({ QStringLiteral("*.ini") }, QDir::Files).isEmpty());
}
