// The installation steps behind the installer's window and its scripted form:
// the numbered lists, the new-user question, the target folder and what the
// end of an installation tells.
#include "platform/cp936.h"
#include "prefs/settings.h"
#include "search/zipcodes.h"
#include "setup/installcopy.h"
#include "setup/installer.h"
#include "tests/setup/fakecopier.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// The tests put a setup.ini, and files where needed, into one temporary folder, run Installer on a
// target below another, and check the report, the recorded calls or the files that arrived.
// Effects on the outside go through hooks: copying, the new-user question, warnings and starting
// the program. SetUp ties the first three to fixture members, which a test reads after runInstall;
// a test that starts a program sets hooks.start itself. FakeCopier records calls and writes
// nothing, so tests that need real files put PlainCopier in its place. setup.ini is written before
// the Installer that uses it is built.
class InstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stored settings are not part of the temporary folders, so a path saved by one test could
        // otherwise be proposed in the next.
        clearSettings();
        hooks.copier = &copier;
        // answerOk is read when the question comes, so a test can change the answer between two
        // runs without setting the hook again.
        hooks.askNewUser = [this](const QString& q) {
            questions.append(q);
            return answerOk;
        };
        hooks.warn = [this](const QString& t) { warnings.append(t); };
    }
    // The trailing separator lets tests append entry names directly, and matches the form of the
    // paths expected in copier.calls.
    QString kit() const { return kitDir.path() + u'/'; }
    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        // QFile::open does not create folders, so the parents have to exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Neither "into" nor "Velmora" exists at the start, so a run has to create two levels. The
    // trailing separator is part of the form a target has here.
    QString target() const { return targetDir.path() + QStringLiteral("/into/Velmora/"); }
    void writeIni(const QString& text) const
    {
        QFile f(kit() + QStringLiteral("setup.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The caption in kBase is Chinese, so the bytes must be in code page 936, as in the INI
        // tests.
        f.write(cp936::encode(text));
    }

    QTemporaryDir kitDir;
    QTemporaryDir targetDir;
    FakeCopier copier;
    // Holds a bare pointer to copier and functions that capture the fixture. It is declared after
    // copier and so destroyed before it.
    InstallHooks hooks;
    QStringList questions;
    QStringList warnings;
    // OK is the default answer, so a test that leaves it alone gets the new-user files whenever
    // the question is asked.
    bool answerOk = true;
};

// Ends with a line break so that tests can append further sections directly. It lists no files; a
// test that wants some copied adds [SetUpFiles].
const QString kBase = QStringLiteral("[Ini]\r\nApp=Velmora\r\nCaption=欢迎\r\nName=Velmora\r\n");

} // namespace

TEST_F(InstallerTest, NumberedListEndsAtTheFirstGap)
{
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\nFile2=Photos\r\nFile4=tip.txt\r\n"));
    const Installer installer(kit());
    const InstallReport r = installer.runInstall(target(), hooks);
    // The whole list goes to the copier in one call. File3 is missing, so File4 is not reached
    // even though it is there.
    ASSERT_EQ(copier.calls.size(), 1);
    EXPECT_EQ(copier.calls[0].sources,
        (QStringList { kit() + QStringLiteral("velmora"), kit() + QStringLiteral("Photos") }));
    // Into the target without its trailing separator, which exists by then.
    EXPECT_EQ(copier.calls[0].destination, targetDir.path() + QStringLiteral("/into/Velmora"));
    // The fake copier writes nothing, so the folder can only have been made by runInstall itself.
    EXPECT_TRUE(QFileInfo(target()).isDir());
    EXPECT_TRUE(r.ok());
}

