#include "shell/ui/mainwindow.h"

#include "contact/ui/contactmenu.h"
#include "controls/ui/button.h"
#include "controls/ui/toolbarhost.h"
#include "editor/ui/cardeditor.h"
#include "maintenance/filecopy.h"
#include "maintenance/ui/backupcommands.h"
#include "output/ui/outputcommands.h"
#include "output/ui/printservice.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowhelpers.h"
#include "prefs/settingkeys.h"
#include "prefs/settings.h"
#include "prefs/siteaddresses.h"
#include "prefs/ui/aboutdialog.h"
#include "prefs/ui/helpcommands.h"
#include "prefs/ui/pageprefsdialog.h"
#include "prefs/ui/passworddialogs.h"
#include "search/ui/searchwindows.h"
#include "shell/commandline.h"
#include "shell/ui/cardlistcommands.h"
#include "shell/ui/cardviews.h"
#include "shell/ui/foldertreeview.h"
#include "shell/ui/logobox.h"
#include "shell/ui/logopanel.h"
#include "shell/ui/quickfindbox.h"
#include "shell/ui/shellicons.h"
#include "shell/ui/startuphooks.h"
#include "store/cardfolders.h"
#include "store/cardstore.h"
#include "store/oldlayout.h"
#include "sync/ui/syncdialog.h"
#include "vcard/ui/vcardcommands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <QTreeView>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

