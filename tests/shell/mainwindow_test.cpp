/*
 * Drives the whole main window over a temporary install and checks what the user would see and
 * what ends up on disk. A typical test makes folders and cards first, calls start(), then acts
 * through clicks, keys, drops or menu commands, and reads back the tree, the two card lists, the
 * editor, the status bar and the card files. Prompts and questions are answered through the
 * messages helpers: the answer is set before the command is triggered, and the history shows
 * afterwards what was asked. Modal dialogs are handled by a zero timer that runs inside the
 * dialog's own event loop.
 */
#include "shell/ui/mainwindow.h"

#include "controls/ui/button.h"
#include "controls/ui/toolbarhost.h"
#include "editor/ui/cardeditor.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowhelpers.h"
#include "prefs/settings.h"
#include "shell/ui/cardviews.h"
#include "shell/ui/foldertreeview.h"
#include "shell/ui/logobox.h"
#include "shell/ui/logopanel.h"
#include "shell/ui/movecardsdialog.h"
#include "shell/ui/quickfindbox.h"
#include "tests/output/fakeprintservice.h"
#include "tests/shell/shelltestutil.h"
#include "tests/support/accessiblenames.h"
#include "tests/support/slotmap.h"
#include "tests/support/testenv.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Gives each test its own install, store and settings, and builds the window only when start() is
// called, so folders, cards and settings can be prepared before the window reads them.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings and message history outlive a single test, so both are emptied here; otherwise
        // a stored tab or an old message could decide the next result.
        clearSettings();
        messages::clearHistory();
        messages::setAutoAnswer(true);
    }
    void TearDown() override
    {
        // The testers watch the window's models, so they go first and do not react to signals sent
        // while the window is being taken apart.
        testers.clear();
        window.reset();
        messages::setAutoAnswer(false);
    }

    // Builds, starts and shows a new window on the same store and settings. A test may call it
    // again to see how a changed setting is read at start; the earlier window is destroyed then,
    // so references obtained from it must not be used any more.
    MainWindow& start(const QStringList& args = { QStringLiteral("velmora") })
    {
        testers.clear();
        window.reset();
        window = std::make_unique<MainWindow>(store, settings);
        // The day is fixed before startUp fills the lists, so a birthday in 1970 gives the age 56
        // whenever the tests run.
        window->setToday(QDate(2026, 3, 15));
        // The name list, the table and the folder tree are watched from before startUp, so their
        // first filling is checked too. A broken model rule ends the test run at once because the
        // mode is Fatal.
        for (QAbstractItemModel* m : { static_cast<QAbstractItemModel*>(&window->cardList()),
                 static_cast<QAbstractItemModel*>(&window->tableModel()), window->tree()->model() })
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::Fatal));
        EXPECT_TRUE(window->startUp(args));
        window->show();
        // Sizes, visibility and click positions are reliable only after the window system has put
        // the window on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    // The folder node shown under this name (among the nodes read so far).
    QModelIndex node(const QString& text) const
    {
        // Searches from the root downwards and stops at the first exact match, so a test needs
        // folder names that differ from each other. With no match the list is empty and value(0)
        // yields an invalid index, which tests use to see that a folder is gone.
        const QModelIndexList found = window->tree()->model()->match(
            window->tree()->rootFolder(), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    FolderModel& folders() const { return *window->tree()->folders(); }
    int childCount(const QModelIndex& n) const { return folders().rowCount(n); }
    QModelIndex child(const QModelIndex& n, int row) const { return folders().index(row, 0, n); }
    // Makes the folder current and then clicks the middle of its row. The order matters: any
    // scrolling caused by the first step is over before the row's rectangle is taken for the
    // click.
    void click(const QModelIndex& item)
    {
        window->tree()->setCurrentFolder(item);
        const QRect r = window->tree()->visualRect(item);
        QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The find box and the name list under it, the region the name list had alone before.
    static QRect listRegion(const MainWindow& w)
    {
        return w.quickFind()->geometry().united(w.nameList()->geometry());
    }
    // Takes a row of the list, not a record number: in a folder holding records 1, 2 and 3, row 1
    // is record 2. The click goes to the viewport, since visualRect gives viewport coordinates.
    void clickEntry(int row, Qt::KeyboardModifiers mods = {})
    {
        QListView* list = window->nameList();
        const QRect r = list->visualRect(window->cardList().index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
    }
    // Replaces the selection through the selection model, without a mouse click, so no card is
    // opened by it. The rows are selected one by one in the order given, and the drag test depends
    // on that order.
    void selectEntries(std::initializer_list<int> rows)
    {
        QItemSelectionModel* sel = window->cardList().selection();
        sel->clearSelection();
        for (int r : rows)
            sel->select(window->cardList().index(r), QItemSelectionModel::Select);
    }
    // Plays a drop by sending enter, move and drop directly to the tree's viewport. No real drag
    // runs, so nothing waits for the mouse, and the mime data on the stack lives until the last
    // event has been handled. The position is in viewport coordinates.
    void dropText(QTreeView* tree, QPoint pos, const QString& text)
    {
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
    }
    // Looks at the latest message only, and is false when nothing has been shown, so it can be
    // called on an empty history.
    bool lastShownContains(const QString& text) const
    {
        return !messages::history().isEmpty() && messages::history().last().text.contains(text);
    }

    // The order of these members matters: the store takes its path from install, and the window is
    // given the store and the settings. Members are destroyed in reverse order, so what the window
    // uses outlives it.
    TempInstall install;
    CardStore store { install.appPath() };
    Settings settings;
    std::unique_ptr<MainWindow> window;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

// --- start ---------------------------------------------------------------

TEST_F(MainWindowTest, FirstStartShowsTheRootAloneAndTheLogoPanel)
{
    MainWindow& w = start();
    // The spaces at the end belong to the expected title and are compared too.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora -维墨拉          "));
    // A persistent index is used because plain model indexes are not meant to be kept while rows
    // come and go.
    QPersistentModelIndex root = w.tree()->rootFolder();
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(folders().rowCount(), 1);
    EXPECT_EQ(FolderModel::folderName(root), QStringLiteral("我的名片夹"));
    EXPECT_EQ(FolderModel::folderFromIndex(root), store.cardsPath());
    EXPECT_EQ(childCount(root), 0);
    EXPECT_EQ(w.tree()->currentFolder(), root);
    EXPECT_TRUE(QDir(store.cardsPath()).exists());
    EXPECT_EQ(w.statusText(1), QStringLiteral("0 个名片"));
    EXPECT_TRUE(w.logoPanel()->isVisible());
    EXPECT_FALSE(w.cardTable()->isVisible());
    EXPECT_FALSE(w.editor()->isVisible());
    EXPECT_FALSE(w.editor()->isEditable());
    // If the window system has not activated the window there is no focus widget at all, and that
    // is accepted as well.
    EXPECT_TRUE(w.tree()->hasFocus() || !QApplication::focusWidget());
    // The program folder is recorded for the installer, section and key in any case.
    EXPECT_EQ(settings.value(QStringLiteral("SETTING"), QStringLiteral("Path")), store.appPath());
}

TEST_F(MainWindowTest, PrintEntriesFollowThePrinters)
{
    // No printer, then one: the preview (and its PDF) never needs one; the
    // direct print commands say that none is installed.
    for (const QString& queue : { QString(), QStringLiteral("TestQueue") }) {
        // The fake service has to be in place before the window asks for printers. The window is
        // declared after it and so is destroyed first, in each of the two rounds.
        test::FakePrintService::State printer;
        printer.printer = queue;
        QTemporaryDir jobs;
        printer.folder = jobs.path();
        test::FakePrintService::Installed service(printer);
        // Built here instead of through start(), because each round needs its own window next to
        // its own print service.
        MainWindow w(store, settings);
        ASSERT_TRUE(w.startUp({ QStringLiteral("velmora") }));
        w.show();
        // The printer list arrives some time after the window shows, so the entries are checked
        // only once it is known.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.printersKnown(); }));
        EXPECT_TRUE(entryNamed(w, QStringLiteral("MnuPrnPreView"))->isEnabled());
        for (const char* name :
            { "MnuPrintCurCards", "MnuPrintAllCards", "MnuPrintSelCards", "MNuXingFeng" }) {
            QAction* a = entryNamed(w, QString::fromLatin1(name));
            EXPECT_TRUE(a->isEnabled()) << name;
            // The print entries stay enabled without a printer. The difference is in the status
            // tip, which carries the reason when the queue name is empty and nothing otherwise.
            EXPECT_EQ(a->statusTip(), queue.isEmpty() ? QStringLiteral("没有安装打印机。") : QString())
                << name;
        }
        if (queue.isEmpty()) {
            // The history is emptied so that the message found below comes from this command. No
            // print request may have reached the service either.
            messages::clearHistory();
            messages::setAutoAnswer(true);
            w.commands().printAll->trigger();
            messages::setAutoAnswer(false);
            ASSERT_FALSE(messages::history().isEmpty());
            EXPECT_EQ(messages::history().last().text, QStringLiteral("没有安装打印机。"));
            EXPECT_TRUE(printer.requests.isEmpty());
        }
        EXPECT_TRUE(w.commands().exportAll->isEnabled());
    }
}

// The printer list loads the print system: it is asked for once the window is
// on screen, and the direct print entries wait disabled until it answers.
TEST_F(MainWindowTest, PrintersAreAskedForAfterTheWindowShows)
{
    MainWindow w(store, settings);
    ASSERT_TRUE(w.startUp({ QStringLiteral("velmora") }));
    EXPECT_FALSE(w.printersKnown());
    for (QAction* a : { w.commands().printList, w.commands().printAll, w.commands().printSelected,
             w.commands().printLabels })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(w.commands().printPreview->isEnabled());
    w.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.printersKnown(); }));
}

TEST_F(MainWindowTest, TipsCheckMarkFollowsTheSetting)
{
    settings.setValue(QStringLiteral("Options"), QStringLiteral("ShowTipsatStartup"), QStringLiteral("0"));
    // The mark is read from a window started after the value was written. The second start()
    // replaces this window, so both values are seen by a fresh one.
    EXPECT_FALSE(start().commands().tipsAtStart->isChecked());
    settings.setValue(QStringLiteral("Options"), QStringLiteral("ShowTipsatStartup"), QStringLiteral("1"));
    EXPECT_TRUE(start().commands().tipsAtStart->isChecked());
}

TEST_F(MainWindowTest, MenuBarHoldsSixMenusAndTheHiddenPopUp)
{
    MainWindow& w = start();
    QStringList visible;
    // The menu bar also holds the action of a hidden pop-up menu, so only visible actions are
    // gathered for the comparison.
    for (QAction* a : w.menuBar()->actions())
        if (a->isVisible())
            visible << a->text();
    EXPECT_EQ(visible,
        (QStringList { QStringLiteral("文件"), QStringLiteral("名片"), QStringLiteral("名片夹"),
            QStringLiteral("查询"), QStringLiteral("其它"), QStringLiteral("帮助") }));
    QMenu* pop = w.commands().detailsMenu;
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->menuAction()->isVisible());

    // Ties an action's object name to its caption and shortcut. An empty key means that the entry
    // must have no shortcut, not that the shortcut goes unchecked.
    struct Entry
    {
        const char* name;
        const char16_t* caption;
        QKeySequence key;
    };
    const Entry entries[] = {
        { "MnuBakAllCards", u"备份当前所有名片资料", {} },
        { "MnuPrnPreView", u"打印...", QKeySequence(Qt::CTRL | Qt::Key_P) },
        { "MnuExit", u"关闭维墨拉", {} },
        { "MnuNewCards", u"添加-新名片", QKeySequence(Qt::CTRL | Qt::Key_Insert) },
        { "MnuDelCards", u"删除-选择的名片", QKeySequence(Qt::CTRL | Qt::Key_D) },
        { "MnuGoGroup", u"移动到新的名片夹...", {} },
        { "MnuPTele", u"私人电话", {} },
        { "MnuComEmail", u"公司MAIL", {} },
        { "MnuAddGroup", u"添加-同一级的名片夹", QKeySequence(Qt::Key_F5) },
        { "MnuAddSubGroup", u"添加-下一级的名片夹", QKeySequence(Qt::Key_F6) },
        { "MnuModifyName", u"更改-名片夹的名称", QKeySequence(Qt::Key_F7) },
        { "MnuDelCardGroup", u"删除-这个名片夹", QKeySequence(Qt::Key_F8) },
        { "MnuSync", u"同步", {} },
        { "MnuFindCards", u"查找所需的名片", QKeySequence(Qt::CTRL | Qt::Key_S) },
        { "MnuZip", u"邮编和区号查询", QKeySequence(Qt::CTRL | Qt::Key_U) },
        { "MnuHelpBook", u"显示软件使用手册", QKeySequence(Qt::Key_F1) },
        { "MnuAbout", u"关于 维墨拉...", QKeySequence(Qt::CTRL | Qt::Key_A) },
        { "MnuCopyTitle", u"拷贝此条信息的标题", {} },
    };
    for (const Entry& e : entries) {
        QAction* a = entryNamed(w, QString::fromLatin1(e.name));
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(a->text(), QString::fromUtf16(e.caption)) << e.name;
        EXPECT_EQ(a->shortcut(), e.key) << e.name;
    }
    // Adds up a menu's separators; isSeparator() counts as 1 or 0.
    auto separators = [&](const char* menu) {
        int n = 0;
        for (QAction* a : menuNamed(w, QString::fromLatin1(menu))->actions())
            n += a->isSeparator();
        return n;
    };
    EXPECT_EQ(separators("MnuFile"), 6);
    EXPECT_EQ(separators("MNuCards"), 5);
    EXPECT_EQ(separators("MnuGroupMan"), 5);
    // The heading of the input methods is a disabled entry: it can be read but not chosen. The
    // count below makes sure that it appears once and not again above further entries.
    QAction* heading = entryNamed(w, QStringLiteral("MnuInput0"));
    ASSERT_NE(heading, nullptr);
    EXPECT_FALSE(heading->isEnabled());
    int headings = 0;
    for (QAction* a : w.commands().inputMethodMenu->actions())
        headings += a->text() == u"当前计算机内的所有输入法";
    EXPECT_EQ(headings, 1);
}

