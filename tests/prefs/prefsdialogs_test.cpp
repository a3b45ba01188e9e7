/*
 * Drives the preference, password, tips and about dialogs and the main window's entries for them
 * by clicks and keys, then compares the stored settings, the recorded messages and the requests to
 * the desktop. Message boxes are answered automatically and openers are replaced, so no test waits
 * for a user or starts another program. Those switches belong to the whole process, so the fixture
 * resets them around each test. Modal dialogs need their steps queued before the call that opens
 * them.
 */
#include "contact/desktopopen.h"
#include "controls/ui/button.h"
#include "controls/ui/linklabel.h"
#include "platform/cp936.h"
#include "platform/ui/messages.h"
#include "prefs/password.h"
#include "prefs/settingkeys.h"
#include "prefs/siteaddresses.h"
#include "prefs/ui/aboutdialog.h"
#include "prefs/ui/helpcommands.h"
#include "prefs/ui/pageprefsdialog.h"
#include "prefs/ui/passworddialogs.h"
#include "prefs/ui/tipsdialog.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/mainwindow.h"
#include "store/cardstore.h"
#include "tests/support/accessiblenames.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class PrefsDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::clearSettings();
        messages::clearHistory();
        messages::setAutoAnswer(true);
    }
    void TearDown() override
    {
        messages::setAutoAnswer(false);
        messages::clearHistory();
        // The openers set by the tests hold references to their local lists. They must be gone
        // before another test clicks a link.
        setDesktopOpener({});
        LinkLabel::setOpener({});
    }
    // The texts in the order shown. Comparing the whole list also catches a message too many.
    QStringList shownTexts() const
    {
        QStringList out;
        for (const messages::Shown& s : messages::history())
            out << s.text;
        return out;
    }
    QString stored(prefs::Key k) const { return prefs::read(settings, k); }

    Settings settings;
};

// Runs `step` on the modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> step)
{
    // Call this before opening the dialog: the timer fires once the dialog's own event loop runs.
    // `step` has to end the dialog, or the call that opened it does not return.
    QTimer::singleShot(0, qApp, [step = std::move(step)] {
        QWidget* w = QApplication::activeModalWidget();
        // Leaves only this lambda; the test itself goes on after the failure.
        ASSERT_NE(w, nullptr) << "no modal dialog came up";
        step(w);
    });
}

} // namespace

TEST_F(PrefsDialogsTest, PagePreferencesLoadAndStore)
{
    {
        // A fresh store: "列表查看" at start-up, "常用项目" for adding and editing.
        PagePrefsDialog d(settings);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("名片页面设置"));
        EXPECT_EQ(d.startPage()->count(), 7);
        EXPECT_EQ(d.startPage()->currentText(), QStringLiteral("列表查看"));
        EXPECT_EQ(d.addEditPage()->currentText(), QStringLiteral("常用项目"));
        // OK without a change writes both values as they were.
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        // Stored numbers are the list index plus one: 常用项目 is the seventh entry, index 6, and is
        // stored as 7.
        EXPECT_EQ(stored(prefs::EditorPageOnAdd), QStringLiteral("7"));
        EXPECT_EQ(stored(prefs::EditorPageAtStart), QStringLiteral("6"));
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        prefs::write(settings, prefs::EditorPageAtStart, QStringLiteral("9"));
        prefs::write(settings, prefs::EditorPageOnAdd, QStringLiteral("2"));
        PagePrefsDialog d(settings);
        // 9 lies beyond the seven pages, so nothing is selected, instead of the nearest page or
        // the default.
        EXPECT_EQ(d.startPage()->currentIndex(), -1);
        EXPECT_EQ(d.addEditPage()->currentText(), QStringLiteral("个人-联络"));
        d.addEditPage()->setCurrentIndex(4);
        // The change to index 4 would have been stored as 5. Closing drops it, and the 2 remains.
        QTest::mouseClick(d.closeButton(), Qt::LeftButton);
        EXPECT_EQ(stored(prefs::EditorPageOnAdd), QStringLiteral("2"));
    }
    {
        PagePrefsDialog d(settings);
        d.addEditPage()->setCurrentIndex(0);
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        EXPECT_EQ(stored(prefs::EditorPageOnAdd), QStringLiteral("1"));
        // The list without a selection does not turn the value into a page 0.
        EXPECT_EQ(stored(prefs::EditorPageAtStart), QStringLiteral("9"));
        // Once a page is chosen, the unusable 9 is replaced: index 6 is stored as 7.
        d.startPage()->setCurrentIndex(6);
        d.accept();
        EXPECT_EQ(stored(prefs::EditorPageAtStart), QStringLiteral("7"));
    }
}