namespace velmora {

namespace {
constexpr int ColumnSampleRows = 50;
// Twips are 1/1440 inch, so at 96 dots per inch these minimums come to 621 by 404 pixels. They
// include the window frame.
constexpr int MinimumOuterWidthTwips = 9315;
constexpr int MinimumOuterHeightTwips = 6060;

// Tells its owner when the watched widget changed size.
class ResizeWatcher final : public QObject
{
public:
    // The watched widget becomes the parent, so the watcher lives exactly as long as the widget
    // and callers can drop the pointer that new returns.
    ResizeWatcher(QWidget* watched, std::function<void()> resized)
        : QObject(watched)
        , m_resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        // The event goes on to the widget, which still handles its own resize.
        return false;
    }

private:
    std::function<void()> m_resized;
};

// Runs its task once, after the window system first shows the watched
// window (the window's first paint comes before it), then goes.
class FirstExposeWatcher final : public QObject
{
public:
    // Takes the QWindow rather than the widget, because expose events are delivered to the native
    // window object. That window owns the watcher until the task has run.
    FirstExposeWatcher(QWindow* watched, std::function<void()> task)
        : QObject(watched)
        , m_task(std::move(task))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An expose event also arrives when a window becomes hidden or covered, hence the
        // isExposed test. The static_cast holds because the filter is installed on a QWindow and
        // nothing else.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // Taking the filter off first keeps a second expose event from queuing the task again
            // before the timer fires.
            watched->removeEventFilter(this);
            // The zero timer lets the current expose event, and the paint it causes, finish before
            // a slow task starts. With this as the context, the timer is dropped if the window is
            // destroyed in the meantime.
            QTimer::singleShot(0, this, [this] {
                m_task();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_task;
};

// The text boxes would take Ctrl+Ins, Ctrl+U and Ctrl+A for themselves (Ctrl+U empties the
// box); in the main window the menu entries' shortcuts come first, whichever box has the focus.
class MenuShortcutsFirst final : public QObject
{
public:
    // The filter is installed on the application but owned by the window, so it disappears
    // together with the window whose actions it searches.
    explicit MenuShortcutsFirst(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ShortcutOverride to the focus widget before it looks up shortcuts. A widget
        // that accepts it gets the key as ordinary input, and the shortcut does not fire.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* w = qobject_cast<QWidget*>(watched);
        // An application filter sees the events of objects that are not widgets and of other
        // windows too. Comparing window() leaves the text boxes in dialogs with their usual keys.
        if (!w || w->window() != m_window || !isMenuShortcut(static_cast<QKeyEvent*>(event)))
            return false;
        // Both steps are needed: returning true keeps the event from the text box, and leaving it
        // ignored tells Qt that nobody claimed the key, so the shortcut lookup goes ahead.
        event->ignore();
        return true;
    }

private:
    // Compares the pressed key and its modifiers with the main shortcut of each action below the
    // window. A disabled action does not count, so its key falls back to the text box: if the
    // entry on Ctrl+A is disabled, Ctrl+A selects the box's text again.
    bool isMenuShortcut(const QKeyEvent* key) const
    {
        const QKeySequence pressed(key->keyCombination());
        const QList<QAction*> actions = m_window->findChildren<QAction*>();
        for (const QAction* a : actions)
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed)
                return true;
        return false;
    }
    QWidget* m_window;
};
} // namespace

MainWindow::MainWindow(CardStore& store, Settings& settings, QWidget* parent)
    : QMainWindow(parent)
    , m_store(store)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Velmora -维墨拉          "));
    setWindowIcon(shellIcon(QStringLiteral("app")));
    // The outer size's minimum; the frame is taken off once it is known (fitToFrame).
    setMinimumSize(minimumOuterSize());
    createViews();
    createMenus();
    connectCommands();
    // A comfortable first size that still fits a small screen.
    QSize first(960, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        first = first.boundedTo(screen->availableSize() * 9 / 10);
    resize(first.expandedTo(minimumSize()));
    qApp->installEventFilter(new MenuShortcutsFirst(this));
}

MainWindow::~MainWindow() = default;

void MainWindow::createViews()
{
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    new ResizeWatcher(m_client, [this] {
        if (m_started)
            layoutWindow();
    });

    m_folderTree = new FolderTreeView(m_client);

    m_splitBar = new QFrame(m_client);
    m_splitBar->setAutoFillBackground(true);
    m_splitBar->setBackgroundRole(QPalette::Button);
    m_barUpButton = new Button(QStringLiteral("↑"), Button::Style::Small, m_splitBar);
    m_barDownButton = new Button(QStringLiteral("↓"), Button::Style::Small, m_splitBar);
    for (Button* b : { m_barUpButton, m_barDownButton }) {
        b->setFixedSize(18, 14);
        b->setCursor(Qt::ArrowCursor);
    }
    m_barUpButton->setToolTip(QStringLiteral("名片列表放到最上面"));
    m_barDownButton->setToolTip(QStringLiteral("名片夹放到最下面"));
    m_splitBar->resize(190, m_barUpButton->height());

    m_nameList = new CardNameList(m_client);
    m_nameList->setModel(&m_cardList);
    QItemSelectionModel* own = m_nameList->selectionModel();
    m_nameList->setSelectionModel(m_cardList.selection());
    delete own;
    m_cardList.setSexIcons(shellIcon(QStringLiteral("man")), shellIcon(QStringLiteral("woman")));

    m_quickFind = new QuickFindBox(
        m_store, m_cardList, [this] { return selectedFolderPath(); }, m_client);
    // The box covers the tree when the bar is at the top: its edges are painted too.
    m_quickFind->setAutoFillBackground(true);
    connect(m_quickFind, &QuickFindBox::listReplaced, this, [this] {
        // The table shows the cards the list shows, as the count says.
        showRows(QString(), m_quickFind->foundRows());
        showTableOrLogo();
        updateCount();
    });
    connect(m_quickFind, &QuickFindBox::listRequested, this, [this] {
        if (m_cardList.rowCount() == 0)
            return;
        m_nameList->setFocus(Qt::TabFocusReason);
        m_cardList.selection()->setCurrentIndex(m_cardList.index(0), QItemSelectionModel::ClearAndSelect);
    });
    connect(m_quickFind, &QuickFindBox::firstCardRequested, this, [this] {
        if (m_cardList.rowCount() == 0)
            return;
        m_cardList.selection()->setCurrentIndex(m_cardList.index(0), QItemSelectionModel::ClearAndSelect);
        openFromList(0);
    });
    connect(m_quickFind, &QuickFindBox::cleared, this, [this] {
        listFolderCards(selectedFolderPath());
        showTableOrLogo();
        updateCount();
    });
    // Ctrl+F reaches the box from anywhere in the window; the entry is in no menu.
    m_commands.quickFind = new QAction(QStringLiteral("查找名片"), this);
    m_commands.quickFind->setObjectName(QStringLiteral("ActQuickFind"));
    m_commands.quickFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(m_commands.quickFind);
    connect(m_commands.quickFind, &QAction::triggered, m_quickFind, &QuickFindBox::focusBox);

    createToolbar();
    m_logoBox = new LogoBox(m_client);
    m_logoBox->setToolTip(site::homePage());

    m_cardTable = new CardTableView(m_client);
    m_cardTable->setModel(&m_tableModel);
    m_cardTable->setToolTip(QStringLiteral("双击看详细内容"));
    // Column widths measure the rows on screen and a few more, not the whole
    // folder: measuring every row took a third of a large folder's listing.
    m_cardTable->header()->setResizeContentsPrecision(ColumnSampleRows);
    m_cardTable->header()->setDefaultSectionSize(90);
    m_tableModel.setSexIcons(shellIcon(QStringLiteral("man")), shellIcon(QStringLiteral("woman")));

    m_logoPanel = new LogoPanel(m_client);
    m_logoPanel->hide();

    m_editor = new CardEditor(*this, m_client);

    // Tab goes down the left pane, the bar's buttons and the find box left to
    // right, then right: the toolbar (one stop), the table.
    setTabOrder(m_folderTree, m_barDownButton);
    setTabOrder(m_barDownButton, m_barUpButton);
    setTabOrder(m_barUpButton, m_quickFind->edit());
    setTabOrder(m_quickFind->edit(), m_quickFind->allFoldersButton());
    setTabOrder(m_quickFind->allFoldersButton(), m_nameList);
    QWidget* last = m_nameList;
    for (QAction* a : m_toolbar->actions())
        if (auto* b = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(a))) {
            setTabOrder(last, b);
            last = b;
        }
    setTabOrder(last, m_cardTable);