TEST_F(InstallerTest, EntriesThatLeaveTheInstallerFolderAreRefused)
{
    // Four ways out of the kit: a parent step, an absolute path, parent steps behind a folder
    // name, and a drive letter. In File3, "help" goes one level down and the two ".." go two up,
    // which ends one level above the kit.
    writeIni(kBase
        + QStringLiteral("[SetUpFiles]\r\nFile1=../secret\r\nFile2=/etc/passwd\r\nFile3=help\\..\\..\\x\r\n"
                         "File4=C:\\Windows\r\nFile5=help\\index.htm\r\n"));
    const Installer installer(kit());
    const InstallReport r = installer.runInstall(target(), hooks);
    // A refused entry does not end the list as a gap does: File5 is still copied.
    ASSERT_EQ(copier.calls.size(), 1);
    // "\" separates names as "/" does.
    EXPECT_EQ(copier.calls[0].sources, QStringList { kit() + QStringLiteral("help/index.htm") });
    // One problem for each refused entry, in list order, so the indexes below belong to File1 and
    // File2.
    ASSERT_EQ(r.problems.size(), 4);
    EXPECT_TRUE(r.problems[0].contains(QStringLiteral("../secret")));
    EXPECT_TRUE(r.problems[1].contains(QStringLiteral("/etc/passwd")));
    EXPECT_FALSE(r.ok());
    // One refused entry is enough to keep the success text out of the message, even though another
    // file was copied.
    EXPECT_FALSE(installer.completionMessage(r, {}, {}).contains(QStringLiteral("安装完毕")));
}

