// The folder browser on the real dialog: results, the preselected folder, the
// extra control on the button row, and making a folder from inside it.
#include "platform/ui/messages.h"
#include "setup/ui/folderbrowser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;

namespace {

// Each test gets its own temporary folder and browser. The dialog hook, the automatic answer and
// the message history are shared by the whole program, so SetUp() and TearDown() put them back.
class FolderBrowserTest : public ::testing::Test
{
protected:
    // Leaves exactly one subfolder, 已有, in the start folder. The test for a name already taken
    // needs it and later counts that no second one was made.
    void SetUp() override
    {
        messages::clearHistory();
        QDir().mkpath(root() + QStringLiteral("已有"));
        browser.setStartFolder(root());
    }
    // The hook holds a copy of the test's lambda, which refers to that test's local variables. It
    // must go before another test opens a dialog.
    void TearDown() override
    {
        FolderBrowser::setDialogHook({});
        messages::setAutoAnswer(false);
    }
    // Ends in a slash, unlike dir.path(). The browser is given this form, yet the results are
    // compared with the one without the slash.
    QString root() const { return dir.path() + u'/'; }

    // Runs `act` on the shown dialog; it ends the dialog itself.
    void whenShown(std::function<void(QFileDialog*)> act)
    {
        // The zero timer puts `act` off until the dialog's own event loop runs, when the dialog is
        // on screen. `act` is copied into both lambdas because this function has returned by then.
        // Variables that `act` takes by reference must live until choose() or chooseOrMake()
        // returns.
        FolderBrowser::setDialogHook(
            [act](QFileDialog* d) { QTimer::singleShot(0, d, [d, act] { act(d); }); });
    }

    QTemporaryDir dir;
    FolderBrowser browser;
};

// Finds the button box by the name it has in Qt's own file dialog, so this works only while the
// browser does not use the desktop's native one.
QWidget* lowerButton(QFileDialog* d)
{
    return d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel);
}

} // namespace

TEST_F(FolderBrowserTest, CancelGivesEmptyTextInEveryMode)
{
    browser.setOfferNewFolder(true);
    browser.setOfferSubfolders(true);
    // The two low bits of `mode` stand for the two offers: 0 is neither, 1 the new folder, 2 the
    // subfolders, 3 both.
    for (int mode = 0; mode < 4; ++mode) {
        browser.setOfferNewFolder(mode & 1);
        browser.setOfferSubfolders(mode & 2);
        whenShown([](QFileDialog* d) { d->reject(); });
        EXPECT_EQ(browser.choose(), QString()) << mode;
        whenShown([](QFileDialog* d) { d->reject(); });
        EXPECT_EQ(browser.chooseOrMake(), QString()) << mode;
    }
}