    QStatusBar* status = statusBar();
    m_countPanel = new QLabel(status);
    m_hintPanel = new QLabel(status);
    for (QLabel* panel : { m_countPanel, m_hintPanel }) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    status->addWidget(m_countPanel);
    status->addWidget(m_hintPanel, 1);

    // The names tests and other windows know the controls by.
    const std::pair<QObject*, const char*> handles[] = {
        { this, "FrmMain" },
        { m_client, "Client" },
        { m_folderTree, "TVCards" },
        { m_splitBar, "Picsplit" },
        { m_barUpButton, "BtnUp" },
        { m_barDownButton, "BtnDown" },
        { m_nameList, "LstName" },
        { m_cardTable, "LvAll" },
        { m_editor, "CardEditor" },
        { status, "StatusBar" },
        { m_countPanel, "StatusPanel1" },
        { m_hintPanel, "StatusPanel2" },
        { m_toolbarHost, "Hand" },
        { m_toolbarFrame, "Frame" },
        { m_toolbar, "TbCards" },
    };
    for (const auto& [object, name] : handles)
        object->setObjectName(QString::fromLatin1(name));
    // What a screen reader calls the views.
    m_folderTree->setAccessibleName(QStringLiteral("名片夹"));
    m_nameList->setAccessibleName(QStringLiteral("名片列表"));
    m_cardTable->setAccessibleName(QStringLiteral("名片表"));
    m_toolbar->setAccessibleName(QStringLiteral("工具栏"));
    m_quickFind->edit()->setAccessibleName(QStringLiteral("查找名片"));
}

