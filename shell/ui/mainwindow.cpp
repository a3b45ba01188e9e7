#include "shell/ui/mainwindow.h"

#include "controls/ui/button.h"
#include "contact/ui/contactmenu.h"
#include "controls/ui/hand.h"
#include "editor/ui/cardeditor.h"
#include "maintenance/ui/backupcommands.h"
#include "prefs/ui/aboutdialog.h"
#include "prefs/ui/helpcommands.h"
#include "prefs/ui/pageprefsdialog.h"
#include "prefs/ui/passworddialogs.h"
#include "output/ui/outputcommands.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "prefs/settings.h"
#include "search/ui/searchwindows.h"
#include "shell/ui/application.h"
#include "platform/ui/centerfrm.h"
#include "platform/ui/messages.h"
#include "shell/ui/foldertree.h"
#include "shell/ui/logobox.h"
#include "shell/ui/logopanel.h"
#include "shell/ui/shellicons.h"
#include "shell/ui/siteaddresses.h"
#include "shell/ui/startuphooks.h"
#include "store/cardfolders.h"
#include "store/cardstore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QTreeView>

namespace velmora {

namespace {
// The text boxes would take Ctrl+Ins, Ctrl+U and Ctrl+A for themselves (Ctrl+U empties the
// box); in the main window the menu entries' shortcuts come first, whichever box has the focus.
class MenuShortcutsFirst final : public QObject
{
public:
    explicit MenuShortcutsFirst(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != m_window || !isMenuShortcut(static_cast<QKeyEvent*>(event)))
            return false;
        event->ignore();
        return true;
    }

private:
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
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Velmora -维墨拉          "));
    setWindowIcon(shellIcon(QStringLiteral("app")));
    setMinimumSize(twips::toPixelsX(9315), twips::toPixelsY(6060));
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
    m_client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    m_tree = new FolderTree(m_client);
    m_tree->setObjectName(QStringLiteral("TVCards"));

    m_bar = new QFrame(m_client);
    m_bar->setObjectName(QStringLiteral("Picsplit"));
    m_bar->setAutoFillBackground(true);
    m_bar->setBackgroundRole(QPalette::Button);
    m_bar->installEventFilter(this);
    m_btnUp = new Button(QStringLiteral("↑"), Button::Style::Small, m_bar);
    m_btnUp->setObjectName(QStringLiteral("BtnUp"));
    m_btnDown = new Button(QStringLiteral("↓"), Button::Style::Small, m_bar);
    m_btnDown->setObjectName(QStringLiteral("BtnDown"));
    for (Button* b : {m_btnUp, m_btnDown}) {
        b->setFixedSize(18, 14);
        b->setCursor(Qt::ArrowCursor);
    }
    m_btnUp->setToolTip(QStringLiteral("名片列表放到最上面"));
    m_btnDown->setToolTip(QStringLiteral("名片夹放到最下面"));
    m_bar->resize(190, m_btnUp->height());

    m_lstName = new QListView(m_client);
    m_lstName->setObjectName(QStringLiteral("LstName"));
    m_lstName->setModel(&m_cardList);
    QItemSelectionModel* own = m_lstName->selectionModel();
    m_lstName->setSelectionModel(m_cardList.selection());
    delete own;
    m_lstName->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstName->setDragEnabled(true);
    m_lstName->setDragDropMode(QAbstractItemView::DragOnly);
    m_lstName->setDefaultDropAction(Qt::CopyAction);
    m_lstName->setUniformItemSizes(true);
    m_lstName->setIconSize(QSize(16, 16));
    // Right-button menus come on release (eventFilter); the menu key's here too.
    m_lstName->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_lstName->setMouseTracking(true);
    m_lstName->viewport()->installEventFilter(this);
    m_lstName->installEventFilter(this);
    m_cardList.setSexIcons(shellIcon(QStringLiteral("man")), shellIcon(QStringLiteral("woman")));