TEST_F(MainWindowTest, NewcardArgumentOpensTheEditorWhenFoldersExist)
{
    // The folder must exist before start(), because with the root alone the argument leads to a
    // message and not to the editor. The blanks and capitals in the argument show that neither
    // keeps it from being recognised.
    install.makeFolder(QStringLiteral("同事"));
    MainWindow& w = start({ QStringLiteral("velmora"), QStringLiteral("  NEWCARD ") });
    EXPECT_TRUE(w.editor()->isVisible());
    EXPECT_TRUE(w.editor()->isEditable());
    EXPECT_TRUE(messages::history().isEmpty());
}

TEST_F(MainWindowTest, NewcardArgumentWithTheRootAloneShowsTheMessage)
{
    MainWindow& w = start({ QStringLiteral("velmora"), QStringLiteral("newcard") });
    // Without a folder the editor must not become editable, even though the argument asked for a
    // new card.
    EXPECT_FALSE(w.editor()->isEditable());
    EXPECT_TRUE(lastShownContains(QStringLiteral("你必须先建立一些分组来分类存放名片")));
}

TEST_F(MainWindowTest, ClosingWhileEditingEndsWithoutAQuestion)
{
    install.makeFolder(QStringLiteral("同事"));
    MainWindow& w = start({ QStringLiteral("velmora"), QStringLiteral("newcard") });
    ASSERT_TRUE(w.editor()->isEditable());
    // Emptied after the editor has opened, so the last check speaks of the closing alone.
    messages::clearHistory();
    w.commands().exit->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages::history().isEmpty());
}

TEST_F(MainWindowTest, LogoStripComesFromTheProgramFolderAndCycles)
{
    // Two installs are in play: withData carries the program's data files, while the fixture's
    // install has no logo.gif to load.
    TempInstall withData(true);
    LogoBox box;
    const QPixmap builtIn = box.strip();
    EXPECT_EQ(builtIn.width(), LogoBox::FrameCount * LogoBox::FrameWidth);
    EXPECT_EQ(builtIn.height(), LogoBox::FrameHeight);
    EXPECT_FALSE(box.loadStrip(install.appPath() + QStringLiteral("logo.gif")));
    // A failed load must leave the old strip in place. The same cache key shows that it is still
    // the same pixmap, not merely one of equal size.
    EXPECT_EQ(box.strip().cacheKey(), builtIn.cacheKey());
    CardStore shipped(withData.appPath());
    ASSERT_TRUE(box.loadStrip(shipped.programFile(QStringLiteral("logo.gif"))));
    EXPECT_EQ(box.strip().width(), LogoBox::FrameCount * LogoBox::FrameWidth);
    // The box starts at frame 0, so FrameCount - 1 steps lead to the last frame, and one step more
    // wraps round to 0.
    for (int i = 0; i < LogoBox::FrameCount - 1; ++i)
        box.advance();
    EXPECT_EQ(box.frame(), LogoBox::FrameCount - 1);
    box.advance();
    EXPECT_EQ(box.frame(), 0);
}

TEST_F(MainWindowTest, CenteringPlacesAWindowOneThirdDown)
{
    QWidget w;
    w.resize(300, 200);
    centerOnScreen(&w);
    const QRect free = w.screen()->availableGeometry();
    // The free width is halved but the free height is divided by three. For example, with 800 free
    // pixels of height a window 200 high starts (800 - 200) / 3 = 200 pixels down. One pixel of
    // difference is allowed for rounding.
    EXPECT_NEAR(w.x() - free.x(), (free.width() - 300) / 2, 1);
    EXPECT_NEAR(w.y() - free.y(), (free.height() - 200) / 3, 1);
}

// The frame and the final size are known only once a window is on screen:
// placing it again then keeps the rule for what the user sees.
TEST_F(MainWindowTest, CenteringPlacesAWindowAgainOnceItShows)
{
    QWidget w;
    w.resize(300, 200);
    centerOnScreen(&w);
    // The size changes after the first placing, so the position computed for 300 by 200 is stale.
    // The checks hold only if the window is placed again, by its frame, when it shows.
    w.resize(500, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect free = w.screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::abs(w.frameGeometry().x() - free.x() - (free.width() - w.frameGeometry().width()) / 2)
            <= 1;
    }));
    EXPECT_NEAR(w.frameGeometry().y() - free.y(), (free.height() - w.frameGeometry().height()) / 3, 1);
}