TEST_F(PrefsDialogsTest, TipsEntryTogglesTheSameValueAsTheTipsWindow)
{
    QAction entry;
    initTipsEntry(&entry, settings);
    EXPECT_TRUE(entry.isChecked());
    // trigger() flips the check mark itself, as a click in the menu does; toggleTipsEntry then
    // stores the state it finds. The order matters, or the old state would be stored.
    entry.trigger();
    toggleTipsEntry(&entry, settings);
    // Read by section and key instead of through prefs, which pins the names used in the settings
    // file.
    EXPECT_EQ(
        settings.value(QStringLiteral("Options"), QStringLiteral("ShowTipsatStartup")), QStringLiteral("0"));
    entry.trigger();
    toggleTipsEntry(&entry, settings);
    EXPECT_EQ(
        settings.value(QStringLiteral("Options"), QStringLiteral("ShowTipsatStartup")), QStringLiteral("1"));
    prefs::write(settings, prefs::ShowTipsAtStartup, QStringLiteral("2"));
    initTipsEntry(&entry, settings);
    EXPECT_FALSE(entry.isChecked()); // marked only for 1 as a number
    // The two readers differ on purpose for other values: 2 leaves the menu entry unmarked, yet
    // the tips still show at start-up.
    EXPECT_TRUE(prefs::showTipsAtStartup(settings));
}

TEST_F(PrefsDialogsTest, ManualOpensHelpIndexThroughTheDesktop)
{
    test::TempInstall install;
    QDir().mkpath(install.appPath() + QStringLiteral("Help"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The spelling has to survive into the address, because file names on Linux are
    // case-sensitive.
    QFile(install.appPath() + QStringLiteral("Help/INDEX.htm")).open(QIODevice::WriteOnly);
    QList<DesktopRequest> opened;
    setDesktopOpener([&](const DesktopRequest& r) {
        opened << r;
        return true;
    });
    openManual(install.appPath());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].url, QUrl::fromLocalFile(install.appPath() + QStringLiteral("Help/INDEX.htm")));

    // A page with its execute bit set (copied from a FAT stick) is still a page to show.
    const QString page = install.appPath() + QStringLiteral("Help/INDEX.htm");
    // A local file with the execute bit could be taken for a program to run. The request must
    // still be of kind Url with the file scheme.
    ASSERT_TRUE(QFile::setPermissions(page, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    openManual(install.appPath());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].kind, DesktopRequest::Kind::Url);
    EXPECT_EQ(opened[1].url.scheme(), QStringLiteral("file"));
    EXPECT_EQ(opened[1].url.toLocalFile(), page);
    EXPECT_TRUE(shownTexts().isEmpty());

    // Without the manual: a message, and no address made up for the desktop.
    QDir(install.appPath() + QStringLiteral("Help")).removeRecursively();
    openManual(install.appPath());
    // Still two requests: the missing page led to a message only.
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].startsWith(QStringLiteral("找不到使用手册：")))
        << shownTexts()[0].toStdString();
}

