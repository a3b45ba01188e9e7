// The installer window: what it proposes, what it refuses, and what it tells
// and stores after installing.
#include "controls/ui/button.h"
#include "platform/cp936.h"
#include "platform/ui/messages.h"
#include "prefs/settings.h"
#include "setup/ui/folderbrowser.h"
#include "setup/ui/setupwindow.h"
#include "tests/setup/fakecopier.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Runs the window on a temporary kit folder with the copier and the program start replaced, so a
// test can look at what would have been copied or launched. Message boxes are answered
// automatically and read back from the history. Tests build their own Installer and SetupWindow,
// because some must first change the settings or setup.ini.
class SetupWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A path stored by an earlier test would otherwise be proposed as a previous installation.
        clearSettings();
        messages::clearHistory();
        // Nobody is there to press a button. A test that needs a certain answer queues it with
        // setNextAnswer.
        messages::setAutoAnswer(true);
        // The file is not closed by hand: f closes and flushes when SetUp returns, which is before
        // a test body builds its Installer.
        QFile f(kitDir.path() + QStringLiteral("/setup.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is written in code page 936, not UTF-8. The kit has one program file and a
        // separate [New] group, so an installation makes two copier calls when the new-user
        // question is accepted and one when it is declined.
        f.write(
            cp936::encode(QStringLiteral("[Ini]\r\nApp=Velmora\r\nCaption=欢迎使用维墨拉\r\nName=Velmora\r\n"
                                         "[SetUpFiles]\r\nFile1=velmora\r\n"
                                         "[New]\r\nNewFlag=Cards\r\nNewFile1=Cards\r\n"
                                         "[Run]\r\nRunFile=velmora\r\n")));
        hooks.copier = &copier;
        // Stands in for launching the program. It notes the path with the number of messages shown
        // so far, so the order of talking and starting can be checked from one string.
        hooks.start = [this](const QString& program, const QString&, QString*) {
            // Only once everything is said.
            started.append(program + QStringLiteral(" after ") + QString::number(messages::history().size()));
            return true;
        };
    }
    void TearDown() override
    {
        // The automatic answers and the dialog hook are set through free and static functions, so
        // they outlive the fixture and would act on later tests if left in place.
        messages::setAutoAnswer(false);
        FolderBrowser::setDialogHook({});
    }
    // Opens the settings anew for each call, so it reads what the window has stored by then. The
    // tests take an empty result to mean that no folder was recorded.
    QString storedPath() const
    {
        return Settings(QStringLiteral("Velmora")).value(QStringLiteral("setting"), QStringLiteral("path"));
    }
    // Gives the path without creating the folder; a test that needs files there calls mkpath
    // first. The closing slash lets file names be appended directly.
    QString target() const { return targetDir.path() + QStringLiteral("/Velmora/"); }

    QTemporaryDir kitDir;
    QTemporaryDir targetDir;
    FakeCopier copier;
    InstallHooks hooks;
    QStringList started;
};

} // namespace