TEST_F(MainWindowTest, DialogsStayWithTheirOwnerAndCannotBeMinimised)
{
    QWidget owner;
    owner.show();
    QDialog plain(&owner);
    prepareDialog(&plain);
    // This dialog asks for a title bar without a close button, and prepareDialog must not add one.
    // The plain dialog next to it must have the button.
    QDialog noClose(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    prepareDialog(&noClose);
    CardListModel cards;
    MoveCardsDialog move(store, cards, &owner);
    // The mask isolates the window type, so the first check fails for a tool or plain window
    // whatever other hints are set.
    for (QDialog* d : { &plain, &noClose, static_cast<QDialog*>(&move) }) {
        const Qt::WindowFlags f = d->windowFlags();
        EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(f & Qt::CustomizeWindowHint);
        EXPECT_TRUE(f & Qt::WindowTitleHint);
        EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    }
    EXPECT_TRUE(plain.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(noClose.windowFlags() & Qt::WindowCloseButtonHint);
    // A window manager that minimises it anyway sees it come straight back.
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    plain.setWindowState(Qt::WindowMinimized);
    // The dialog hears of the changed state through an event, so events have to run before the
    // state is read again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(plain.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(plain.isVisible());
}

TEST_F(MainWindowTest, TheMinimumIsTheOuterSize)
{
    // The frame's margins are taken off the outer size: 621 - 2 - 2 = 617 wide and 404 - 30 - 2 =
    // 372 high. Margins larger than the size give 0 instead of a negative number, as with 10 - 40.
    EXPECT_EQ(clientSizeFor(QSize(621, 404), QMargins(2, 30, 2, 2)), QSize(617, 372));
    EXPECT_EQ(clientSizeFor(QSize(10, 10), QMargins(20, 20, 20, 20)), QSize(0, 0));
}

// --- layout --------------------------------------------------------------

TEST_F(MainWindowTest, WindowKeepsItsMinimumSize)
{
    MainWindow& w = start();
    // Far below the minimum on both axes, so the resulting size is the minimum itself.
    w.resize(200, 150);
    QCoreApplication::processEvents();
    // The minimum is the outer window's, frame included.
    EXPECT_EQ(w.frameGeometry().width(), twips::toPixelsX(9315));
    // At 96 dots per inch a pixel is 15 twips, so 9315 by 6060 twips is 621 by 404 pixels, the
    // outer size used in the test above.
    EXPECT_EQ(w.frameGeometry().height(), twips::toPixelsY(6060));
}

TEST_F(MainWindowTest, RegionsTakeTheirPlaces)
{
    MainWindow& w = start();
    // W and HS are the width and height of the client area, K is the toolbar's height and L the
    // width of the left pane. The tree gets half of the height that the toolbar leaves: with HS =
    // 372 and K = 40 it is (372 - 40) / 2 = 166 pixels high.
    const int W = w.centralWidget()->width();
    const int HS = w.centralWidget()->height();
    const int K = w.toolbarHost()->height();
    const int L = w.tree()->width();
    EXPECT_EQ(w.tree()->geometry(), QRect(0, 0, L, (HS - K) / 2));
    EXPECT_EQ(w.toolbarHost()->geometry(), QRect(L, 0, W - L, K));
    // Editor, logo panel and table share one rectangle, since they take turns in the same place
    // under the toolbar.
    for (QWidget* view : { static_cast<QWidget*>(w.editor()), static_cast<QWidget*>(w.logoPanel()),
             static_cast<QWidget*>(w.cardTable()) })
        EXPECT_EQ(view->geometry(), QRect(L, K, W - L, HS - K)) << view->objectName().toStdString();
    // The box is 55 wide and starts 57 from the right, which leaves 2 pixels beside it. The same 2
    // pixels above and below make its height K - 4.
    EXPECT_EQ(w.logoBox()->geometry(), QRect(W - 57, 2, 55, K - 4));
    EXPECT_EQ(w.splitBar()->geometry(), QRect(0, w.tree()->height(), L, w.splitBar()->height()));
    // The find box and the name list together fill what the tree and the bar leave of the height.
    EXPECT_EQ(listRegion(w),
        QRect(0, w.tree()->height() + w.splitBar()->height(), L,
            HS - w.tree()->height() - w.splitBar()->height()));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the row where the
    // list must begin.
    EXPECT_EQ(w.quickFind()->geometry().bottom() + 1, w.nameList()->y());
    // The logo panel: banners across the top, the notice near the bottom.
    LogoPanel* panel = w.logoPanel();
    EXPECT_EQ(panel->topBanner()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(panel->topBanner()->width(), panel->width());
    EXPECT_EQ(panel->lowerBanner()->y(), panel->topBanner()->height() + 2);
    EXPECT_EQ(panel->lowerBanner()->width(), panel->width());
    EXPECT_EQ(panel->notice()->x(), twips::toPixelsX(100));
    EXPECT_EQ(panel->notice()->y(), panel->height() - panel->notice()->height() - twips::toPixelsY(700));
    // The toolbar ends before the logo box.
    const QWidget* frame = w.toolbar()->parentWidget();
    // The frame's position is relative to the toolbar host, so the host's x is added before
    // comparing it with the logo box.
    EXPECT_LE(w.toolbarHost()->x() + frame->x() + frame->width(), w.logoBox()->x());
}

TEST_F(MainWindowTest, InALowWindowTheNoticeStaysBelowTheBanners)
{
    MainWindow& w = start();
    LogoPanel* panel = w.logoPanel();
    const QWidget* lower = panel->lowerBanner();
    // Leaves the notice only 20 spare pixels under the banners. Its usual gap of 700 twips is
    // about 46 pixels at 96 dots per inch and would push it about 26 pixels up into the lower
    // banner, so here the gap has to give way.
    panel->resize(panel->width(), lower->y() + lower->height() + panel->notice()->height() + 20);
    EXPECT_GT(panel->notice()->y(), lower->y() + lower->height());
    EXPECT_LE(panel->notice()->y() + panel->notice()->height(), panel->height());
}

TEST_F(MainWindowTest, ViewTabSettingChoosesThePageAndAnUnknownOneIsIgnored)
{
    // The setting counts pages from 1 to 7, so 3 is a valid choice and 12 is not. For 12 the test
    // asks only for some valid page; without any setting it must be page 6.
    settings.setValue(QStringLiteral("Setting"), QStringLiteral("ViewTAb"), QStringLiteral("3"));
    EXPECT_EQ(start().editor()->selectedTab(), 3);
    settings.setValue(QStringLiteral("Setting"), QStringLiteral("ViewTAb"), QStringLiteral("12"));
    MainWindow& w = start();
    EXPECT_GE(w.editor()->selectedTab(), 1);
    EXPECT_LE(w.editor()->selectedTab(), 7);
    settings.remove(QStringLiteral("Setting"), QStringLiteral("ViewTAb"));
    EXPECT_EQ(start().editor()->selectedTab(), 6);
}

TEST_F(MainWindowTest, WideningTheWindowWidensTheLeftPane)
{
    MainWindow& w = start();
    // Both widths are taken before the resize. The 100 new pixels must go to the left pane alone,
    // while the editor keeps its width.
    const int right = w.editor()->width();
    const int tree = w.tree()->width();
    w.resize(w.width() + 100, w.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.tree()->width(), tree + 100);
    EXPECT_EQ(w.editor()->width(), right);
    // The parts of the left pane must stay together after the resize: list and tree equally wide,
    // the bar directly under the tree and the list directly under the bar.
    EXPECT_EQ(w.nameList()->width(), w.tree()->width());
    EXPECT_EQ(w.splitBar()->y(), w.tree()->y() + w.tree()->height());
    EXPECT_EQ(listRegion(w).y(), w.splitBar()->y() + w.splitBar()->height());
}

// Adds the mouse drag of the split bar to the window tests. Call start() before drag(), because
// the bar is taken from the current window.
class BarDrag : public MainWindowTest
{
protected:
    // Drags the bar with a press, a move and a release. The target is a height in the client area;
    // the point sent is made relative to the bar by taking off its y. Unless a limit or an end
    // catches it, the bar's top lands 2 pixels above the target, which is why the callers add or
    // subtract 2.
    void drag(int toClientY)
    {
        QWidget* bar = window->splitBar();
        const QPoint start(20, bar->height() / 2);
        const QPoint to(20, toClientY - bar->y());
        QMouseEvent press(
            QEvent::MouseButtonPress, start, bar->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &press);
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        // Between move and release the drag must be active and show a band; after the release it
        // must be over.
        EXPECT_TRUE(window->splitter().isDragging());
        EXPECT_FALSE(window->splitter().bandRect().isEmpty());
        QMouseEvent release(
            QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(bar, &release);
        EXPECT_FALSE(window->splitter().isDragging());
    }
    // Whether a is drawn over b.
    static bool above(QWidget* a, QWidget* b)
    {
        const QObjectList& kids = a->parentWidget()->children();
        return kids.indexOf(a) > kids.indexOf(b);
    }
    int clientHeight() const { return window->centralWidget()->height(); }
};

TEST_F(BarDrag, DropNearTheTreeTopPutsTheListOverTheTree)
{
    MainWindow& w = start();
    drag(w.tree()->y() + 2 + 9); // bar top 9 pixels below the tree's top
    // Nine pixels are close enough for the bar to jump to its upper end. That end is the toolbar's
    // height, not the top of the client area.
    EXPECT_EQ(w.splitBar()->y(), w.toolbarHost()->height());
    EXPECT_EQ(listRegion(w).y(), w.splitBar()->y() + w.splitBar()->height());
    EXPECT_EQ(listRegion(w).y() + listRegion(w).height(), clientHeight());
    // The list's region now reaches over the tree's rectangle, so the stacking order decides which
    // of the two is seen.
    EXPECT_TRUE(above(w.nameList(), w.tree()));
    EXPECT_TRUE(above(w.splitBar(), w.nameList()));
}

TEST_F(BarDrag, DropNearTheStatusBarPutsTheTreeOverTheList)
{
    MainWindow& w = start();
    const int barH = w.splitBar()->height();
    drag(clientHeight() - barH - 9 + 2); // bar bottom 9 pixels above the status bar
    EXPECT_EQ(w.splitBar()->y() + barH, clientHeight());
    // At the lower end the tree fills everything above the bar, and no height is left for the name
    // list.
    EXPECT_EQ(w.tree()->height(), w.splitBar()->y() - w.tree()->y());
    EXPECT_EQ(w.nameList()->height(), 0);
    EXPECT_TRUE(above(w.tree(), w.nameList()));
}

TEST_F(BarDrag, DropTenPixelsAwayStaysWhereItFell)
{
    MainWindow& w = start();
    const int barH = w.splitBar()->height();
    // The first two targets leave the bar exactly ten pixels from either end, the nearest distance
    // that does not make it jump; the third is the middle. Each time the bar's top is y - 2: with
    // a client height of 372 the middle target 186 gives 184.
    for (int y : { w.tree()->y() + 2 + 10, clientHeight() - barH - 10 + 2, clientHeight() / 2 }) {
        drag(y);
        EXPECT_EQ(w.splitBar()->y(), y - 2);
        EXPECT_EQ(w.tree()->height(), y - 2 - w.tree()->y());
        EXPECT_EQ(listRegion(w).y(), y - 2 + barH);
        EXPECT_EQ(listRegion(w).y() + listRegion(w).height(), clientHeight());
    }
    // A drop past the window's bottom is held at the lower limit.
    drag(clientHeight() + 50);
    EXPECT_EQ(w.splitBar()->y() + barH, clientHeight());
}

TEST_F(BarDrag, ArrowButtonsMoveTheBarToEitherEnd)
{
    MainWindow& w = start();
    auto* up = w.findChild<Button*>(QStringLiteral("BtnUp"));
    auto* down = w.findChild<Button*>(QStringLiteral("BtnDown"));
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->caption(), QStringLiteral("↑"));
    EXPECT_EQ(down->caption(), QStringLiteral("↓"));
    // The two buttons sit at opposite ends of the bar: the up arrow ends at its right edge and the
    // down arrow starts at its left.
    EXPECT_EQ(up->x() + up->width(), w.splitBar()->width());
    EXPECT_EQ(down->x(), 0);
    // A click does the same as a drop near an end: first the bar goes up to the toolbar's height,
    // then down until its lower edge meets the end of the client area.
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(w.splitBar()->y(), w.toolbarHost()->height());
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(w.splitBar()->y() + w.splitBar()->height(), clientHeight());
    // A resize puts the bar back under a tree of half the free height.
    w.resize(w.width() + 10, w.height() + 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.tree()->height(), (clientHeight() - w.toolbarHost()->height()) / 2);
}

// With the bar at the top the list covers the tree: no strip of the tree
// shows through the find box's edges (its picture is the same with the tree gone).
TEST_F(BarDrag, TheFindBoxAtTheTopCoversTheTree)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("甲") });
    MainWindow& w = start();
    // An expanded tree with a selected folder has something painted in the area that the find box
    // covers, which a faulty cover would let through.
    w.tree()->expandAll();
    w.tree()->setCurrentFolder(node(QStringLiteral("朋友")));
    QTest::mouseClick(w.findChild<Button*>(QStringLiteral("BtnUp")), Qt::LeftButton);
    QWidget* box = w.quickFind();
    // If the two did not overlap, the pictures would be equal whatever the box draws, so the
    // overlap is required first.
    ASSERT_TRUE(w.tree()->geometry().intersects(box->geometry()));
    QWidget* client = box->parentWidget();
    // The picture is taken from the parent, cut to the box's rectangle. Grabbing the box itself
    // would leave out the tree beneath it and could not show a strip of it.
    const QImage over = client->grab(box->geometry()).toImage();
    w.tree()->hide();
    const QImage alone = client->grab(box->geometry()).toImage();
    w.tree()->show();
    EXPECT_TRUE(over == alone);
}