    createToolbar();
    m_logo = new LogoBox(m_client);
    m_logo->setToolTip(site::homePage());

    m_lvAll = new QTreeView(m_client);
    m_lvAll->setObjectName(QStringLiteral("LvAll"));
    m_lvAll->setModel(&m_table);
    m_lvAll->setRootIsDecorated(false);
    m_lvAll->setUniformRowHeights(true);
    m_lvAll->setAllColumnsShowFocus(true);
    m_lvAll->setItemsExpandable(false);
    m_lvAll->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvAll->setToolTip(QStringLiteral("双击看详细内容"));
    m_lvAll->installEventFilter(this);
    m_lvAll->header()->setStretchLastSection(false);
    m_lvAll->header()->setDefaultSectionSize(90);
    m_table.setSexIcons(shellIcon(QStringLiteral("man")), shellIcon(QStringLiteral("woman")));

    m_logoPanel = new LogoPanel(m_client);
    m_logoPanel->hide();

    m_editor = new CardEditor(*this, m_client);
    m_editor->setObjectName(QStringLiteral("CardEditor"));

    // Tab goes down the left pane, the bar's buttons left to right, then right.
    setTabOrder(m_tree, m_btnDown);
    setTabOrder(m_btnDown, m_btnUp);
    setTabOrder(m_btnUp, m_lstName);
    setTabOrder(m_lstName, m_lvAll);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    m_panel1 = new QLabel(status);
    m_panel1->setObjectName(QStringLiteral("StatusPanel1"));
    m_panel2 = new QLabel(status);
    m_panel2->setObjectName(QStringLiteral("StatusPanel2"));
    for (QLabel* panel : {m_panel1, m_panel2}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    status->addWidget(m_panel1);
    status->addWidget(m_panel2, 1);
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
    on(c.copyNames, [this] { m_editor->copySelectedName(); });
    on(c.copyEmails, [this] { m_editor->copySelectedEmail(); });
    on(c.invertSelection, [this] { m_editor->invertCardSelection(); });
    on(c.selectAll, [this] { m_editor->selectAllCards(); });
    m_contact = new ContactMenu(c.contactMenu, this, [this] { return m_editor->contactCard(); });
    on(c.findCards, [this] { findCards(); });
    on(c.zipCodes, [this] { showZipDialog(this, m_store.appPath()); });
    on(c.birthdays, [this] { showBirthdayDialog(this, m_store, m_contact, today()); });
    on(c.exportAll, [this] { showExportDialog(this, m_store, m_cardList, CardSet::All); });
    on(c.exportSelected, [this] { showExportDialog(this, m_store, m_cardList, CardSet::Selected); });
    on(c.exportList, [this] { showExportDialog(this, m_store, m_cardList, CardSet::List); });
    on(c.printSelected, [this] { printCardSet(this, m_store, m_cardList, CardSet::Selected); });
    on(c.printAll, [this] { printCardSet(this, m_store, m_cardList, CardSet::All); });
    on(c.printList, [this] { printCardSet(this, m_store, m_cardList, CardSet::List); });
    on(c.printLabels, [this] { printLabels(this, m_store, m_cardList); });
    on(c.printPreview, [this] { showPrintPreview(this, m_store, m_cardList); });
    on(c.backupAll, [this] { backupAllCards(this, m_store); });
    on(c.restoreBackup, [this] { restoreAllCards(this, m_store); });
    on(c.importOldCards, [this] { importOldCards(this, m_store); });
    on(c.website, [] { openSiteAddress(site::homePage()); });
    on(c.mailAuthor, [] { openSiteAddress(QStringLiteral("mailto:") + site::mailAddress()); });
    on(c.pageSettings, [this] { showPagePrefs(this, m_settings); });
    on(c.setPassword, [this] { showPasswordDialog(this, m_settings); });
    on(c.manual, [this] { openManual(m_store.appPath()); });
    on(c.tipsAtStart, [this] { toggleTipsEntry(m_commands.tipsAtStart, m_settings); });
    on(c.about, [this] { showAboutBox(this); });

    connect(m_tree, &FolderTree::nodeClicked, this, &MainWindow::nodeClick);
    connect(m_tree, &FolderTree::mouseMoved, this, [this] { m_panel2->clear(); });
    connect(m_tree, &FolderTree::contextMenuAt, this, [this](const QPoint& at) { m_commands.folderMenu->popup(at); });
    connect(m_tree, &FolderTree::textDropped, this, [this](QTreeWidgetItem* target, const QString& text) {
        if (text == u"cards:cards")
            moveSelectedCardsTo(FolderTree::tag(target));
    });
    connect(m_lstName, &QListView::clicked, this, [this](const QModelIndex& i) { openFromList(i.row()); });
    connect(m_lvAll, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if (m_lvAll->selectionModel()->hasSelection())
            openFromTable(i.row());
    });
    connect(this, &MainWindow::cardsMoved, this, [this](const QList<CardRef>& cards) {
        for (const CardRef& ref : cards)
            m_editor->forgetCardIfFreed(ref);
    });
    connect(m_btnUp, &Button::click, this, &MainWindow::barUp);
    connect(m_btnDown, &Button::click, this, &MainWindow::barDown);
    connect(m_logo, &LogoBox::clicked, this, [] { openSiteAddress(site::homePage()); });