TEST_F(FolderBrowserTest, PreselectedFolderAndStatusText)
{
    QString shownDir, status, caption;
    whenShown([&](QFileDialog* d) {
        shownDir = d->directory().absolutePath();
        status = d->findChild<QLabel*>(QStringLiteral("StatusText"))->text();
        caption = d->windowTitle();
        // QFileDialog makes accept() protected, while it is public in QDialog. The cast gets at
        // it, and being virtual it still runs the file dialog's version.
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(browser.choose(), dir.path());
    EXPECT_EQ(shownDir, dir.path());
    EXPECT_EQ(status, dir.path());
    EXPECT_EQ(caption, QStringLiteral("选择一个文件夹"));

    // A folder that does not exist leaves the dialog's own choice.
    browser.setStartFolder(root() + QStringLiteral("没有这个/"));
    browser.setTitle(QStringLiteral("备份到"));
    whenShown([&](QFileDialog* d) {
        shownDir = d->directory().absolutePath();
        caption = d->windowTitle();
        d->reject();
    });
    browser.choose();
    // Which folder the dialog falls back to is left open; it only has to be one that exists.
    EXPECT_TRUE(QFileInfo(shownDir).isDir()) << shownDir.toStdString();
    EXPECT_EQ(caption, QStringLiteral("备份到"));
}

TEST_F(FolderBrowserTest, ExtraControlSitsOnTheButtonRowAtTheLeft)
{
    // One combination of entry point and offers. The table shows the rule: choose() adds the check
    // box when subfolders are offered, chooseOrMake() adds the button when a new folder is
    // offered, and the offer that belongs to the other entry point has no effect.
    struct Case
    {
        bool orMake, offerNewFolder, offerSubfolders;
        const char* expected; // objectName of the one extra control, or nullptr
    };
    const Case cases[] = {
        { false, false, false, nullptr },
        { false, true, true, "Check1" },
        { false, true, false, nullptr },
        { true, false, false, nullptr },
        { true, true, true, "Command1" },
        { true, false, true, nullptr },
    };
    // The dialog is measured inside the handler, while it is still laid out on screen, and judged
    // after it has closed.
    for (const Case& c : cases) {
        browser.setOfferNewFolder(c.offerNewFolder);
        browser.setOfferSubfolders(c.offerSubfolders);
        QStringList extras; // objectNames of the extra controls found
        QRect control, cancel;
        int width = 0;
        whenShown([&](QFileDialog* d) {
            QWidget* check = d->findChild<QCheckBox*>(QStringLiteral("Check1"));
            QWidget* button = d->findChild<QPushButton*>(QStringLiteral("Command1"));
            // Looks for both controls each time, so that a dialog showing the two together fails
            // on the list of names.
            for (QWidget* extra : { check, button }) {
                if (!extra)
                    continue;
                extras << extra->objectName();
                // Both rectangles are mapped to the dialog, since the widgets may have different
                // parents and their own positions could not be compared.
                control = QRect(extra->mapTo(d, QPoint(0, 0)), extra->size());
                cancel = QRect(lowerButton(d)->mapTo(d, QPoint(0, 0)), lowerButton(d)->size());
                EXPECT_TRUE(extra->isVisible());
            }
            width = d->width();
            static_cast<QDialog*>(d)->reject();
        });
        c.orMake ? browser.chooseOrMake() : browser.choose();
        const QString what = QStringLiteral("orMake=%1 newFolder=%2 subfolders=%3")
                                 .arg(c.orMake)
                                 .arg(c.offerNewFolder)
                                 .arg(c.offerSubfolders);
        if (!c.expected) {
            EXPECT_TRUE(extras.isEmpty()) << what.toStdString();
            continue;
        }
        ASSERT_EQ(extras, QStringList { QString::fromLatin1(c.expected) }) << what.toStdString();
        // Level with the dialog's lower button, near the left edge.
        EXPECT_LT(control.top(), cancel.bottom()) << what.toStdString();
        // Together with the check before it this says that the two height ranges overlap. A
        // control from 300 to 324 is level with a button from 298 to 322, but one from 260 to 284
        // is not.
        EXPECT_GT(control.bottom(), cancel.top()) << what.toStdString();
        EXPECT_LT(control.left(), width / 4) << what.toStdString();
    }
}

TEST_F(FolderBrowserTest, IncludeSubfoldersReportsTheCheckBox)
{
    browser.setOfferSubfolders(true);
    whenShown([](QFileDialog* d) {
        // The answer has to outlast the dialog: includeSubfolders() is asked after choose() has
        // returned.
        d->findChild<QCheckBox*>(QStringLiteral("Check1"))->click();
        static_cast<QDialog*>(d)->accept();
    });
    browser.choose();
    EXPECT_TRUE(browser.includeSubfolders());
    whenShown([](QFileDialog* d) {
        auto* box = d->findChild<QCheckBox*>(QStringLiteral("Check1"));
        // Set to unchecked and not clicked, so the outcome does not depend on how the box starts
        // out. The dialog is then cancelled, and the box counts all the same.
        box->setChecked(false);
        d->reject();
    });
    browser.choose();
    EXPECT_FALSE(browser.includeSubfolders());
}

TEST_F(FolderBrowserTest, CreatedFolderIsSelectedInTheSameDialog)
{
    browser.setOfferNewFolder(true);
    QRect before, after;
    QString selected;
    whenShown([&](QFileDialog* d) {
        before = d->geometry();
        // The answer must be ready before the click, because the click asks for the name at once
        // and returns only when the folder has been dealt with.
        messages::setNextInput(QStringLiteral("新建的"));
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        after = d->geometry();
        selected = d->selectedFiles().value(0);
        static_cast<QDialog*>(d)->accept();
    });
    const QString chosen = browser.chooseOrMake();
    EXPECT_TRUE(QFileInfo(root() + QStringLiteral("新建的")).isDir());
    EXPECT_EQ(selected, root() + QStringLiteral("新建的"));
    EXPECT_EQ(chosen, root() + QStringLiteral("新建的"));
    // The same window must stay where it was and keep its size while the new folder is taken up.
    EXPECT_EQ(before, after);
    ASSERT_FALSE(messages::history().isEmpty());
    EXPECT_EQ(messages::history().first().text, QStringLiteral("请输入文件夹的名字"));
    EXPECT_EQ(messages::history().first().title, QStringLiteral("建立文件夹"));
}

TEST_F(FolderBrowserTest, ExistingNameIsRefusedAndTheSelectionStays)
{
    browser.setOfferNewFolder(true);
    messages::setAutoAnswer(true);
    QString selected;
    whenShown([&](QFileDialog* d) {
        messages::setNextInput(QStringLiteral("已有"));
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        selected = d->selectedFiles().value(0);
        // An empty answer changes nothing either.
        messages::setNextInput(QString());
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        d->reject();
    });
    browser.chooseOrMake();
    EXPECT_EQ(selected, dir.path());
    // The question for the name, the warning that it is taken, and the question of the second
    // click. The warning is therefore entry 1, and the empty answer adds no warning of its own.
    ASSERT_EQ(messages::history().size(), 3);
    EXPECT_EQ(messages::history()[1].icon, messages::Icon::Warning);
    EXPECT_EQ(messages::history()[1].text, QStringLiteral("这个文件夹经存在\n请输入一个不同的名字"));
    // Still only 已有 from SetUp(): neither click made a folder.
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(FolderBrowserTest, StatusTextNamesTheFolderJustClicked)
{
    QDir().mkpath(root() + QStringLiteral("第二"));
    QStringList seen;
    whenShown([&](QFileDialog* d) {
        auto* status = d->findChild<QLabel*>(QStringLiteral("StatusText"));
        QAbstractItemView* list = d->findChild<QListView*>(QStringLiteral("listView"));
        // Qt's dialog has a list view and a detailed view, and only the visible one can take the
        // clicks.
        if (!list->isVisible())
            list = d->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        // Clicks the entry with this name and notes the status text right after. The wait is
        // needed because Qt's file system model reads folders in the background, so a row may turn
        // up a little later than the dialog.
        auto click = [&](const QString& name) {
            QModelIndex at;
            (void)QTest::qWaitFor([&] {
                // Searches from the first row of the folder on display and stops at the first
                // exact match.
                const QModelIndexList found
                    = list->model()->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                        name, 1, Qt::MatchExactly);
                at = found.value(0);
                return at.isValid();
            });
            // Leaves only the lambda on failure, so the handler still reaches reject() and the
            // dialog does not stay open.
            ASSERT_TRUE(at.isValid()) << name.toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
            seen << status->text();
        };
        click(QStringLiteral("已有"));
        click(QStringLiteral("第二"));
        d->reject();
    });
    browser.choose();
    EXPECT_EQ(seen, (QStringList { root() + QStringLiteral("已有"), root() + QStringLiteral("第二") }));
}