TEST_F(MainWindowTest, TabFiveShowsOnlyTheNotesPageAndTheButtonsFollowTheTabs)
{
    MainWindow& w = start();
    w.showEditorPages();
    QTabBar* tabs = w.editor()->tabStrip();
    ASSERT_EQ(tabs->count(), 7);
    // Tab positions start at 0, so the fifth tab has index 4. In the loop below just the page with
    // that index may be visible.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(w.editor()->page(i)->isVisible(), i == 4) << i;
    QWidget* buttons = w.findChild<QWidget*>(QStringLiteral("FraBtnC"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->isVisible());
    // The editor's buttons belong to its pages: when the table takes over the place, both must
    // disappear.
    w.showCardTable();
    EXPECT_FALSE(buttons->isVisible());
    EXPECT_FALSE(w.editor()->isVisible());
    EXPECT_TRUE(w.cardTable()->isVisible());
}

TEST_F(MainWindowTest, ToolbarDescriptionsFollowTheMouse)
{
    MainWindow& w = start();
    struct Case
    {
        int index;
        const char16_t* text;
    };
    // The empty texts are checks too: at index 4 the text left by button 1 has to go, and at 13
    // the one left by button 12.
    const Case cases[] = {
        { 1, u"添加一个新名片" },
        { 4, u"" },
        { 9, u"查询指定条件的名片" },
        { 12, u"给此人打电话、发MAIL..." },
        { 13, u"" },
        { 15, u"最小化窗体到任务条" },
        { 17, u"帮助" },
    };
    for (const Case& c : cases) {
        QWidget* button = w.toolbar()->widgetForAction(w.toolbarButton(c.index));
        ASSERT_NE(button, nullptr) << c.index;
        const QPoint at = button->rect().center();
        // The move is sent to the button directly, so the result does not depend on where the real
        // mouse pointer stands.
        QMouseEvent move(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(button, &move);
        EXPECT_EQ(w.statusText(2), QString::fromUtf16(c.text)) << c.index;
    }
    // Moving over the tree empties the panel again.
    QTest::mouseMove(w.tree()->viewport(), QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w.tree()->viewport()->mapToGlobal(QPointF(5, 5)),
        Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(w.tree()->viewport(), &move);
    // The last case left the help text in the panel, so an empty text here shows that the move
    // over the tree cleared it.
    EXPECT_EQ(w.statusText(2), QString());
}

TEST_F(MainWindowTest, ToolbarButtonsFiveAndSevenDoNothing)
{
    install.makeFolder(QStringLiteral("同事"));
    MainWindow& w = start();
    // Triggers each of these buttons and expects no message and no change of view.
    for (int i : { 5, 7, 4 }) {
        w.toolbarButton(i)->trigger();
        EXPECT_TRUE(messages::history().isEmpty());
        EXPECT_TRUE(w.logoPanel()->isVisible());
        EXPECT_FALSE(w.editor()->isVisible());
    }
    // Button 1 does react in the same window, so the quiet of the others is not due to a dead
    // toolbar.
    w.toolbarClick(1); // the new card
    EXPECT_TRUE(w.editor()->isEditable());
}

// --- folders and lists ---------------------------------------------------

TEST_F(MainWindowTest, FolderClickListsItsCardsOrShowsTheLogoPanel)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    install.makeFolder(QStringLiteral("空的"));
    addCard(store, friends, { QStringLiteral("张三"), {}, {}, true, QStringLiteral("1970-05-01") });
    // This card has no Chinese name, no birthday and the other sex, so one row covers the fallback
    // to the English name, the unknown age and the second icon.
    addCard(store, friends, { QString(), QStringLiteral("Mary"), {}, false });
    MainWindow& w = start();

    click(node(QStringLiteral("朋友")));
    EXPECT_EQ(w.statusText(1), QStringLiteral("2 个名片"));
    EXPECT_TRUE(w.cardTable()->isVisible());
    EXPECT_FALSE(w.logoPanel()->isVisible());
    ASSERT_EQ(w.cardList().rowCount(), 2);
    EXPECT_EQ(w.cardList().entry(1).text, QStringLiteral("Mary"));
    // Row 1 refers to record 2: rows start at 0 and record numbers at 1.
    EXPECT_EQ(w.cardList().entry(1).ref, (CardRef { friends, 2 }));
    const QModelIndex man = w.cardList().index(0), woman = w.cardList().index(1);
    EXPECT_FALSE(man.data(Qt::DecorationRole).value<QIcon>().isNull());
    // Different cache keys mean that the two cards carry different icons, not the same one twice.
    EXPECT_NE(man.data(Qt::DecorationRole).value<QIcon>().cacheKey(),
        woman.data(Qt::DecorationRole).value<QIcon>().cacheKey());
    EXPECT_EQ(w.tableModel().index(0, 1).data().toString(), QStringLiteral("56"));
    EXPECT_EQ(w.tableModel().index(1, 1).data().toString(), QStringLiteral("不详"));
    EXPECT_EQ(w.cardTable()->toolTip(), QStringLiteral("双击看详细内容"));
    // The widths are lower bounds, because a column may grow to fit its header and contents. At 96
    // dots per inch 800 twips are about 53 pixels and 1000 about 66.
    EXPECT_GE(w.cardTable()->header()->sectionSize(0), twips::toPixelsX(800));
    EXPECT_GE(w.cardTable()->header()->sectionSize(3), twips::toPixelsX(1000));
    EXPECT_EQ(w.editor()->folderPath(), friends);

    // Going from a filled folder to an empty one must clear the list and put the logo panel back
    // where the table was.
    click(node(QStringLiteral("空的")));
    EXPECT_EQ(w.statusText(1), QStringLiteral("0 个名片"));
    EXPECT_EQ(w.cardList().rowCount(), 0);
    EXPECT_TRUE(w.logoPanel()->isVisible());
    EXPECT_FALSE(w.cardTable()->isVisible());
}

// The count follows a card stored from the editor, the first of an empty folder too.
TEST_F(MainWindowTest, StoringANewCardCountsItInTheStatusBar)
{
    install.makeFolder(QStringLiteral("空的"));
    MainWindow& w = start();
    click(node(QStringLiteral("空的")));
    ASSERT_EQ(w.statusText(1), QStringLiteral("0 个名片"));
    w.commands().newCard->trigger();
    // The name box is looked up after the new card has been started, because a page of the editor
    // is built when it is first shown.
    w.editor()->page(0)->findChild<QLineEdit*>(QStringLiteral("TxtName"))->setText(QStringLiteral("测试丙"));
    // Storing must update both the list and the count without another click on the folder.
    w.editor()->pressOk();
    EXPECT_EQ(w.cardList().rowCount(), 1);
    EXPECT_EQ(w.statusText(1), QStringLiteral("1 个名片"));
}

// A large scale on a small screen (ctest runs this once more at twice the
// scale): the minimum stays within the screen's free area, and so does the
// status bar.
TEST_F(MainWindowTest, TheWindowFitsTheScreenAtAnyScale)
{
    MainWindow& w = start();
    const QSize free = w.screen()->availableSize();
    EXPECT_LE(w.minimumWidth(), free.width());
    EXPECT_LE(w.minimumHeight(), free.height());
    EXPECT_LE(w.height(), free.height());
    // The bar's rectangle is moved into window coordinates. bottom() is its last row, so in a
    // window of height 600 it may be 599 at most.
    const QRect status(w.statusBar()->mapTo(&w, QPoint(0, 0)), w.statusBar()->size());
    EXPECT_TRUE(w.statusBar()->isVisible());
    EXPECT_LE(status.bottom(), w.height() - 1);
}

TEST_F(MainWindowTest, AnUnreadableFolderShowsWhyAndItsDeleteSaysSoFirst)
{
    // The slot map names two cards, but the record file cannot be read.
    const struct
    {
        const char* name;
        std::function<void(const QString& crd)> make;
    } cases[] = {
        { "a directory", [](const QString& crd) { QDir().mkdir(crd); } },
        { "a link", [](const QString& crd) { QFile::link(QStringLiteral("/etc/hostname"), crd); } },
        { "a FIFO", [](const QString& crd) { ::mkfifo(QFile::encodeName(crd).constData(), 0600); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("坏的") + QString::fromLatin1(c.name);
        const QString broken = install.makeFolder(name);
        ASSERT_TRUE(test::setSlot(broken, 2));
        // This has to happen before start(), so that the window meets the bad path when the folder
        // is clicked.
        c.make(broken + QStringLiteral("card.Crd"));
        MainWindow& w = start();
        click(node(name));
        EXPECT_EQ(w.cardList().rowCount(), 0);
        // The status bar must not claim 0 cards here, since that would make an unreadable folder
        // look like an empty one.
        EXPECT_EQ(w.statusText(1), QStringLiteral("无法读取这个名片夹"));
        EXPECT_TRUE(w.logoPanel()->isVisible());
        EXPECT_TRUE(w.logoPanel()->hint().startsWith(QStringLiteral("无法读取这个名片夹里的名片：")))
            << w.logoPanel()->hint().toStdString();
        EXPECT_FALSE(w.logoPanel()->hint().contains(QStringLiteral("还没有名片")));

        // The delete question says first what would go unseen.
        messages::setNextAnswer(QMessageBox::Cancel);
        w.commands().deleteFolder->trigger();
        ASSERT_FALSE(messages::history().isEmpty());
        const QString asked = messages::history().last().text;
        EXPECT_TRUE(asked.startsWith(QStringLiteral("这个名片夹里的名片无法读取"))) << asked.toStdString();
        EXPECT_TRUE(asked.contains(QStringLiteral("你确定要删除这个名片夹吗?")));
        EXPECT_TRUE(QDir(broken).exists());

        // A readable folder shows the usual hint again.
        click(w.tree()->rootFolder());
        EXPECT_EQ(w.tree()->currentFolder(), w.tree()->rootFolder());
        EXPECT_EQ(w.statusText(1), QStringLiteral("0 个名片"));
        EXPECT_TRUE(w.logoPanel()->hint().contains(QStringLiteral("还没有名片")));
        QDir(broken).removeRecursively();
        QFile::remove(broken + QStringLiteral("card.Crd"));
    }
}

TEST_F(MainWindowTest, MouseOverTheNameListShowsTheCountAndTheEntry)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("欧阳修远") });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));
    // Mouse events for an item view go to its viewport, and the position from visualRect is in the
    // same coordinates.
    QWidget* viewport = w.nameList()->viewport();
    const QPoint at = w.nameList()->visualRect(w.cardList().index(0)).center();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &move);
    // The tool tip gives the name of the entry under the mouse, while the status bar keeps the
    // count of the whole list.
    EXPECT_EQ(w.nameList()->toolTip(), QStringLiteral("欧阳修远"));
    EXPECT_EQ(w.statusText(1), QStringLiteral("1 个名片"));
    // The first status panel lines up with the left pane above it.
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("StatusPanel1"))->width(), w.tree()->width());
}

