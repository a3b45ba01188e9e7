#pragma once
// The main window: folder tree and name list on the left, the toolbar, the
// card table, the logo panel or the card editor on the right, the status bar
// along the bottom. Its menu entries are typed members of commands()
// (shell/ui/maincommands.h says how to give an entry its command).

#include "editor/ui/editorhost.h"
#include "platform/errors.h"
#include "shell/ui/cardlistmodel.h"
#include "shell/ui/cardtablemodel.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/splitter.h"

#include <QDate>
#include <QFrame>
#include <QHash>
#include <QAction>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QToolBar;
class QTreeView;
class QTreeWidgetItem;

namespace velmora {

class Button;
class CardEditor;
class CardStore;
class ContactMenu;
class FolderTree;
class Hand;
class LogoBox;
class LogoPanel;
class Settings;

class MainWindow final : public QMainWindow, public EditorHost
{
    Q_OBJECT
public:
    MainWindow(CardStore& store, Settings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load sequence; false when the program is to end (wrong password).
    bool startUp(const QStringList& arguments);

    // EditorHost
    CardStore& store() override { return m_store; }
    Settings& settings() override { return m_settings; }
    CardListModel& cardList() override { return m_cardList; }
    QString selectedFolderName() const override;
    QString selectedFolderPath() const override;
    bool hasFoldersBesidesRoot() const override;
    void showPages() override { showTscards(); }
    void showTable() override { showLvall(); }
    QDate today() const override { return m_today.isValid() ? m_today : QDate::currentDate(); }

    // Ages are counted against this day (tests fix it).
    void setToday(const QDate& day);

    // The menus and their entries; connect to an entry to give it a command.
    const MainCommands& commands() const { return m_commands; }
    // Connects a handler to an entry; a FileError it throws is shown in a
    // message box, as every command of the window reports its failures.
    template<typename Handler>
    QMetaObject::Connection onCommand(QAction* entry, Handler handler)
    {
        return connect(entry, &QAction::triggered, this, [this, handler] {
            try {
                handler();
            } catch (const FileError& e) {
                showCommandError(e);
            }
        });
    }
    void showCommandError(const FileError& error);
    // Enables each command from the window's state (folder, list, printers).
    void updateActions();
    // Whether the printer query after the first show has answered.
    bool printersKnown() const { return m_printersKnown; }

    // The views.
    FolderTree* tree() const { return m_tree; }
    QListView* nameList() const { return m_lstName; }
    QTreeView* cardTable() const { return m_lvAll; }
    CardTableModel& tableModel() { return m_table; }
    CardEditor* editor() const { return m_editor; }
    LogoPanel* logoPanel() const { return m_logoPanel; }
    LogoBox* logoBox() const { return m_logo; }
    QWidget* splitBar() const { return m_bar; }
    QToolBar* toolbar() const { return m_toolbar; }
    Hand* toolbarHost() const { return m_hand; }
    cSplitDDC& splitter() { return m_splitter; }
    // Status panel 1 or 2.
    QString statusText(int panel) const;

    // Lists a folder's cards into both lists.
    void listFolderCards(const QString& folder);
    // The node-click behaviour: list, clear the editor, count, table or logo panel.
    void nodeClick(QTreeWidgetItem* node);
    // Right pane: the editor pages, or the card table.
    void showTscards();
    void showLvall();
    // Opening a card from the name list (row) or the table (row).
    void openFromList(int row);
    void openFromTable(int row);

    // Moves the name list's selected cards into a folder, last to first.
    void moveSelectedCardsTo(const QString& folder);
    // Folder commands of the menu "名片夹".
    void addFolder(bool inside);
    void renameSelectedFolder();
    void deleteSelectedFolder();
    void reorganiseFolders();
    // The search command: clears the editor, then shows the search dialog.
    void findCards();
    void moveCardsToFolder();
    void expandAllFolders(bool expanded);
    // Removes the tree and puts a fresh root on screen.
    void rebuildTree();

    // The resize layout and the two arrow buttons of the bar.
    void layoutWindow();
    void barUp();
    void barDown();

    // Toolbar button n (1 to 17): its description and its click.
    static QString toolbarDescription(int index);
    void toolbarClick(int index);
    // The toolbar's mouse rule for a position across the toolbar.
    void toolbarMouseMove(int x);
    QAction* toolbarButton(int index) const;

signals:
    // Cards that left their folder by a move; the editor forgets the one it shows.
    void cardsMoved(const QList<CardRef>& cards);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createMenus();
    void createToolbar();
    void createViews();
    void placeInitially();
    void connectCommands();
    void setUpSplitter();
    void finishBarDrag();
    void updateCount();
    void forgetMovedCards(const QList<CardRef>& cards);
    void askForPrinters();
    QTreeWidgetItem* selectedNode() const;

    CardStore& m_store;
    Settings& m_settings;
    CardListModel m_cardList;
    CardTableModel m_table;
    cSplitDDC m_splitter;
    QDate m_today;

    QWidget* m_client = nullptr;
    FolderTree* m_tree = nullptr;
    QFrame* m_bar = nullptr;
    Button* m_btnUp = nullptr;
    Button* m_btnDown = nullptr;
    QListView* m_lstName = nullptr;
    Hand* m_hand = nullptr;
    QFrame* m_frame = nullptr;
    QToolBar* m_toolbar = nullptr;
    QList<QAction*> m_tbButtons;
    LogoBox* m_logo = nullptr;
    QTreeView* m_lvAll = nullptr;
    LogoPanel* m_logoPanel = nullptr;
    CardEditor* m_editor = nullptr;
    // The contact menu MnuHi, acting on the editor's card.
    ContactMenu* m_contact = nullptr;
    QLabel* m_panel1 = nullptr;
    QLabel* m_panel2 = nullptr;
    // The right pane keeps this width; a window change widens or narrows the left pane.
    int m_rightWidth = 0;
    MainCommands m_commands;
    // The printer list is asked for once the window shows; until it answers
    // the print entries stay disabled.
    bool m_printersKnown = false;
    bool m_hasPrinter = false;
    bool m_started = false;
    bool m_laying = false;
};

} // namespace velmora