TEST_F(InstallerTest, NewUserQuestion)
{
    // NewFlag names what to look for in the target. If it is absent the user is asked, and OK
    // brings the NewFile list as well.
    writeIni(kBase
        + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\n[New]\r\nNewFlag=Cards\r\nNewFile1=Cards\r\n"));
    const Installer installer(kit());
    struct Case
    {
        const char* what;
        bool flagExists;
        bool answer;
        int questions;
        // Counts calls to the copier, not files: one for [SetUpFiles] and a second for [New] after
        // OK.
        int copies;
    };
    const Case cases[] = {
        { "no card folder, OK", false, true, 1, 2 },
        { "no card folder, Cancel", false, false, 1, 1 },
        { "card folder present", true, true, 0, 1 },
    };
    for (const Case& c : cases) {
        // Starts each case without a target, so the flag folder is there only when the case
        // creates it.
        QDir(target()).removeRecursively();
        if (c.flagExists)
            QDir().mkpath(target() + QStringLiteral("Cards"));
        // The recorders add up over runs, so they are emptied before the next case is counted.
        copier.calls.clear();
        questions.clear();
        answerOk = c.answer;
        installer.runInstall(target(), hooks);
        EXPECT_EQ(questions.size(), c.questions) << c.what;
        ASSERT_EQ(copier.calls.size(), c.copies) << c.what;
        if (c.copies == 2) {
            EXPECT_EQ(copier.calls[1].sources, QStringList { kit() + QStringLiteral("Cards") }) << c.what;
        }
    }
    EXPECT_EQ(newUserQuestion(),
        QStringLiteral("我发现你可能是个新用户\n\n你是吗？\n\n是，按确定按钮；否则按取消"));
}

TEST_F(InstallerTest, PreviousInstallationIsProposed)
{
    writeIni(kBase);
    // With no stored path, the proposal is the home folder, the product name and a closing
    // separator.
    EXPECT_EQ(Installer(kit()).proposedTarget(), QDir::homePath() + QStringLiteral("/Velmora/"));
    // The settings are opened under the name that kBase gives as App; that is how the installer
    // finds an earlier target.
    Settings(QStringLiteral("Velmora"))
        .setValue(QStringLiteral("setting"), QStringLiteral("path"), QStringLiteral("/opt/名片/"));
    const Installer installer(kit());
    EXPECT_EQ(installer.info().previousPath, QStringLiteral("/opt/名片/"));
    // A stored path is proposed as it stands, without the product name added to it.
    EXPECT_EQ(installer.proposedTarget(), QStringLiteral("/opt/名片/"));
    EXPECT_EQ(installer.info().caption, QStringLiteral("欢迎"));
}

TEST_F(InstallerTest, TargetMustBeAnAbsolutePath)
{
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
    // The root already ends in a separator, and a second one must not be added.
    EXPECT_EQ(
        Installer::chosenTarget(QStringLiteral("/"), QStringLiteral("Velmora")), QStringLiteral("/Velmora/"));
    // An empty choice stays empty; adding the name to it would give "/Velmora/", a folder directly
    // below the root.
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
    Installer::makeDirs(targetDir.path() + QStringLiteral("/file/x/"));
    EXPECT_FALSE(QFileInfo::exists(targetDir.path() + QStringLiteral("/file/x")));
}

TEST_F(InstallerTest, CompletionMessageSaysWhatFailed)
{
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\n"));
    const Installer installer(kit());
    const InstallReport good = installer.runInstall(target(), hooks);
    // The address and the mail contact are passed in by the caller and appear in the text in that
    // order.
    EXPECT_EQ(installer.completionMessage(
                  good, QStringLiteral("https://velmora.cn/"), QStringLiteral("support@velmora.cn")),
        QStringLiteral("Velmora 安装完毕\n\n如果使用遇到什么问题，请访问https://velmora.cn/ \n\n或和我联系 "
                       "support@velmora.cn"));

    copier.status = FileCopier::Outcome::Status::Failed;
    const InstallReport bad = installer.runInstall(target(), hooks);
    EXPECT_FALSE(bad.ok());
    // The only entry failed, so nothing counts as installed. This is a separate question from
    // ok(), which turns false on a single problem even when other files arrived.
    EXPECT_FALSE(bad.installedAnything());
    const QString text = installer.completionMessage(bad, {}, {});
    EXPECT_FALSE(text.contains(QStringLiteral("安装完毕")));
    // The message must name the entry by its full path in the kit, together with the reason.
    EXPECT_TRUE(text.contains(kit() + QStringLiteral("velmora")));
    EXPECT_TRUE(text.contains(QStringLiteral("拒绝访问。")));

    copier.status = FileCopier::Outcome::Status::Cancelled;
    const InstallReport cancelled = installer.runInstall(target(), hooks);
    // The list was not emptied since the start of the test, so this also shows that the good and
    // the failed run gave no warning.
    EXPECT_EQ(warnings, QStringList { QStringLiteral("没成功！！！") });
    EXPECT_FALSE(installer.completionMessage(cancelled, {}, {}).contains(QStringLiteral("安装完毕")));
}

TEST_F(InstallerTest, MissingSetupIniInstallsNothingAndSaysSo)
{
    // No setup.ini was written. Building the Installer still works and leaves the product name
    // empty.
    const Installer installer(kit());
    EXPECT_TRUE(installer.info().name.isEmpty());
    const InstallReport r = installer.runInstall(target(), hooks);
    // The copier is not called at all, not even with an empty list, and the report still has to
    // say that it went wrong.
    EXPECT_TRUE(copier.calls.isEmpty());
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(installer.completionMessage(r, {}, {}).contains(QStringLiteral("安装完毕")));
}

TEST_F(InstallerTest, RunFileThatCannotStartIsNamed)
{
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\n[Run]\r\nRunFile=velmora\r\n"));
    const Installer installer(kit());
    QStringList started;
    // Takes the program, its working folder and a place for an error text; returning true stands
    // for a successful start.
    hooks.start = [&](const QString& program, const QString& dir, QString*) {
        started << program << dir;
        return true;
    };
    const QString program = target() + QStringLiteral("velmora");

    // Missing (the fake copier writes nothing).
    installer.runInstall(target(), hooks);
    // startProgram returns the program's path if it was started and an empty string if not; the
    // reason goes to hooks.warn.
    EXPECT_EQ(installer.startProgram(target(), hooks), QString());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(program));
    EXPECT_TRUE(started.isEmpty());

    // Present but not executable.
    warnings.clear();
    QFile f(program);
    // The target folder exists because runInstall created it, so the file can be put there
    // directly. It gets no execute permission yet.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    EXPECT_EQ(installer.startProgram(target(), hooks), QString());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(program));
    EXPECT_TRUE(started.isEmpty());

    // Executable: started in the target folder, and nothing to warn about.
    warnings.clear();
    // Only the owner's execute bit is added; the file and its content stay the same, so the
    // permission alone decides the outcome.
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    EXPECT_EQ(installer.startProgram(target(), hooks), program);
    EXPECT_TRUE(warnings.isEmpty());
    // The working folder is passed without its trailing separator, like the copier's destination.
    EXPECT_EQ(started, (QStringList { program, targetDir.path() + QStringLiteral("/into/Velmora") }));

    // A starter that fails gives its reason, with the program's name.
    hooks.start = [](const QString&, const QString&, QString* error) {
        *error = QStringLiteral("没有权限");
        return false;
    };
    installer.startProgram(target(), hooks);
    ASSERT_EQ(warnings.size(), 1);
    // The starter knows only the reason, so the installer has to add the program's name to the
    // warning.
    EXPECT_TRUE(warnings[0].contains(program) && warnings[0].contains(QStringLiteral("没有权限")));
}