TEST_F(MainWindowTest, RightButtonReleasePopsUpTheMenus)
{
    MainWindow& w = start();
    struct Case
    {
        QWidget* over;
        const char* menu;
    };
    const Case cases[]
        = { { w.nameList()->viewport(), "MNuCards" }, { w.tree()->viewport(), "MnuGroupMan" } };
    for (const Case& c : cases) {
        QMenu* m = menuNamed(w, QString::fromLatin1(c.menu));
        // The press alone must not open the menu, the release must. The menu is hidden afterwards
        // so that it does not take the mouse in the next case.
        QTest::mousePress(c.over, Qt::RightButton, {}, QPoint(10, 10));
        EXPECT_FALSE(m->isVisible()) << c.menu;
        QTest::mouseRelease(c.over, Qt::RightButton, {}, QPoint(10, 10));
        EXPECT_TRUE(m->isVisible()) << c.menu;
        m->hide();
    }
}

TEST_F(MainWindowTest, RightButtonOnAFolderMakesItTheListedFolder)
{
    install.makeFolder(QStringLiteral("甲"));
    const QString b = install.makeFolder(QStringLiteral("乙"));
    addCard(store, b, { QStringLiteral("张三") });
    MainWindow& w = start();
    // The first folder is listed before the right click, so a change of the list can be told from
    // its state at the start.
    click(node(QStringLiteral("甲")));
    const QRect other = w.tree()->visualRect(node(QStringLiteral("乙")));
    QTest::mousePress(w.tree()->viewport(), Qt::RightButton, {}, other.center());
    QTest::mouseRelease(w.tree()->viewport(), Qt::RightButton, {}, other.center());
    QMenu* m = w.commands().folderMenu;
    EXPECT_TRUE(m->isVisible());
    m->hide();
    // The menu's commands act on the folder pointed at, the one the lists show.
    EXPECT_EQ(w.tree()->currentFolder(), node(QStringLiteral("乙")));
    EXPECT_EQ(w.editor()->folderPath(), b);
    ASSERT_EQ(w.cardList().rowCount(), 1);
    EXPECT_EQ(w.cardList().entry(0).text, QStringLiteral("张三"));

    // On no folder the selection stays.
    QTest::mousePress(
        w.tree()->viewport(), Qt::RightButton, {}, QPoint(5, w.tree()->viewport()->height() - 3));
    QTest::mouseRelease(
        w.tree()->viewport(), Qt::RightButton, {}, QPoint(5, w.tree()->viewport()->height() - 3));
    m->hide();
    EXPECT_EQ(w.tree()->currentFolder(), node(QStringLiteral("乙")));
}

// While a card is typed, the right button points the folder menu at another
// folder and leaves the typed card, its folder and the lists alone.
TEST_F(MainWindowTest, RightButtonWhileTypingACardOnlyOpensTheMenu)
{
    const QString a = install.makeFolder(QStringLiteral("甲"));
    const QString b = install.makeFolder(QStringLiteral("乙"));
    addCard(store, a, { QStringLiteral("张三") });
    MainWindow& w = start();
    click(node(QStringLiteral("甲")));
    w.commands().newCard->trigger();
    ASSERT_TRUE(w.editor()->isEditable());
    // The editor builds a page when it is first shown.
    auto* name = w.editor()->page(0)->findChild<QLineEdit*>(QStringLiteral("TxtName"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("李雷"));

    // The row of the other folder is taken before the click; the typed card belongs to the first
    // folder.
    const QRect other = w.tree()->visualRect(node(QStringLiteral("乙")));
    QTest::mousePress(w.tree()->viewport(), Qt::RightButton, {}, other.center());
    QTest::mouseRelease(w.tree()->viewport(), Qt::RightButton, {}, other.center());
    QMenu* m = w.commands().folderMenu;
    EXPECT_TRUE(m->isVisible());
    m->hide();
    EXPECT_EQ(w.tree()->currentFolder(), node(QStringLiteral("乙")));
    EXPECT_TRUE(w.editor()->isEditable());
    EXPECT_TRUE(w.editor()->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("李雷"));
    // The tree points to the second folder now, but the editor and the list must still name the
    // first, or the typed card would be stored in the wrong place.
    EXPECT_EQ(w.editor()->folderPath(), a);
    ASSERT_EQ(w.cardList().rowCount(), 1);
    EXPECT_EQ(w.cardList().entry(0).ref.folder, a);
    EXPECT_NE(w.editor()->folderPath(), b);
}

// F7 on the listed folder while one of its cards is edited: the entries and
// the edit follow the new name, and storing the edit works.
TEST_F(MainWindowTest, RenamingTheListedFolderWhileEditingTakesTheListAndTheEditAlong)
{
    const QString old = install.makeFolder(QStringLiteral("同事"));
    addCard(store, old, { QStringLiteral("甲") });
    addCard(store, old, { QStringLiteral("乙") });
    MainWindow& w = start();
    click(node(QStringLiteral("同事")));
    // Opens the first card, so the edit started next has a card reference into the folder that is
    // about to be renamed.
    clickEntry(0);
    w.commands().editCard->trigger();
    ASSERT_TRUE(w.editor()->isEditable());

    messages::clearHistory();
    // The prompt is answered while trigger() runs, so the new name must be waiting before the
    // command starts.
    messages::setNextInput(QStringLiteral("伙伴"));
    w.commands().renameFolder->trigger();
    const QString renamed = store.cardsPath() + QStringLiteral("伙伴/");
    ASSERT_FALSE(QDir(old).exists());
    EXPECT_TRUE(w.editor()->isEditable()) << "the edit goes on";
    // The entries hold the folder's path in their references, so all of them must be rewritten; an
    // old path would lead to a folder that no longer exists.
    ASSERT_EQ(w.cardList().rowCount(), 2);
    for (const CardEntry& e : w.cardList().entries())
        EXPECT_EQ(e.ref.folder, renamed);
    EXPECT_EQ(w.editor()->folderPath(), renamed);
    ASSERT_TRUE(w.editor()->editorCardRef().has_value());
    EXPECT_EQ(w.editor()->editorCardRef()->folder, renamed);
    EXPECT_EQ(w.editor()->folderName(), QStringLiteral("伙伴"));

    w.editor()->pressOk();
    // The history was emptied before the rename, so one message means that neither the rename nor
    // the storing reported anything.
    EXPECT_EQ(messages::history().size(), 1) << "the name prompt only";
    EXPECT_FALSE(w.editor()->isEditable());
    // The edited card goes back under its own number and no third record appears. In the list its
    // entry is no longer the first: row 0 opens record 2 now, although record 1 still holds the
    // edited card.
    EXPECT_EQ(CardFolder(renamed).usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(cardName(store, renamed, 1), QStringLiteral("甲"));
    clickEntry(0);
    EXPECT_EQ(w.editor()->fieldText(Field::Name), QStringLiteral("乙"));
}

// A listed folder moved in the reorganisation dialog: its entries open their
// own cards from the new place. A folder gone behind the program's back opens
// nothing.
TEST_F(MainWindowTest, EntriesOfAMovedFolderOpenTheirOwnCards)
{
    const QString a = install.makeFolder(QStringLiteral("甲"));
    install.makeFolder(QStringLiteral("乙"));
    addCard(store, a, { QStringLiteral("张三") });
    MainWindow& w = start();
    click(node(QStringLiteral("甲")));
    // The command does not return while its dialog is open. The timer fires inside the dialog's
    // event loop, moves the folder there and closes the dialog, which lets trigger() come back.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<MoveCardsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        FolderModel* folders = d->tree()->folders();
        // Both folders are looked up by path in the dialog's own tree, since an index of the
        // window's tree belongs to another model. The folder to move is then passed by its node
        // number.
        const QModelIndex from = folders->index(a);
        const QModelIndex to = folders->index(store.cardsPath() + QStringLiteral("乙/"));
        EXPECT_TRUE(d->moveFolderNode(from.data(FolderModel::NodeNumberRole).toInt(), to));
        d->reject();
    });
    w.commands().reorganiseFolders->trigger();
    const QString moved = store.cardsPath() + QStringLiteral("乙/甲/");
    ASSERT_EQ(w.cardList().rowCount(), 1);
    EXPECT_EQ(w.cardList().entry(0).ref.folder, moved);
    // A reference that kept the old path would fail here, because the folder's files now lie under
    // the new parent.
    clickEntry(0);
    EXPECT_EQ(w.editor()->fieldText(Field::Name), QStringLiteral("张三"));
    ASSERT_TRUE(w.editor()->editorCardRef().has_value());
    EXPECT_EQ(w.editor()->editorCardRef()->folder, moved);

    // The table is brought to the front first, so the editor is hidden and the last check can tell
    // whether the click opened it.
    w.showCardTable();
    // The folder is removed directly on disk, so the list still shows an entry whose card is gone.
    ASSERT_TRUE(QDir(moved).removeRecursively());
    messages::clearHistory();
    clickEntry(0);
    EXPECT_TRUE(lastShownContains(QStringLiteral("系统找不到指定的路径。")));
    EXPECT_FALSE(w.editor()->isVisible());
}