    // The state the commands depend on.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &MainWindow::updateActions);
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
    const QTreeWidgetItem* folder = selectedNode();
    const bool belowRoot = folder && folder->parent();
    for (QAction* a : {c.addFolderBeside, c.renameFolder, c.deleteFolder})
        a->setEnabled(belowRoot);
    c.addFolderInside->setEnabled(folder != nullptr);

    const bool listed = m_cardList.rowCount() > 0;
    for (QAction* a : {c.editCard, c.selectAll, c.invertSelection})
        a->setEnabled(listed);
    c.deleteCard->setEnabled(listed && m_cardList.currentSelectedRow() >= 0);

    const bool print = m_printersKnown && m_hasPrinter;
    for (QAction* a : {c.printList, c.printAll, c.printPreview, c.printSelected, c.printLabels})
        a->setEnabled(print);
}

void MainWindow::askForPrinters()
{
    // Asking loads the print system and may wait for the print server, so it
    // runs once the window is on screen.
    m_hasPrinter = !QPrinterInfo::availablePrinterNames().isEmpty();
    m_printersKnown = true;
    updateActions();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_printersKnown)
        QTimer::singleShot(0, this, [this] {
            if (!m_printersKnown)
                askForPrinters();
        });
}

void MainWindow::findCards()
{
    // Clearing also points the folder box at the tree's folder, the scope of "在当前组中查找".
    m_editor->clearEditor();
    if (showSearchDialog(this, m_store, m_cardList, m_editor->folderPath(), today()))
        updateCount();
}

void MainWindow::setToday(const QDate& day)
{
    m_today = day;
    m_table.setToday(today());
}

QString MainWindow::statusText(int panel) const
{
    return panel == 1 ? m_panel1->text() : panel == 2 ? m_panel2->text() : QString();
}