TEST_F(PrefsDialogsTest, AboutBoxShowsTheBuildVersionAndOurOwnAddresses)
{
    AboutDialog about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于..."));
    EXPECT_EQ(about.versionLabel()->text(), QStringLiteral("Ver: ") + QStringLiteral(VELMORA_VERSION));
    // The first comparison would also pass with an empty or malformed version; the pattern demands
    // three numbers, as in 1.2.3.
    EXPECT_TRUE(about.versionLabel()->text().contains(
        QRegularExpression(QStringLiteral("^Ver: \\d+\\.\\d+\\.\\d+$"))));
    EXPECT_EQ(about.homeLink()->address(), site::homePage());
    EXPECT_EQ(about.mailLink()->address(), site::mailAddress());
    // This link opens nothing by itself, so the dialog has to react to the click. The list
    // compared below has exactly one address, which rules out a second opening by the link.
    EXPECT_FALSE(about.downloadLink()->opensAddress());
    QStringList opened;
    LinkLabel::setOpener([&](const QString& t) {
        opened << t;
        return true;
    });
    about.show();
    QTest::mouseClick(about.downloadLink()->label(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { site::downloadPage() });
}

TEST_F(PrefsDialogsTest, PasswordPromptHasOneAttempt)
{
    storeStartupPassword(settings, QStringLiteral("Open Sesame"));
    struct Case
    {
        const char* typed;
        // Return in the box and a click on OK must lead to the same result, so a right and a wrong
        // text are tried with both.
        bool byEnter;
        bool accepted;
    };
    const Case cases[] = { { "  open SESAME ", false, true }, { "open sesame", true, true },
        { "wrong", false, false }, { "wrong", true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages::clearHistory();
        // A new prompt for each case, because a single answer closes it, right or wrong.
        PasswordPrompt prompt(settings);
        EXPECT_EQ(prompt.windowTitle(), QStringLiteral("请输入口令..."));
        EXPECT_EQ(prompt.passwordBox()->echoMode(), QLineEdit::Password);
        prompt.show();
        QTest::keyClicks(prompt.passwordBox(), QString::fromUtf8(c.typed));
        if (c.byEnter)
            QTest::keyClick(prompt.passwordBox(), Qt::Key_Return);
        else
            QTest::mouseClick(prompt.okButton(), Qt::LeftButton);
        EXPECT_EQ(prompt.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        // A right answer shows no message at all, a wrong one exactly this message.
        EXPECT_EQ(shownTexts(),
            c.accepted ? QStringList() : QStringList { QStringLiteral("口令不正确，bye-bye!") });
        if (!c.accepted) {
            EXPECT_EQ(messages::history().last().icon, messages::Icon::Information);
        }
        // The box holds nothing once the text was checked.
        EXPECT_TRUE(prompt.passwordBox()->text().isEmpty());
    }
    PasswordPrompt prompt(settings);
    prompt.show();
    messages::clearHistory();
    // Quitting is rejected like a wrong password, but without the message about one.
    QTest::mouseClick(prompt.quitButton(), Qt::LeftButton);
    EXPECT_EQ(prompt.result(), QDialog::Rejected);
    EXPECT_TRUE(messages::history().isEmpty());
}

TEST_F(PrefsDialogsTest, StartupAsksBeforeTheWindowShowsAndAWrongAnswerEndsIt)
{
    test::TempInstall install;
    CardStore store(install.appPath());
    {
        // No password: no prompt.
        MainWindow window(store, settings);
        EXPECT_TRUE(window.startUp({}));
    }
    storeStartupPassword(settings, QStringLiteral("abc"));
    for (bool right : { true, false }) {
        SCOPED_TRACE(right);
        MainWindow window(store, settings);
        // Starts as true so that the check after startUp() fails if the prompt does not come up
        // and the step never sets it.
        bool windowShownDuringPrompt = true;
        // Queued before startUp(), which blocks in the modal prompt until this step has typed an
        // answer.
        whenModal([&](QWidget* w) {
            auto* prompt = qobject_cast<PasswordPrompt*>(w);
            ASSERT_NE(prompt, nullptr);
            windowShownDuringPrompt = window.isVisible();
            // Case does not count, so "ABC" opens the stored "abc"; "abd" differs in its last
            // letter.
            QTest::keyClicks(prompt->passwordBox(), right ? QStringLiteral("ABC") : QStringLiteral("abd"));
            QTest::keyClick(prompt->passwordBox(), Qt::Key_Return);
        });
        EXPECT_EQ(window.startUp({}), right);
        EXPECT_FALSE(windowShownDuringPrompt);
    }
}

TEST_F(PrefsDialogsTest, PasswordDialogSetsChangesAndRemoves)
{
    // Returns whether the dialog is still open after OK: false means the entry was taken, true
    // that it was turned down.
    auto run = [&](const QString& first, const QString& second) {
        PasswordDialog d(settings);
        d.show();
        QTest::keyClicks(d.firstBox(), first);
        QTest::keyClicks(d.secondBox(), second);
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        return d.isVisible();
    };
    // The two entries are compared in their normal form, MEIN PASS, so differing case and outer
    // spaces do not make them different.
    EXPECT_FALSE(run(QStringLiteral("Mein Pass"), QStringLiteral(" mein pass ")));
    EXPECT_TRUE(stored(prefs::StartupPassword).startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(startupPasswordMatches(settings, QStringLiteral("MEIN PASS")));

    // Different texts: the warning, the dialog stays open, the old password stays.
    const QString before = stored(prefs::StartupPassword);
    EXPECT_TRUE(run(QStringLiteral("neu"), QStringLiteral("new")));
    // The whole history is compared, so the successful change before must have shown no message.
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("两次输入的口令不相同，请确认是否正确") });
    EXPECT_EQ(messages::history().last().icon, messages::Icon::Warning);
    EXPECT_EQ(stored(prefs::StartupPassword), before);

    // Both empty removes it.
    EXPECT_FALSE(run(QString(), QString()));
    EXPECT_FALSE(hasStartupPassword(settings));

    // Cancel stores nothing.
    PasswordDialog d(settings);
    d.show();
    QTest::keyClicks(d.firstBox(), QStringLiteral("x"));
    QTest::keyClicks(d.secondBox(), QStringLiteral("x"));
    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(hasStartupPassword(settings));
}

TEST_F(PrefsDialogsTest, TipsWindowPagesAndRemembers)
{
    test::TempInstall install;
    {
        // The name in another case, the text in code page 936 like the shipped file.
        QFile f(install.appPath() + QStringLiteral("TIP.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One tip per line. Inside a tip the lower-case mark vbcrlf stands for a line break, while
        // VBCRLF is ordinary text, as the second and third tips show below.
        f.write(cp936::encodeLines({ QStringLiteral("第一条"), QStringLiteral("第二条vbcrlf换行"),
            QStringLiteral("第三条VBCRLF不换") }));
    }
    // A remembered position that must not be used: the window opens at the first tip and stores 1
    // over the 3.
    prefs::writeInt(settings, prefs::CurrentTip, 3);
    TipsDialog tips(install.appPath(), settings);
    EXPECT_EQ(tips.windowTitle(), QStringLiteral("日积月累"));
    EXPECT_EQ(tips.tipLabel()->text(), QStringLiteral("第一条"));
    EXPECT_EQ(stored(prefs::CurrentTip), QStringLiteral("1"));
    EXPECT_TRUE(tips.startupBox()->isChecked());
    // At the first tip, going back stays there instead of wrapping to the last one.
    QTest::mouseClick(tips.previousButton(), Qt::LeftButton);
    EXPECT_EQ(tips.tipLabel()->text(), QStringLiteral("第一条"));
    QTest::mouseClick(tips.nextButton(), Qt::LeftButton);
    EXPECT_EQ(tips.tipLabel()->text(), QStringLiteral("第二条\n换行"));
    QTest::mouseClick(tips.nextButton(), Qt::LeftButton);
    EXPECT_EQ(tips.tipLabel()->text(), QStringLiteral("第三条VBCRLF不换"));
    // The position is written while paging, without waiting for the window to close, and counts
    // from 1.
    EXPECT_EQ(stored(prefs::CurrentTip), QStringLiteral("3"));

    // Unmarking stores 0, which the menu entry reads as unmarked.
    tips.startupBox()->click();
    EXPECT_EQ(stored(prefs::ShowTipsAtStartup), QStringLiteral("0"));
    QAction entry;
    initTipsEntry(&entry, settings);
    EXPECT_FALSE(entry.isChecked());
    EXPECT_FALSE(prefs::showTipsAtStartup(settings));
}

TEST_F(PrefsDialogsTest, TipsWindowWithoutTheFileShowsTheHint)
{
    test::TempInstall install;
    TipsDialog tips(install.appPath(), settings);
    EXPECT_EQ(tips.tipLabel()->text(), missingTipFileText());
    EXPECT_TRUE(tips.tipLabel()->text().startsWith(QStringLiteral("tip.txt 文件未找到？")));
    // The constructor itself reports the missing file, before the window is shown; the hint then
    // takes the place of a tip.
    ASSERT_EQ(messages::history().size(), 1);
    EXPECT_EQ(messages::history().last().text, QStringLiteral("系统找不到指定的路径。"));
    EXPECT_EQ(messages::history().last().icon, messages::Icon::Information);
}

TEST_F(PrefsDialogsTest, MainWindowEntriesReachTheirCommands)
{
    test::TempInstall install(true);
    CardStore store(install.appPath());
    MainWindow window(store, settings);
    // The settings were cleared in SetUp, so no password prompt blocks the start.
    ASSERT_TRUE(window.startUp({}));
    const MainCommands& c = window.commands();

    // 起动时显示技巧窗 twice: "0", then "1".
    EXPECT_TRUE(c.tipsAtStart->isChecked());
    // Here trigger() alone has to store the value: the window has connected the entry to its
    // command, which the test of the entry calls by hand.
    c.tipsAtStart->trigger();
    EXPECT_EQ(stored(prefs::ShowTipsAtStartup), QStringLiteral("0"));
    EXPECT_FALSE(c.tipsAtStart->isChecked());
    c.tipsAtStart->trigger();
    EXPECT_EQ(stored(prefs::ShowTipsAtStartup), QStringLiteral("1"));

    QList<DesktopRequest> opened;
    setDesktopOpener([&](const DesktopRequest& r) {
        opened << r;
        return true;
    });
    c.manual->trigger();
    ASSERT_EQ(opened.size(), 1);
    // This installation has the lower-case spelling, so the address follows the file that is
    // there, not a fixed name.
    EXPECT_EQ(opened[0].url, QUrl::fromLocalFile(install.appPath() + QStringLiteral("help/index.htm")));

    // The two windows of 其它 stay open beside the main window, owned by it.
    c.pageSettings->trigger();
    c.setPassword->trigger();
    // findChild sees only objects below the main window, so finding the dialogs proves who owns
    // them.
    auto* pages = window.findChild<PagePrefsDialog*>();
    auto* password = window.findChild<PasswordDialog*>();
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(password, nullptr);
    // A modal window would have kept the second one from opening beside it.
    EXPECT_TRUE(pages->isVisible() && !pages->isModal());
    EXPECT_TRUE(password->isVisible() && !password->isModal());
    pages->close();
    password->close();

    bool aboutShown = false;
    whenModal([&](QWidget* w) {
        // Noted instead of asserted, so that the window is closed whatever it is; left open, it
        // would keep the trigger below from returning.
        aboutShown = qobject_cast<AboutDialog*>(w) != nullptr;
        w->close();
    });
    c.about->trigger();
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(c.about->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(c.manual->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(PrefsDialogsTest, EveryDialogSaysSoWhenItsSettingWasNotStored)
{
    prefs::write(settings, prefs::ShowTipsAtStartup, QStringLiteral("1"));
    test::TempInstall install;
    // Built before settings start to refuse: the constructor stores the current tip and reports
    // the missing file. The history is cleared afterwards so that neither counts below.
    TipsDialog tips(install.appPath(), settings);
    messages::clearHistory();
    test::UnwritableSettings refusing;
    // Clears the history at each call, so an answer covers only what happened since the call
    // before.
    auto saidNotStored = [&] {
        const bool said = !messages::history().isEmpty()
            && messages::history().last().text.startsWith(QStringLiteral("设置没有保存："));
        messages::clearHistory();
        return said;
    };

    // The password: the dialog stays open, nothing changes.
    {
        PasswordDialog d(settings);
        d.show();
        QTest::keyClicks(d.firstBox(), QStringLiteral("neu"));
        QTest::keyClicks(d.secondBox(), QStringLiteral("neu"));
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        // Staying open leaves the typed text for another try; a closed dialog would look as if the
        // password had been set.
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(saidNotStored());
        EXPECT_FALSE(startupPasswordMatches(settings, QStringLiteral("neu")));
    }
    // The pages: the dialog stays open.
    {
        PagePrefsDialog d(settings);
        d.show();
        d.addEditPage()->setCurrentIndex(0);
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(saidNotStored());
    }
    // The tips switch, in the window and in the menu: the mark goes back.
    tips.startupBox()->click();
    EXPECT_TRUE(tips.startupBox()->isChecked());
    EXPECT_TRUE(saidNotStored());
    QAction entry;
    entry.setCheckable(true);
    entry.setChecked(true);
    // The same sequence for the menu: trigger() unmarks the entry, and toggleTipsEntry marks it
    // again when the write fails.
    entry.trigger();
    toggleTipsEntry(&entry, settings);
    EXPECT_TRUE(entry.isChecked());
    EXPECT_TRUE(saidNotStored());
}

// A screen reader names every control of these windows; a list box by its label.
TEST_F(PrefsDialogsTest, EveryControlHasANameForAScreenReader)
{
    test::TempInstall install;
    PagePrefsDialog pages(settings);
    PasswordDialog password(settings);
    TipsDialog tips(install.appPath(), settings);
    AboutDialog about;
    // The list type is spelled out because the four pointers have different types and none could
    // be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*> { &pages, &password, &tips, &about }) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        w->show();
        // Joined into one text so that a failure lists the controls without a name.
        EXPECT_EQ(test::unnamedControls(w).join(u", ").toStdString(), "");
    }
    // A name that contained the selected entry would change with each choice and not say what the
    // list is for.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(pages.startPage())
                     ->text(QAccessible::Name)
                     .contains(pages.startPage()->currentText()));
}