TEST_F(MainWindowTest, TheLogoPanelAsksForAFolderFirstWhenThereIsNone)
{
    MainWindow& w = start();
    ASSERT_TRUE(w.logoPanel()->isVisible());
    // With the root alone the hint names the command that adds a folder. It must not suggest
    // adding a card, since there is no folder to put one in.
    EXPECT_TRUE(w.logoPanel()->hint().contains(QStringLiteral("添加-下一级的名片夹")));
    EXPECT_FALSE(w.logoPanel()->hint().contains(QStringLiteral("添加-新名片")));
    messages::setNextInput(QStringLiteral("同事"));
    w.commands().addFolderInside->trigger();
    click(node(QStringLiteral("同事")));
    // Once a folder exists and is shown empty, the hint turns to adding a card.
    EXPECT_TRUE(w.logoPanel()->hint().contains(QStringLiteral("添加-新名片")));
}

// The hint changed while the panel is hidden is laid out when it shows: the
// notice fits the hint it shows, as for a panel that showed it from the first.
TEST(LogoPanelTest, HintChangedWhileHiddenIsLaidOutWhenShown)
{
    // The model for the comparison: it has no folders from the start and is shown only once.
    LogoPanel fresh;
    fresh.setHasFolders(false);
    fresh.resize(700, 500);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));

    LogoPanel panel;
    panel.resize(700, 500);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Kept from the state with folders, to make sure below that the two hints really need
    // different rectangles.
    const QRect withFolders = panel.notice()->geometry();
    panel.hide();
    panel.setHasFolders(false);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(panel.notice()->geometry(), fresh.notice()->geometry());
    // If both hints gave the same rectangle, the comparison above would pass even without a new
    // layout.
    EXPECT_NE(panel.notice()->geometry(), withFolders);
}

TEST_F(MainWindowTest, TabGoesDownTheLeftPaneThenToTheTable)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("甲") });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));
    w.activateWindow();
    // Key presses are sent to the application's focus widget, and there is none unless the window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.tree()->setFocus();
    // The find box's button right after its box; the toolbar one stop, on its first button.
    const QStringList expected { QStringLiteral("BtnDown"), QStringLiteral("BtnUp"),
        QStringLiteral("TxtQuickFind"), QStringLiteral("BtnQuickFindAll"), QStringLiteral("LstName"),
        QStringLiteral("TbCards:新建"), QStringLiteral("LvAll") };
    for (const QString& name : expected) {
        // Each press starts from wherever the previous one led, so a single wrong stop shifts all
        // the later ones too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        auto* tool = qobject_cast<QToolButton*>(focus);
        // The buttons in the toolbar are told apart by their text, other widgets by their object
        // name. The prefix keeps a toolbar button from passing for another widget.
        EXPECT_EQ(tool && focus->parentWidget() == w.toolbar() ? QStringLiteral("TbCards:") + tool->text()
                                                               : focus->objectName(),
            name);
    }
    // Within the toolbar the arrows go from button to button.
    w.toolbar()->widgetForAction(w.toolbarButton(1))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), w.toolbar()->widgetForAction(w.toolbarButton(2)));
}

TEST_F(MainWindowTest, MenuKeyPopsUpTheMenusFromTheKeyboard)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("甲") });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));
    w.nameList()->setCurrentIndex(w.cardList().index(0));
    struct Case
    {
        QWidget* view;
        const char* menu;
    };
    const Case cases[] = { { w.nameList(), "MNuCards" }, { w.tree(), "MnuGroupMan" } };
    for (const Case& c : cases) {
        QMenu* m = menuNamed(w, QString::fromLatin1(c.menu));
        c.view->setFocus();
        // Sent to the view that has the focus, as a menu key would be, and not to the viewport as
        // in the mouse tests. No row position is involved.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(2, 2), c.view->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(c.view, &key);
        EXPECT_TRUE(m->isVisible()) << c.menu;
        m->hide();
    }
}

TEST_F(MainWindowTest, PlainClickOpensACardControlClickOpensNothing)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    for (const char16_t* n : { u"甲", u"乙", u"丙" })
        addCard(store, friends, { QString::fromUtf16(n) });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));

    // Two rows are selected without a click, so no card is open when the Control click adds the
    // third.
    selectEntries({ 0, 1 });
    clickEntry(2, Qt::ControlModifier);
    EXPECT_EQ(w.cardList().selectedRows(), (QList<int> { 0, 1, 2 }));
    EXPECT_FALSE(w.editor()->isVisible());
    // The hidden editor alone would not be enough: it must not have loaded a card unseen either.
    EXPECT_FALSE(w.editor()->editorCardRef().has_value());

    clickEntry(1);
    EXPECT_TRUE(w.editor()->isVisible());
    ASSERT_TRUE(w.editor()->editorCardRef().has_value());
    // The plain click was on row 1, which is record 2 in this folder.
    EXPECT_EQ(*w.editor()->editorCardRef(), (CardRef { friends, 2 }));
    EXPECT_EQ(w.editor()->fieldText(Field::Name), QStringLiteral("乙"));
}

TEST_F(MainWindowTest, ArrowKeysInTheNameListOpenEachCard)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    for (const char16_t* n : { u"甲", u"乙", u"丙" })
        addCard(store, friends, { QString::fromUtf16(n) });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));
    // Opens the first card by mouse, so the keys have a current row to start from.
    clickEntry(0);
    ASSERT_EQ(w.editor()->fieldText(Field::Name), QStringLiteral("甲"));

    w.nameList()->setFocus();
    QTest::keyClick(w.nameList(), Qt::Key_Down);
    EXPECT_EQ(w.editor()->fieldText(Field::Name), QStringLiteral("乙"));
    // End goes to the last row, which is record 3 here. The reference is compared, so the card's
    // number and folder are checked and not only its name.
    QTest::keyClick(w.nameList(), Qt::Key_End);
    EXPECT_EQ(*w.editor()->editorCardRef(), (CardRef { friends, 3 }));
}

TEST_F(MainWindowTest, DoubleClickOnATableRowOpensItsCard)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("甲") });
    addCard(store, friends, { QStringLiteral("乙") });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));
    QTreeView* table = w.cardTable();
    const QRect r = table->visualRect(w.tableModel().index(1, 0));
    // Plays a real double click: the first click reaches the row on its own and the double click
    // follows on the same spot.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(w.editor()->isVisible());
    EXPECT_EQ(w.editor()->fieldText(Field::Name), QStringLiteral("乙"));
}

TEST_F(MainWindowTest, EnterOnATableRowOpensItsCard)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("甲") });
    addCard(store, friends, { QStringLiteral("乙") });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));
    QTreeView* table = w.cardTable();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_FALSE(w.editor()->isVisible()) << "no row selected yet";
    // Only with a current row does Enter have a card to open; before this line it must leave the
    // table in front.
    table->setCurrentIndex(w.tableModel().index(1, 0));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_TRUE(w.editor()->isVisible());
    EXPECT_EQ(w.editor()->fieldText(Field::Name), QStringLiteral("乙"));
}

TEST_F(MainWindowTest, TableColumnsShowTheirHeadersAndNamesUncut)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("欧阳志强"), QStringLiteral("Ouyang Zhiqiang") });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));
    QHeaderView* header = w.cardTable()->header();
    const QFontMetrics fm(w.cardTable()->font());
    const int iconAndName
        = w.cardTable()->iconSize().width() + fm.horizontalAdvance(QStringLiteral("欧阳志强"));
    // The column must be wider than icon and text together, because there are margins around them.
    // An exact fit would already cut the name.
    EXPECT_GT(header->sectionSize(0), iconAndName);
    for (int c = 0; c < CardTableModel::ColumnCount; ++c) {
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "column " << c + 1;
        // The fixed widths are lower bounds for the first four columns only. For the others the
        // bound is 0, so just the header's size hint above counts.
        EXPECT_GE(header->sectionSize(c), c < 4 ? twips::toPixelsX(CardTableModel::widthTwips(c)) : 0);
    }
}