bool MainWindow::startUp(const QStringList& arguments)
{
    // 1 to 9: menus, logo, printers, the card store and the password.
    m_commands.tipsAtStart->setChecked(m_settings.intValue(QStringLiteral("Options"), QStringLiteral("ShowTipsatStartup")) == 1);
    m_logo->loadStrip(m_store.programFile(QStringLiteral("logo.gif")));
    m_commands.detailsMenu->menuAction()->setVisible(false);
    SetFullRowSelect(m_lvAll);
    // The printers are asked for after the window shows (showEvent); the
    // print entries wait disabled until then.
    if (const QStringList notices = convertOldCardFiles(m_store.cardsPath()); !notices.isEmpty())
        messages::information(this, notices.join(u'\n'));
    m_settings.setValue(QStringLiteral("setting"), QStringLiteral("path"), m_store.appPath());
    if (!checkStartupPassword(this, m_settings))
        return false;
    setUpInputMethods(m_commands.inputMethodMenu, m_editor, m_settings);

    // 10 to 13: the editor, the window's place, the first layout, the tree.
    m_editor->setEditable(false);
    CenterFrm(this);
    if (layout())
        layout()->activate();
    placeInitially();
    m_tree->resetRoot(m_store.cardsPath());

    // 14 to 19 stand alone: a failure of one does not stop the start.
    try {
        m_editor->showPhoto(m_store.defaultPhoto(true));
    } catch (...) {
    }
    try {
        m_tree->setCurrentItem(m_tree->root());
        nodeClick(m_tree->root());
    } catch (...) {
    }
    try {
        setUpSplitter();
    } catch (...) {
    }
    m_tree->setFocus();
    try {
        m_editor->selectTab(m_settings.intValue(QStringLiteral("Setting"), QStringLiteral("ViewTAb"), 6));
    } catch (...) {
    }
    m_started = true;
    layoutWindow();
    if (isNewCardCommandLine(arguments)) {
        try {
            m_editor->newCard();
        } catch (...) {
        }
    }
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
    if (event->type() == QEvent::WindowStateChange && !isMinimized() && m_started)
        layoutWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        if (m_started)
            layoutWindow();
        return false;
    }
    if (m_bar && watched == m_bar) {
        // Only mouse events may be cast; the bar also sees child and paint events.
        const auto* me = dynamic_cast<QMouseEvent*>(event);
        if (!me)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                m_splitter.setSplitObject(m_bar);
                m_splitter.splitterMouseDown(m_client, m_bar->mapTo(m_client, me->position().toPoint()));
            }
            return true;
        case QEvent::MouseMove:
            m_splitter.splitterFormMouseMove(m_bar->mapTo(m_client, me->position().toPoint()));
            return true;
        case QEvent::MouseButtonRelease:
            if (m_splitter.splitterFormMouseUp(m_bar->mapTo(m_client, me->position().toPoint())))
                finishBarDrag();
            return true;
        default:
            return false;
        }
    }
    if (m_lstName && (watched == m_lstName || watched == m_lstName->viewport()) && event->type() == QEvent::ContextMenu) {
        if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            const QRect r = m_lstName->visualRect(m_lstName->currentIndex());
            const QPoint at = r.isValid() ? r.bottomLeft() + QPoint(r.height(), 0) : QPoint(0, 0);
            m_commands.cardsMenu->popup(m_lstName->viewport()->mapToGlobal(at));
        }
        return true;
    }
    if (m_lvAll && watched == m_lvAll && event->type() == QEvent::KeyPress) {
        // Enter opens the selected row, as a double click does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_lvAll->selectionModel()->hasSelection()
            && m_lvAll->currentIndex().isValid()) {
            openFromTable(m_lvAll->currentIndex().row());
            return true;
        }
        return false;
    }
    if (m_lstName && watched == m_lstName && event->type() == QEvent::KeyRelease) {
        // Moving through the names with the keyboard opens each card, as a click does.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() && m_lstName->currentIndex().isValid())
                openFromList(m_lstName->currentIndex().row());
            break;
        default:
            break;
        }
        return false;
    }
    if (m_lstName && watched == m_lstName->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            updateCount();
            const QModelIndex i = m_lstName->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (i.isValid())
                m_lstName->setToolTip(i.data().toString());
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            m_commands.cardsMenu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        }
        return false;
    }
    if (auto* w = qobject_cast<QWidget*>(watched); w && m_toolbar && (w == m_toolbar || m_toolbar->isAncestorOf(w))) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            const QPointF local = event->type() == QEvent::Enter ? static_cast<QEnterEvent*>(event)->position()
                                                                 : static_cast<QMouseEvent*>(event)->position();
            toolbarMouseMove(w->mapTo(m_toolbar, local.toPoint()).x());
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace velmora