TEST_F(InstallerTest, RunFileOutsideTheTargetIsNotStarted)
{
    // From ".../into/Velmora/" the two parent steps lead back to the temporary folder, so the path
    // ends at "bin/sh" there, outside the target.
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\n[Run]\r\nRunFile=../../bin/sh\r\n"));
    bool started = false;
    // The assignment sets the flag and also gives the true that the hook returns.
    hooks.start = [&](const QString&, const QString&, QString*) { return started = true; };
    const Installer installer(kit());
    installer.runInstall(target(), hooks);
    EXPECT_EQ(installer.startProgram(target(), hooks), QString());
    EXPECT_FALSE(started);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("../../bin/sh")));
}

TEST_F(InstallerTest, AppNameThatIsAPathStoresNothing)
{
    writeIni(QStringLiteral("[Ini]\r\nApp=../escape\r\nName=Velmora\r\n"));
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // With an empty variable the checks below would look in the root folder and pass without
    // proving anything.
    ASSERT_FALSE(config.isEmpty());
    Installer(kit()).recordTarget(target());
    // Joined to a folder one level below the configuration folder, "../escape" would come out as
    // this file.
    EXPECT_FALSE(QFile::exists(config + QStringLiteral("/escape.ini")));
    // No settings file may appear under another name either: the entry is refused, not turned into
    // a usable name.
    EXPECT_TRUE(QDir(config).entryList({ QStringLiteral("*.ini") }, QDir::Files).isEmpty());
}