TEST_F(MainWindowTest, ThreeDraggedCardsMoveUnderTheLowestFreeNumbers)
{
    const QString from = install.makeFolder(QStringLiteral("来源"));
    const QString to = install.makeFolder(QStringLiteral("目标"));
    for (const char16_t* n : { u"一", u"二", u"三", u"四", u"五" })
        addCard(store, from, { QString::fromUtf16(n) });
    addCard(store, to, { QStringLiteral("甲") });
    addCard(store, to, { QStringLiteral("乙") });
    addCard(store, to, { QStringLiteral("丙") });
    CardFolder(to).free(2); // numbers 2, 4 and 5 are the free ones
    MainWindow& w = start();
    click(node(QStringLiteral("来源")));
    clickEntry(4); // the editor shows card 5, which moves away
    ASSERT_TRUE(w.editor()->editorCardRef().has_value());
    // Rows 0, 2 and 4 are the records 1, 3 and 5. They are selected in this order, and the move
    // goes through them from the last to the first.
    selectEntries({ 0, 2, 4 });

    QPersistentModelIndex target = node(QStringLiteral("目标"));
    // This exact text marks a drag of the selected cards. It does not list them: what moves is the
    // selection of the name list.
    dropText(w.tree(), w.tree()->visualRect(target).center(), QStringLiteral("cards:cards"));

    EXPECT_EQ(w.tree()->currentFolder(), target);
    QStringList left;
    for (const CardEntry& e : w.cardList().entries())
        left << e.text;
    // The drop makes the target the current folder, yet the list keeps showing the source, now
    // without the cards that left.
    EXPECT_EQ(left, (QStringList { QStringLiteral("二"), QStringLiteral("四") }));
    EXPECT_EQ(CardFolder(from).usedRecords(), (QList<int> { 2, 4 }));
    EXPECT_EQ(CardFolder(to).usedRecords(), (QList<int> { 1, 2, 3, 4, 5 }));
    // Last selected first: 五 takes 2, 三 takes 4, 一 takes 5.
    EXPECT_EQ(cardName(store, to, 2), QStringLiteral("五"));
    EXPECT_EQ(cardName(store, to, 4), QStringLiteral("三"));
    EXPECT_EQ(cardName(store, to, 5), QStringLiteral("一"));
    // The editor was showing record 5 of the source. That card has moved, so the reference must
    // go, or a later command would act on a number that is free now.
    EXPECT_FALSE(w.editor()->editorCardRef().has_value());
    EXPECT_EQ(w.statusText(1), QStringLiteral("5 个名片")); // the count is not refreshed by a drop
}

TEST_F(MainWindowTest, DropsOntoNothingOrOfOtherTextDoNothing)
{
    const QString from = install.makeFolder(QStringLiteral("来源"));
    install.makeFolder(QStringLiteral("目标"));
    addCard(store, from, { QStringLiteral("一") });
    MainWindow& w = start();
    click(node(QStringLiteral("来源")));
    selectEntries({ 0 });
    QTreeView* tree = w.tree();
    dropText(tree, QPoint(5, tree->viewport()->height() - 3), QStringLiteral("cards:cards"));
    // The text differs from the real one by a blank at its end, so a comparison that trimmed or
    // looked only at the beginning would wrongly move the card.
    dropText(tree, tree->visualRect(node(QStringLiteral("目标"))).center(), QStringLiteral("cards:cards "));
    EXPECT_EQ(CardFolder(from).usedRecords(), (QList<int> { 1 }));
    EXPECT_EQ(w.cardList().rowCount(), 1);
}

TEST_F(MainWindowTest, CommandsFollowTheFolderAndTheList)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("甲") });
    MainWindow& w = start();
    const MainCommands& c = w.commands();
    // The root: nothing beside it, no name to change, nothing to delete; an empty list.
    for (QAction* a :
        { c.addFolderBeside, c.renameFolder, c.deleteFolder, c.editCard, c.deleteCard, c.selectAll })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(c.addFolderInside->isEnabled());
    click(node(QStringLiteral("朋友")));
    for (QAction* a :
        { c.addFolderBeside, c.renameFolder, c.deleteFolder, c.editCard, c.selectAll, c.invertSelection })
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(c.deleteCard->isEnabled()) << "no entry selected";
    // Deleting needs a selected entry, not just a filled list, so the command is enabled only
    // after this click.
    clickEntry(0);
    EXPECT_TRUE(c.deleteCard->isEnabled());
}

TEST_F(MainWindowTest, AddFolderCommands)
{
    MainWindow& w = start();
    // F5 on the root has no level beside it.
    w.commands().addFolderBeside->trigger();
    // An empty history also means that no prompt for a name was shown.
    EXPECT_TRUE(messages::history().isEmpty());

    // The blanks around the name must be taken off: the folder on disk and the node in the tree
    // are both without them.
    messages::setNextInput(QStringLiteral("  同事 "));
    w.commands().addFolderInside->trigger();
    EXPECT_TRUE(QDir(install.cardsPath() + QStringLiteral("同事")).exists());
    ASSERT_EQ(childCount(w.tree()->rootFolder()), 1);
    QPersistentModelIndex colleagues = child(w.tree()->rootFolder(), 0);
    EXPECT_EQ(FolderModel::folderName(colleagues), QStringLiteral("同事"));
    EXPECT_EQ(FolderModel::folderFromIndex(colleagues), store.cardsPath() + QStringLiteral("同事/"));
    EXPECT_EQ(messages::history().last().text,
        QStringLiteral("输入要创建的书架的名称：\n\n名称不能包含 /\\*?\":<>|"));

    // The new folder goes beside the current one, so the root must end up with two children and
    // the current folder with none.
    w.tree()->setCurrentFolder(colleagues);
    messages::setNextInput(QStringLiteral("客户"));
    w.commands().addFolderBeside->trigger();
    ASSERT_EQ(childCount(w.tree()->rootFolder()), 2);
    EXPECT_EQ(FolderModel::folderName(child(w.tree()->rootFolder(), 1)), QStringLiteral("客户"));

    // A name that exists already: nothing shown, nothing added.
    messages::clearHistory();
    messages::setNextInput(QStringLiteral("客户"));
    w.commands().addFolderBeside->trigger();
    EXPECT_EQ(childCount(w.tree()->rootFolder()), 2);
    // The prompt itself is recorded in the history, so a size of 1 means that no message followed
    // it.
    EXPECT_EQ(messages::history().size(), 1); // the prompt only

    // A name the file system refuses shows why and adds nothing.
    messages::setNextInput(QStringLiteral("a:b"));
    w.commands().addFolderBeside->trigger();
    EXPECT_EQ(childCount(w.tree()->rootFolder()), 2);
    EXPECT_EQ(messages::history().last().text, QStringLiteral("文件名、目录名或卷标语法不正确。"));

    // An empty answer cancels.
    messages::setNextInput(QStringLiteral("   "));
    w.commands().addFolderInside->trigger();
    EXPECT_EQ(childCount(colleagues), 0);
}

TEST_F(MainWindowTest, AddingInsideAnUnreadFolderListsItOnce)
{
    install.makeFolder(QStringLiteral("同事/老同事"));
    MainWindow& w = start();
    QPersistentModelIndex colleagues = node(QStringLiteral("同事"));
    // The test needs a node whose subfolders have not been read yet. Only then can the new folder
    // come in twice: once from the command and once from the later read of the disk.
    ASSERT_FALSE(folders().isLoaded(colleagues));
    w.tree()->setCurrentFolder(colleagues);
    messages::setNextInput(QStringLiteral("新同事"));
    w.commands().addFolderInside->trigger();
    // Closing and opening the node makes the tree go through its expansion again, which must not
    // repeat a child.
    w.tree()->collapse(colleagues);
    w.tree()->expand(colleagues);
    QStringList names;
    for (int i = 0; i < childCount(colleagues); ++i)
        names << FolderModel::folderName(child(colleagues, i));
    // Sorting makes the comparison independent of the order of the nodes. QString sorts by code
    // unit, so 新 (65B0) comes before 老 (8001).
    names.sort();
    EXPECT_EQ(names, (QStringList { QStringLiteral("新同事"), QStringLiteral("老同事") }));
}

TEST_F(MainWindowTest, RenameKeepsTheCardsAndRereadsTheSubfolders)
{
    const QString old = install.makeFolder(QStringLiteral("同事"));
    install.makeFolder(QStringLiteral("同事/老同事"));
    addCard(store, old, { QStringLiteral("甲") });
    addCard(store, old, { QStringLiteral("乙") });
    MainWindow& w = start();
    // Kept across the rename: the same node must take the new name and path rather than be
    // replaced by another one.
    QPersistentModelIndex n = node(QStringLiteral("同事"));
    click(n);
    // Opening the node reads its subfolder, so the child's path is known before the rename and has
    // to be renewed by it.
    w.tree()->expand(n);

    // The root cannot be renamed.
    w.tree()->setCurrentFolder(w.tree()->rootFolder());
    w.commands().renameFolder->trigger();
    EXPECT_TRUE(messages::history().isEmpty());

    w.tree()->setCurrentFolder(n);
    messages::setNextInput(QStringLiteral("伙伴"));
    w.commands().renameFolder->trigger();
    const QString renamed = store.cardsPath() + QStringLiteral("伙伴/");
    EXPECT_EQ(FolderModel::folderName(n), QStringLiteral("伙伴"));
    EXPECT_EQ(FolderModel::folderFromIndex(n), renamed);
    EXPECT_FALSE(QDir(old).exists());
    // The cards keep their numbers, since the folder moves as a whole.
    EXPECT_EQ(CardFolder(renamed).usedRecords(), (QList<int> { 1, 2 }));
    ASSERT_EQ(childCount(n), 1);
    // The child's path must start with the new folder name; the old one would point to a folder
    // that is gone.
    EXPECT_EQ(FolderModel::folderFromIndex(child(n, 0)), renamed + QStringLiteral("老同事/"));
    ASSERT_EQ(w.cardList().rowCount(), 2);
    EXPECT_EQ(w.cardList().entry(0).ref.folder, renamed);

    // A refused name leaves the node as it was.
    messages::setNextInput(QStringLiteral("a|b"));
    // A refused name must change neither the node nor its path, so both still match the folder on
    // disk.
    w.commands().renameFolder->trigger();
    EXPECT_EQ(messages::history().last().text, QStringLiteral("文件名、目录名或卷标语法不正确。"));
    EXPECT_EQ(FolderModel::folderFromIndex(n), renamed);
}