void MainWindow::connectCommands()
{
    const MainCommands& c = m_commands;
    auto on = [this](QAction* a, auto slot) { onCommand(a, slot); };
    on(c.exit, [this] { close(); });
    on(c.newCard, [this] { m_editor->newCard(); });
    on(c.editCard, [this] { m_editor->editCard(); });
    on(c.deleteCard, [this] { m_editor->deleteSelectedCard(); });
    on(c.moveCards, [this] { moveCardsToFolder(); });
    on(c.addFolderBeside, [this] { addFolder(false); });
    on(c.addFolderInside, [this] { addFolder(true); });
    on(c.renameFolder, [this] { renameSelectedFolder(); });
    on(c.reorganiseFolders, [this] { reorganiseFolders(); });
    on(c.deleteFolder, [this] { deleteSelectedFolder(); });
    on(c.collapseAll, [this] { expandAllFolders(false); });
    on(c.expandAll, [this] { expandAllFolders(true); });
    on(c.copyNames, [this] { copySelectedName(m_cardList); });
    on(c.copyEmails, [this] { copySelectedEmail(m_cardList); });
    on(c.invertSelection, [this] { invertCardSelection(m_cardList); });
    on(c.selectAll, [this] { selectAllCards(m_cardList); });
    m_contact = new ContactMenu(c.contactMenu, this, [this] { return m_editor->contactCard(); });
    on(c.findCards, [this] { findCards(); });
    on(c.zipCodes, [this] { showZipDialog(this, m_store.appPath()); });
    on(c.birthdays, [this] { showBirthdayDialog(this, m_store, m_contact, today()); });
    // Output of a list whose cards changed on disk reads the list again.
    const ListChanged reread = [this] { listFolderCards(selectedFolderPath()); };
    on(c.exportAll, [this] { showExportDialog(this, m_store, m_cardList, CardSet::All); });
    on(c.exportSelected,
        [this, reread] { showExportDialog(this, m_store, m_cardList, CardSet::Selected, reread); });
    on(c.exportList, [this, reread] { showExportDialog(this, m_store, m_cardList, CardSet::List, reread); });
    auto refs = [this](bool selectedOnly) {
        QList<CardRef> out;
        if (selectedOnly)
            for (int row : m_cardList.selectedRows())
                out << m_cardList.entry(row).ref;
        else
            for (const CardEntry& e : m_cardList.entries())
                out << e.ref;
        return out;
    };
    on(c.vcardExportSelected, [this, refs] { exportVcards(this, m_store, refs(true)); });
    on(c.vcardExportList, [this, refs] { exportVcards(this, m_store, refs(false)); });
    on(c.syncFolder, [this] {
        SyncDialog dialog(m_store, selectedFolderPath(), selectedFolderName(), this);
        dialog.exec();
        if (dialog.changedCards() && !m_quickFind->isSearching())
            listFolderCards(selectedFolderPath());
        updateCount();
    });
    on(c.vcardImport, [this] {
        importVcards(this, m_store, selectedFolderPath(), selectedFolderName());
        if (!m_quickFind->isSearching())
            listFolderCards(selectedFolderPath());
        updateCount();
    });
    on(c.printSelected,
        [this, reread] { printCardSet(this, m_store, m_cardList, CardSet::Selected, reread); });
    on(c.printAll, [this] { printCardSet(this, m_store, m_cardList, CardSet::All); });
    on(c.printList, [this, reread] { printCardSet(this, m_store, m_cardList, CardSet::List, reread); });
    on(c.printLabels, [this, reread] { printLabels(this, m_store, m_cardList, reread); });
    on(c.printPreview, [this, reread] { showPrintPreview(this, m_store, m_cardList, reread, &m_settings); });
    on(c.backupAll, [this] { backupAllCards(this, m_store); });
    on(c.restoreBackup, [this] { restoreAllCards(this, m_store, [this] { rebuildTree(); }); });
    on(c.importOldCards, [this] { importOldCards(this, m_store); });
    on(c.website, [] { openSiteAddress(site::homePage()); });
    on(c.mailAuthor, [] { openSiteAddress(QStringLiteral("mailto:") + site::mailAddress()); });
    on(c.pageSettings, [this] { showPagePrefs(this, m_settings); });
    on(c.setPassword, [this] { showPasswordDialog(this, m_settings); });
    on(c.manual, [this] { openManual(m_store.shippedPath(), this); });
    on(c.tipsAtStart, [this] { toggleTipsEntry(m_commands.tipsAtStart, m_settings); });
    on(c.about, [this] { showAboutBox(this); });

    connect(m_folderTree, &FolderTreeView::nodeClicked, this, &MainWindow::showFolder);
    connect(m_folderTree, &FolderTreeView::nodeRightPressed, this, [this](const QModelIndex& folder) {
        // While a card is typed or edited, the right button only points the
        // menu at the folder: the edit, its folder and the lists stay as they are.
        if (!m_editor->isEditable())
            showFolder(folder);
    });
    connect(m_folderTree, &FolderTreeView::mouseMoved, this, [this] { m_hintPanel->clear(); });
    connect(m_folderTree, &FolderTreeView::contextMenuAt, this,
        [this](const QPoint& at) { m_commands.folderMenu->popup(at); });
    connect(m_folderTree, &FolderTreeView::textDropped, this,
        [this](const QModelIndex& target, const QString& text) {
            if (text == u"cards:cards")
                moveSelectedCardsTo(FolderModel::folderFromIndex(target));
        });
    connect(m_folderTree->folders(), &FolderModel::folderMoved, this, &MainWindow::followFolderMove);
    connect(m_nameList, &QListView::clicked, this, [this](const QModelIndex& i) { openFromList(i.row()); });
    connect(m_nameList, &CardNameList::openRequested, this, &MainWindow::openFromList);
    connect(m_nameList, &CardNameList::menuRequested, this,
        [this](const QPoint& at) { m_commands.cardsMenu->popup(at); });
    connect(m_nameList, &CardNameList::hovered, this, &MainWindow::updateCount);
    connect(m_cardTable, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if (m_cardTable->selectionModel()->hasSelection())
            openFromTable(i.row());
    });
    connect(m_cardTable, &CardTableView::openRequested, this, &MainWindow::openFromTable);
    connect(m_editor, &CardEditor::cardStored, this, &MainWindow::updateCount);
    connect(this, &MainWindow::cardsMoved, this, [this](const QList<CardRef>& cards) {
        for (const CardRef& ref : cards)
            m_editor->forgetCardIfFreed(ref);
    });
    connect(m_barUpButton, &Button::click, this, &MainWindow::moveBarToTop);
    connect(m_barDownButton, &Button::click, this, &MainWindow::moveBarToBottom);
    connect(&m_splitter, &SplitterBar::dropped, this, &MainWindow::finishBarDrag);
    connect(m_logoBox, &LogoBox::clicked, this, [] { openSiteAddress(site::homePage()); });

    // The state the commands depend on.
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &MainWindow::updateActions);
    connect(m_folderTree->folders(), &QAbstractItemModel::rowsInserted, this, &MainWindow::updateActions);
    connect(m_folderTree->folders(), &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateActions);
    connect(&m_cardList, &QAbstractItemModel::modelReset, this, &MainWindow::updateActions);
    connect(&m_cardList, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateActions);
    connect(&m_cardList, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateActions);
    connect(m_cardList.selection(), &QItemSelectionModel::selectionChanged, this, &MainWindow::updateActions);
    connect(m_cardList.selection(), &QItemSelectionModel::currentChanged, this, &MainWindow::updateActions);
    updateActions();
}