TEST_F(InstallerTest, ReinstallKeepsThePlacesTheUserAdded)
{
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=Zip.Cod\r\n"));
    // Expected bytes are built with the same record function as the input, so the comparison does
    // not depend on the record layout.
    const QByteArray beijing
        = zipRecordLine(QStringLiteral("北京"), QStringLiteral("100000"), QStringLiteral("010"));
    const QByteArray tianjin
        = zipRecordLine(QStringLiteral("天津"), QStringLiteral("300000"), QStringLiteral("022"));
    const QByteArray mine
        = zipRecordLine(QStringLiteral("小王庄"), QStringLiteral("065000"), QStringLiteral("0316"));
    writeFile(kit() + QStringLiteral("Zip.Cod"), beijing + tianjin);
    // The older directory lacked Tianjin; the user added a village, twice.
    writeFile(target() + QStringLiteral("Zip.Cod"), beijing + mine + mine);
    // The result is read back from the target, so the files have to be copied for real.
    PlainCopier plain;
    hooks.copier = &plain;
    const InstallReport r = Installer(kit()).runInstall(target(), hooks);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    QFile f(target() + QStringLiteral("Zip.Cod"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The kit's records come first in their own order, then the user's. Beijing is in both files
    // and appears once, and the village entered twice is kept once.
    EXPECT_EQ(f.readAll(), beijing + tianjin + mine);
}

TEST_F(InstallerTest, CardFolderInAnyLetterCaseIsNoNewUser)
{
    writeIni(kBase
        + QStringLiteral("[SetUpFiles]\r\nFile1=velmora\r\n[New]\r\nNewFlag=Cards\r\nNewFile1=Cards\r\n"));
    const Installer installer(kit());
    for (const QString& name :
        { QStringLiteral("cards"), QStringLiteral("CARDS"), QStringLiteral("Cards") }) {
        QDir(target()).removeRecursively();
        // Where the file system tells letter case apart, "cards" and "CARDS" are not the folder
        // "Cards", so the installer has to compare the names itself.
        QDir().mkpath(target() + name);
        copier.calls.clear();
        questions.clear();
        installer.runInstall(target(), hooks);
        EXPECT_TRUE(questions.isEmpty()) << name.toStdString();
        // answerOk is true here, so a wrongly asked question would show up as a second copy, which
        // would bring the kit's cards to someone who already has some.
        EXPECT_EQ(copier.calls.size(), 1) << name.toStdString();
    }
}

TEST_F(InstallerTest, FilesFromAReadOnlyKitBelongToTheUser)
{
    writeIni(kBase
        + QStringLiteral("[SetUpFiles]\r\nFile1=Zip.Cod\r\n[New]\r\nNewFlag=Cards\r\nNewFile1=Cards\r\n"));
    const QStringList files { QStringLiteral("Zip.Cod"), QStringLiteral("Cards/朋友/card.Crd"),
        QStringLiteral("Cards/朋友/card.Spc") };
    for (const QString& name : files) {
        writeFile(kit() + name, "x");
        // The write permission goes only after the content is written. It leaves the files as they
        // would be on a read-only medium.
        QFile::setPermissions(kit() + name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    PlainCopier plain;
    hooks.copier = &plain;
    // The target has no card folder and the default answer is OK, so this run brings the files
    // from both lists.
    const InstallReport r = Installer(kit()).runInstall(target(), hooks);
    EXPECT_TRUE(r.ok()) << r.problems.join(u'\n').toStdString();
    for (const QString& name : files) {
        const QFileInfo fi(target() + name);
        ASSERT_TRUE(fi.exists()) << name.toStdString();
        // Copying the permissions along would leave the user with cards that cannot be saved. The
        // check reads the permission bit itself, so it also means something when run as root.
        EXPECT_TRUE(fi.permissions() & QFile::WriteOwner) << name.toStdString();
    }
}

TEST_F(InstallerTest, FailuresNameTheFileAtFaultAndWhy)
{
    PlainCopier plain;
    hooks.copier = &plain;
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=gone.txt\r\nFile2=tip.txt\r\nFile3=Photos\r\n"));
    writeFile(kit() + QStringLiteral("tip.txt"), "tip");
    writeFile(kit() + QStringLiteral("Photos/DefPhoto.gif"), "gif");
    const Installer installer(kit());

    // A target below a file: the file is named, not the installer's own.
    writeFile(targetDir.path() + QStringLiteral("/plain"), "x");
    InstallReport r = installer.runInstall(targetDir.path() + QStringLiteral("/plain/Velmora/"), hooks);
    // The target is at fault, so there is one problem for the run, not one for each of the three
    // entries.
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].contains(targetDir.path() + QStringLiteral("/plain")))
        << r.problems[0].toStdString();
    EXPECT_FALSE(r.problems[0].contains(kit()));

    // A missing entry is named and the others still arrive.
    r = installer.runInstall(target(), hooks);
    ASSERT_FALSE(r.problems.isEmpty());
    EXPECT_TRUE(r.problems[0].contains(kit() + QStringLiteral("gone.txt")));
    EXPECT_TRUE(QFile::exists(target() + QStringLiteral("tip.txt")));
    EXPECT_TRUE(QFile::exists(target() + QStringLiteral("Photos/DefPhoto.gif")));

    // A Photos folder that links to the user's own pictures is named as a link
    // and nothing is written into it.
    QTemporaryDir pictures;
    // The run before created a real folder here, and the link needs its name.
    QDir(target() + QStringLiteral("Photos")).removeRecursively();
    ASSERT_TRUE(QFile::link(pictures.path(), target() + QStringLiteral("Photos")));
    r = installer.runInstall(target(), hooks);
    // gone.txt is still missing and stays the first problem, so the link is at index 1. tip.txt is
    // already there from the last run and causes none.
    ASSERT_EQ(r.problems.size(), 2);
    EXPECT_TRUE(r.problems[1].contains(target() + QStringLiteral("Photos"))) << r.problems[1].toStdString();
    EXPECT_TRUE(r.problems[1].contains(QStringLiteral("链接")));
    // The folder behind the link is still empty, so the copy did not follow it.
    EXPECT_TRUE(QDir(pictures.path()).isEmpty());
    EXPECT_FALSE(installer.completionMessage(r, {}, {}).contains(QStringLiteral("安装完毕")));
}

TEST_F(InstallerTest, FullDiskIsNamedAsSuch)
{
    // Mounting needs root; without it the test is skipped, not failed.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a small file system of its own (root)";
    const QString disk = targetDir.path() + QStringLiteral("/disk");
    QDir().mkpath(disk);
    if (std::system(qPrintable(QStringLiteral("mount -t tmpfs -o size=64k tmpfs '%1' 2>/dev/null").arg(disk)))
        != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    writeIni(kBase + QStringLiteral("[SetUpFiles]\r\nFile1=big\r\n"));
    // 256 KiB cannot fit into the 64 KiB file system, so the copy runs out of space partway.
    writeFile(kit() + QStringLiteral("big"), QByteArray(256 * 1024, 'x'));
    PlainCopier plain;
    hooks.copier = &plain;
    const InstallReport r = Installer(kit()).runInstall(disk + QStringLiteral("/Velmora/"), hooks);
    // Unmounting comes before the assertions: a failing ASSERT leaves the test at once, and the
    // temporary folder cannot be removed while something is mounted in it.
    std::system(qPrintable(QStringLiteral("umount '%1'").arg(disk)));
    ASSERT_EQ(r.problems.size(), 1);
    // The problem names the file being written in the target, since the source in the kit is in
    // order.
    EXPECT_TRUE(r.problems[0].contains(disk + QStringLiteral("/Velmora/big"))) << r.problems[0].toStdString();
    EXPECT_TRUE(r.problems[0].contains(QStringLiteral("磁盘空间不足。")));
    EXPECT_FALSE(r.ok());
}

TEST_F(InstallerTest, SetupIniWithoutWhatItNeedsSaysWhatWasNotDone)
{
    // No file at all: why nothing was installed.
    InstallReport r = Installer(kit()).runInstall(target(), hooks);
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].contains(QStringLiteral("setup.ini")));
    EXPECT_TRUE(r.problems[0].contains(kit()));

    // No "App": the files arrive, but nothing records them.
    writeIni(QStringLiteral("[Ini]\r\nName=Velmora\r\n[SetUpFiles]\r\nFile1=velmora\r\n"));
    r = Installer(kit()).runInstall(target(), hooks);
    EXPECT_EQ(copier.calls.size(), 1);
    // The copying itself went well, but without App there is no name to store the target under, so
    // a later installation could not propose it.
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].contains(QStringLiteral("App")));
}