TEST_F(MainWindowTest, DeleteAsksThenRemovesTheWholeFolder)
{
    // The card lies one level below the folder to be deleted, so the removal has to reach into
    // subfolders.
    const QString f = install.makeFolder(QStringLiteral("旧的/更旧"));
    addCard(store, f, { QStringLiteral("甲") });
    MainWindow& w = start();
    QPersistentModelIndex n = node(QStringLiteral("旧的"));
    w.tree()->setCurrentFolder(n);
    // The first answer refuses, and both the node and the folder must survive. Each answer is set
    // anew right before the command that asks for it.
    messages::setNextAnswer(QMessageBox::Cancel);
    w.commands().deleteFolder->trigger();
    EXPECT_TRUE(lastShownContains(QStringLiteral("你确定要删除这个名片夹吗?")));
    EXPECT_TRUE(node(QStringLiteral("旧的")).isValid());
    EXPECT_TRUE(QDir(f).exists());

    messages::setNextAnswer(QMessageBox::Ok);
    w.commands().deleteFolder->trigger();
    // The node is searched by name again, and an invalid index means that it has left the tree.
    EXPECT_FALSE(node(QStringLiteral("旧的")).isValid());
    EXPECT_FALSE(QDir(install.cardsPath() + QStringLiteral("旧的")).exists());
}

TEST_F(MainWindowTest, DeletingTheListedFolderListsTheFolderAboveIt)
{
    const QString f = install.makeFolder(QStringLiteral("旧的"));
    addCard(store, f, { QStringLiteral("甲") });
    // The root gets a card of its own, so listing it afterwards can be told from a list that was
    // merely emptied.
    addCard(store, store.cardsPath(), { QStringLiteral("根") });
    MainWindow& w = start();
    click(node(QStringLiteral("旧的")));
    ASSERT_EQ(w.cardList().rowCount(), 1);
    messages::setNextAnswer(QMessageBox::Ok);
    w.commands().deleteFolder->trigger();
    // No entry is left pointing into the deleted folder.
    EXPECT_EQ(w.tree()->currentFolder(), w.tree()->rootFolder());
    ASSERT_EQ(w.cardList().rowCount(), 1);
    EXPECT_EQ(w.cardList().entry(0).text, QStringLiteral("根"));
    EXPECT_EQ(w.editor()->folderPath(), store.cardsPath());
    EXPECT_EQ(w.statusText(1), QStringLiteral("1 个名片"));
}

TEST_F(MainWindowTest, ExpandAllOpensEveryLevelCollapseAllEmptiesTheLists)
{
    // Four levels deep, so opening only the top one or two would not bring the last folder into
    // the tree.
    install.makeFolder(QStringLiteral("一/二/三/四"));
    const QString b = install.makeFolder(QStringLiteral("乙"));
    addCard(store, b, { QStringLiteral("甲") });
    MainWindow& w = start();
    click(node(QStringLiteral("乙")));
    w.commands().expandAll->trigger();
    // node() finds only what has been read, so a valid index here already shows that the command
    // read every level above it.
    QPersistentModelIndex deepest = node(QStringLiteral("四"));
    ASSERT_TRUE(deepest.isValid());
    // Walks up from the deepest folder to the root; each folder on the way must be open.
    for (QModelIndex up = deepest.parent(); up.isValid(); up = up.parent())
        EXPECT_TRUE(w.tree()->isExpanded(up));
    w.commands().collapseAll->trigger();
    EXPECT_FALSE(w.tree()->isExpanded(w.tree()->rootFolder()));
    EXPECT_EQ(w.cardList().rowCount(), 0);
    EXPECT_EQ(w.tableModel().rowCount(), 0);
    EXPECT_EQ(w.statusText(1), QStringLiteral("0 个名片"));
    // The current folder stays the same even though its row is hidden and the lists are empty.
    EXPECT_EQ(w.tree()->currentFolder(), node(QStringLiteral("乙")));
}

TEST_F(MainWindowTest, AFolderThatVanishedBeforeExpandingIsReported)
{
    install.makeFolder(QStringLiteral("远方/更远"));
    MainWindow& w = start();
    QPersistentModelIndex far = node(QStringLiteral("远方"));
    ASSERT_TRUE(far.isValid());
    // The folder is removed after the tree has listed it and before its subfolders are read, so
    // the node exists while the disk no longer has it.
    ASSERT_TRUE(QDir(install.cardsPath() + QStringLiteral("远方")).removeRecursively());
    w.tree()->expand(far);
    ASSERT_FALSE(messages::history().isEmpty());
    const messages::Shown& shown = messages::history().last();
    EXPECT_EQ(shown.title, QStringLiteral("访问被拒绝"));
    // The message is checked in parts: the path at the start and the padding at the end are fixed,
    // and the system's reason between them is left open.
    EXPECT_TRUE(
        shown.text.startsWith(QStringLiteral("无法访问 ") + FolderModel::folderFromIndex(far) + u'\n'));
    EXPECT_TRUE(shown.text.endsWith(QStringLiteral("     ")));
    EXPECT_EQ(shown.icon, messages::Icon::Warning);
    // A folder that could not be read must stay closed, or it would look like one without
    // subfolders.
    EXPECT_FALSE(w.tree()->isExpanded(far));
    // The tree stays usable.
    click(w.tree()->rootFolder());
    EXPECT_EQ(w.statusText(1), QStringLiteral("0 个名片"));
}

TEST_F(MainWindowTest, MoveCardsToFolderCommandOpensTheDialogInCardMode)
{
    MainWindow& w = start();
    // Set by the timer's function. Without it the test would pass even if no dialog opened,
    // because the checks inside would not have run.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择要转到的名片夹"));
        EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("BtnOk"))->isVisible());
        // Closes the dialog without moving anything, which lets the command below return.
        dialog->reject();
    });
    w.commands().moveCards->trigger();
    EXPECT_TRUE(seen);
}

// Ctrl+Ins and Ctrl+U are also keys of a text box (copy, empty the line);
// the menu entries must still get them when an editor box has the focus.
TEST_F(MainWindowTest, MenuShortcutsWorkWhileAnEditorBoxHasTheFocus)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("甲") });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));
    clickEntry(0);
    // The editor's pages count from 1 here, and the name box belongs to the first.
    w.editor()->selectTab(1);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("TxtName"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    ASSERT_EQ(name->text(), QStringLiteral("甲"));

    // Viewing a card: Ctrl+Ins starts a new one.
    QTest::keyClick(name, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(w.editor()->isEditable());
    EXPECT_TRUE(name->text().isEmpty());

    // Typing into the new card: Ctrl+U opens the postal codes and the typed name stays.
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Li Lei"));
    QString opened;
    // Set before the key press, since the dialog it opens may keep keyClick from returning until
    // it is closed. If nothing modal is open the name stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    QTest::keyClick(name, Qt::Key_U, Qt::ControlModifier);
    // Gives the timer a chance to run even when the key press returned without an event loop of
    // its own.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringLiteral("FrmZip"));
    EXPECT_EQ(name->text(), QStringLiteral("Li Lei"));
}

} // namespace

// A screen reader names every control of the window, of each editor page and
// of the folder dialog; the program's own buttons among them are buttons.
TEST_F(MainWindowTest, EveryControlHasANameForAScreenReader)
{
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    addCard(store, friends, { QStringLiteral("甲") });
    MainWindow& w = start();
    click(node(QStringLiteral("朋友")));
    // Counts the controls looked at. A search that found no control would also report none without
    // a name, so the end of the test asks for more than 40.
    int controls = 0;
    EXPECT_EQ(unnamedControls(&w, &controls).join(u", ").toStdString(), "");
    for (const char* view : { "TVCards", "LstName", "LvAll" })
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w.findChild<QWidget*>(QString::fromLatin1(view)))
                         ->text(QAccessible::Name)
                         .isEmpty())
            << view;

    // Opens a card, so the editor and its pages are on screen for the checks that follow.
    clickEntry(0);
    for (int page = 1; page <= 7; ++page) {
        SCOPED_TRACE(page);
        // A page is built when it is first shown, so each one has to be selected before its
        // controls can be checked.
        w.editor()->selectTab(page);
        EXPECT_EQ(unnamedControls(w.editor(), &controls).join(u", ").toStdString(), "");
    }
    for (Button* b : w.findChildren<Button*>()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        // The program's buttons are its own widget class, so their role has to be supplied; a
        // screen reader would not announce them as buttons otherwise.
        EXPECT_EQ(a->role(), QAccessible::Button) << b->objectName().toStdString();
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << b->objectName().toStdString();
        // A one-sign caption (▲, 拨, ↑) says what it does in its description.
        if (a->text(QAccessible::Name).size() == 1) {
            EXPECT_FALSE(a->text(QAccessible::Description).isEmpty()) << b->objectName().toStdString();
        }
    }

    MoveCardsDialog dialog(store, w.cardList(), &w);
    // Shown without a modal loop, so the checks can go on in the test itself.
    dialog.show();
    EXPECT_EQ(unnamedControls(&dialog, &controls).join(u", ").toStdString(), "");
    EXPECT_GT(controls, 40);
}