void MainWindow::showCommandError(const FileError& error)
{
    messages::show(this, messages::Icon::None, error.description());
}

void MainWindow::updateActions()
{
    const MainCommands& c = m_commands;
    const QModelIndex folder = selectedFolder();
    const bool belowRoot = folder.isValid() && !FolderModel::isRoot(folder);
    for (QAction* a : { c.addFolderBeside, c.renameFolder, c.deleteFolder })
        a->setEnabled(belowRoot);
    c.addFolderInside->setEnabled(folder.isValid());

    m_logoPanel->setHasFolders(hasFoldersBesidesRoot());

    const bool listed = m_cardList.rowCount() > 0;
    for (QAction* a : { c.editCard, c.selectAll, c.invertSelection, c.vcardExportList })
        a->setEnabled(listed);
    c.vcardExportSelected->setEnabled(listed && !m_cardList.selectedRows().isEmpty());
    c.vcardImport->setEnabled(folder.isValid());
    c.syncFolder->setEnabled(folder.isValid());
    c.deleteCard->setEnabled(listed && m_cardList.currentSelectedRow() >= 0);

    // The preview and its PDF need no printer. The direct print commands wait
    // until the printers answered (askForPrinters); without a printer they say so.
    c.printPreview->setEnabled(true);
    for (QAction* a : { c.printList, c.printAll, c.printSelected, c.printLabels }) {
        a->setEnabled(m_printersKnown);
        a->setStatusTip(m_printersKnown && !m_hasPrinter ? QStringLiteral("没有安装打印机。") : QString());
    }
}

void MainWindow::askForPrinters()
{
    // Asking loads the print system and may wait for the print server, so it
    // runs once the window is on screen.
    m_hasPrinter = !printService().printers().isEmpty();
    m_printersKnown = true;
    updateActions();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // After the window is mapped its frame is known.
    QTimer::singleShot(0, this, [this] {
        if (!m_framed)
            fitToFrame();
    });
    // The printers once the window is on screen, so their query never holds up
    // the first picture the user sees.
    if (!m_printersKnown && !m_printersAsked) {
        m_printersAsked = true;
        // The find box prepares itself first: a query of the print server may wait.
        const auto whenIdle = [this] {
            m_quickFind->prepare();
            if (!m_printersKnown)
                askForPrinters();
        };
        if (QWindow* handle = windowHandle())
            new FirstExposeWatcher(handle, whenIdle);
        else
            QTimer::singleShot(0, this, whenIdle);
    }
}