TEST_F(SetupWindowTest, ProposesTheDefaultFolder)
{
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora 安装程序"));
    EXPECT_EQ(w.captionLabel()->text(), QStringLiteral("欢迎使用维墨拉"));
    EXPECT_EQ(w.pathBox()->text(), QDir::homePath() + QStringLiteral("/Velmora/"));
    EXPECT_EQ(w.pathLabel()->text(), QStringLiteral("请选择你所要安装的目录"));
    // The mask joins both hints, so this holds when neither the minimize nor the maximize button
    // is present.
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST_F(SetupWindowTest, ProposesThePreviousInstallation)
{
    // The path must be stored before the window is built, since the box is checked right after
    // construction.
    Settings(QStringLiteral("Velmora")).setValue(QStringLiteral("setting"), QStringLiteral("path"), target());
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    EXPECT_EQ(w.pathBox()->text(), target());
    EXPECT_EQ(w.pathLabel()->text(), QStringLiteral("安装程序已经找到以前的版本所在位置"));
}

TEST_F(SetupWindowTest, RelativeFolderIsRefused)
{
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    w.show();
    // No leading slash, so the path is relative and would depend on the directory the installer
    // was started from.
    w.pathBox()->setText(QStringLiteral("Velmora/"));
    QTest::mouseClick(w.installButton(), Qt::LeftButton);
    // Fatal on purpose: the next lines index the history and must not run on an empty one.
    ASSERT_EQ(messages::history().size(), 1);
    EXPECT_EQ(messages::history()[0].text, QStringLiteral("目录错误.........."));
    EXPECT_EQ(messages::history()[0].icon, messages::Icon::Information);
    EXPECT_TRUE(copier.calls.isEmpty());
    // After a refusal the window stays open, so the user can correct the folder.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(storedPath(), QString());
}

TEST_F(SetupWindowTest, InstallStoresTheFolderAndSaysSo)
{
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    w.show();
    w.pathBox()->setText(target());
    // An executable program is placed at the target beforehand, so the start at the end does not
    // depend on the fake copier creating a file.
    QDir().mkpath(target());
    QFile program(target() + QStringLiteral("velmora"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    program.close();
    // Answers are used in the order they are queued, so this one must come before the one for the
    // completion message.
    messages::setNextAnswer(QMessageBox::Ok); // the new-user question
    messages::setNextAnswer(QMessageBox::Ok); // the completion message
    QTest::mouseClick(w.installButton(), Qt::LeftButton);
    // One call for the [SetUpFiles] group and one for the Cards of a new user, who answered Ok.
    ASSERT_EQ(copier.calls.size(), 2);
    EXPECT_EQ(storedPath(), target());
    ASSERT_EQ(messages::history().size(), 2);
    EXPECT_EQ(messages::history()[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_TRUE(messages::history()[1].text.startsWith(QStringLiteral("Velmora 安装完毕")));
    EXPECT_EQ(messages::history()[1].icon, messages::Icon::Information);
    // "after 2" means that the question and the completion message were both in the history when
    // the start hook ran.
    EXPECT_EQ(started, QStringList { target() + QStringLiteral("velmora after 2") });
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SetupWindowTest, NewUserWhoCancelsGetsNoCards)
{
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    w.pathBox()->setText(target());
    messages::setNextAnswer(QMessageBox::Cancel);
    // Called directly, so the window need not be shown. Cancel declines the Cards, not the
    // installation: the program group is still copied.
    w.install();
    ASSERT_EQ(copier.calls.size(), 1);
    EXPECT_EQ(copier.calls[0].sources, QStringList { kitDir.path() + QStringLiteral("/velmora") });
}

TEST_F(SetupWindowTest, FailedCopyIsNotReportedAsDoneAndStoresNothing)
{
    // The outcome is set before install() runs, because the fake copier reports it from there.
    copier.status = FileCopier::Outcome::Status::Failed;
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    w.pathBox()->setText(target());
    w.install();
    EXPECT_EQ(storedPath(), QString());
    ASSERT_FALSE(messages::history().isEmpty());
    const messages::Shown& last = messages::history().last();
    EXPECT_FALSE(last.text.contains(QStringLiteral("安装完毕")));
    // The last message has to give the cause of the failure, and as a warning, so it cannot be
    // taken for the completion text.
    EXPECT_TRUE(last.text.contains(QStringLiteral("拒绝访问。")));
    EXPECT_EQ(last.icon, messages::Icon::Warning);
}

TEST_F(SetupWindowTest, ChosenFolderGetsTheProductName)
{
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    const QString before = w.pathBox()->text();
    // The hook only queues the rejection. The zero timer fires once the dialog's event loop runs;
    // chooseFolder() then returns and the path must be as before.
    FolderBrowser::setDialogHook([](QFileDialog* d) { QTimer::singleShot(0, d, &QDialog::reject); });
    w.chooseFolder();
    EXPECT_EQ(w.pathBox()->text(), before);

    const QString chosen = targetDir.path();
    // The folder is captured by value in both lambdas, since the inner one runs after the hook has
    // returned.
    FolderBrowser::setDialogHook([chosen](QFileDialog* d) {
        QTimer::singleShot(0, d, [d, chosen] {
            d->setDirectory(chosen);
            // QFileDialog declares accept() protected while QDialog has it public. The cast makes
            // the call possible, and as the function is virtual the file dialog's own version
            // still runs.
            static_cast<QDialog*>(d)->accept();
        });
    });
    w.chooseFolder();
    // The product folder is added to the choice: picking /tmp/x would give /tmp/x/Velmora/.
    EXPECT_EQ(w.pathBox()->text(), chosen + QStringLiteral("/Velmora/"));
    EXPECT_FALSE(w.browser()->includeSubfolders());
}

TEST_F(SetupWindowTest, CancelledCopyRecordsNothingStartsNothingAndSaysWhatWasLeft)
{
    // The program is already there and executable, so a start that does not happen is due to the
    // cancelling and not to a missing file.
    QDir().mkpath(target());
    QFile program(target() + QStringLiteral("velmora"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    program.close();
    copier.status = FileCopier::Outcome::Status::Cancelled;
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    w.pathBox()->setText(target());
    w.install();
    EXPECT_EQ(storedPath(), QString());
    EXPECT_TRUE(started.isEmpty());
    ASSERT_FALSE(messages::history().isEmpty());
    const messages::Shown& last = messages::history().last();
    EXPECT_FALSE(last.text.contains(QStringLiteral("安装完毕")));
    // A cancelled copy can leave files behind, so the message must name the folder they are in and
    // say that it was not recorded.
    EXPECT_TRUE(last.text.contains(QStringLiteral("留在 ") + target()));
    EXPECT_TRUE(last.text.contains(QStringLiteral("没有记下")));
}

TEST_F(SetupWindowTest, LongCaptionKeepsTheWindowOnTheScreen)
{
    // Far more text than fits on a screen, so a label that grew with its caption would push the
    // window past the edges.
    const QString caption = QString(7999, QChar(u'维'));
    QFile f(kitDir.path() + QStringLiteral("/setup.ini"));
    // Replaces the setup.ini from SetUp. This must happen before the Installer is built, and the
    // file is closed first so that the whole caption is on disk.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp936::encode(QStringLiteral("[Ini]\r\nApp=Velmora\r\nName=Velmora\r\nCaption=") + caption));
    f.close();
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    w.show();
    const QRect screen = w.screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, and availableGeometry leaves out the space
    // of panels, so the check covers what the user really sees.
    EXPECT_LE(w.frameGeometry().height(), screen.height() / 2);
    EXPECT_TRUE(screen.contains(w.frameGeometry())) << w.frameGeometry().height();
    // The label shows a shortened text ending in an ellipsis; the tooltip keeps the full caption
    // readable.
    EXPECT_EQ(w.captionLabel()->toolTip(), caption);
    EXPECT_TRUE(w.captionLabel()->text().endsWith(u'…'));
}

TEST_F(SetupWindowTest, UninstallAsksThenTakesTheProgramAndKeepsTheCards)
{
    // A card in a subfolder stands for the user's data, which must survive the uninstalling.
    QDir().mkpath(target() + QStringLiteral("Cards/朋友"));
    QFile card(target() + QStringLiteral("Cards/朋友/card.Crd"));
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.close();
    QFile program(target() + QStringLiteral("velmora"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    const Installer installer(kitDir.path());
    SetupWindow w(installer, hooks);
    w.show();
    w.pathBox()->setText(target());

    // The first click is declined: one question is shown and the program stays.
    messages::setNextAnswer(QMessageBox::Cancel);
    QTest::mouseClick(w.uninstallButton(), Qt::LeftButton);
    ASSERT_EQ(messages::history().size(), 1);
    EXPECT_EQ(messages::history()[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_TRUE(messages::history()[0].text.contains(QStringLiteral("名片（Cards）")));
    EXPECT_TRUE(program.exists());

    // Two answers this time, for the question and for the closing message. With the declined
    // question that makes three messages, the last at index 2.
    messages::setNextAnswer(QMessageBox::Ok);
    messages::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(w.uninstallButton(), Qt::LeftButton);
    EXPECT_FALSE(program.exists());
    EXPECT_TRUE(card.exists());
    ASSERT_EQ(messages::history().size(), 3);
    EXPECT_TRUE(messages::history()[2].text.contains(QStringLiteral("卸载完毕")));
    EXPECT_FALSE(w.isVisible());

    // Where nothing is installed, nothing is asked.
    SetupWindow again(installer, hooks);
    again.pathBox()->setText(target());
    // The program is gone by now, so a single message is added, saying that nothing was found,
    // with no question before it.
    again.uninstallHere();
    ASSERT_EQ(messages::history().size(), 4);
    EXPECT_TRUE(messages::history()[3].text.contains(QStringLiteral("没有找到")));
}