void MainWindow::fitToFrame()
{
    m_framed = true;
    // The minimum size is the outer window's: the frame the window system
    // draws comes off the widget's own minimum.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    setMinimumSize(clientSizeFor(minimumOuterSize(), frame));
}

QSize MainWindow::minimumOuterSize() const
{
    // Never more than the screen offers: a large scale on a small screen would
    // otherwise push the status bar off it.
    const QSize wanted(twips::toPixelsX(MinimumOuterWidthTwips), twips::toPixelsY(MinimumOuterHeightTwips));
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    return on ? wanted.boundedTo(on->availableSize()) : wanted;
}

void MainWindow::findCards()
{
    // Clearing also points the folder box at the tree's folder, the scope of "在当前组中查找".
    m_editor->clearEditor();
    // The dialog is limited to the editor's folder path, which is why the editor is cleared before
    // the call. The count is refreshed only when the dialog returns true.
    if (showSearchDialog(this, m_store, m_cardList, m_editor->folderPath(), today()))
        updateCount();
}

void MainWindow::setToday(const QDate& day)
{
    m_today = day;
    // Passes today() rather than day, so that an invalid date, which removes the fixed day, gives
    // the table the current date.
    m_tableModel.setToday(today());
}

// Panels are counted from 1; any other number gives an empty string.
QString MainWindow::statusText(int panel) const
{
    return panel == 1 ? m_countPanel->text() : panel == 2 ? m_hintPanel->text() : QString();
}

bool MainWindow::startUp(const QStringList& arguments)
{
    // 1 to 9: menus, logo, printers, the card store and the password.
    m_commands.tipsAtStart->setChecked(prefs::tipsMenuChecked(m_settings));
    m_logoBox->loadStrip(m_store.programFile(QStringLiteral("logo.gif")));
    m_commands.detailsMenu->menuAction()->setVisible(false);
    // The editor's details list selects whole rows itself, when its page is built.
    setFullRowSelect(m_cardTable);
    // The printers are asked for after the window shows (showEvent); the
    // print entries wait disabled until then.
    // What a killed backup or restore left is finished or rolled back first.
    repairInterruptedCopy(m_store.cardsPath());
    repairInterruptedCopy(m_store.photosPath());
    if (const QStringList notices = convertOldCardFiles(m_store.cardsPath()); !notices.isEmpty())
        messages::information(this, notices.join(u'\n'));
    // Cards of an older installation may stand open to every local user.
    m_store.makeCardsPrivate();
    if (!prefs::write(m_settings, prefs::ProgramPath, m_store.appPath()))
        (void)std::fputs(qUtf8Printable(m_settings.writeFailure() + u'\n'), stderr);
    if (!checkStartupPassword(this, m_settings))
        return false;
    setUpInputMethods(m_commands.inputMethodMenu, m_editor, m_settings);

    // 10 to 13: the editor, the window's place, the first layout, the tree.
    m_editor->setEditable(false);
    centerOnScreen(this);
    if (layout())
        layout()->activate();
    placeInitially();
    m_folderTree->resetRoot(m_store.cardsPath());

    // 14 to 19 stand alone: a failure of one does not stop the start.
    try {
        m_editor->showPhoto(m_store.defaultPhoto(true));
    } catch (const FileError&) {
        // Without its default photo the editor shows an empty photo box; the
        // photo is a look, nothing to trouble the user with at the start.
    }
    m_folderTree->setCurrentFolder(m_folderTree->rootFolder());
    showFolder(m_folderTree->rootFolder());
    setUpSplitter();
    m_folderTree->setFocus();
    m_editor->selectTab(prefs::readInt(m_settings, prefs::EditorPageAtStart, 6));
    m_started = true;
    layoutWindow();
    if (isNewCardCommandLine(arguments))
        m_commands.newCard->trigger();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    inputMethodOff();
    // Every other window of the program closes with this one; nothing is asked.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
    event->accept();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Maximising and restoring need a new layout. A minimised window is skipped, since it has no
    // useful size to lay out in.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() && m_started)
        layoutWindow();
}

} // namespace velmora
