#pragma once
// The main window: folder tree and name list on the left, the toolbar, the
// card table, the logo panel or the card editor on the right, the status bar
// along the bottom. Its menu entries are typed members of commands()
// (shell/ui/maincommands.h says how to give an entry its command).

#include "editor/ui/editorhost.h"
#include "platform/errors.h"
#include "shell/ui/cardtablemodel.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/splitterbar.h"
#include "store/ui/cardlistmodel.h"

#include <QAction>
#include <QDate>
#include <QFrame>
#include <QMainWindow>

class QLabel;
class QToolBar;

namespace velmora {

class Button;
class CardEditor;
class CardNameList;
class CardStore;
class CardTableView;
class ContactMenu;
class FolderTreeView;
class LogoBox;
class LogoPanel;
class QuickFindBox;
class Settings;
class ToolbarHost;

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
    void showPages() override { showEditorPages(); }
    void showTable() override { showCardTable(); }
    QDate today() const override { return m_today.isValid() ? m_today : QDate::currentDate(); }

    // Ages are counted against this day (tests fix it).
    void setToday(const QDate& day);

    // The menus and their entries; connect to an entry to give it a command.
    const MainCommands& commands() const { return m_commands; }
    // Connects a handler to an entry; a FileError it throws is shown in a
    // message box, as every command of the window reports its failures.
    template <typename Handler> QMetaObject::Connection onCommand(QAction* entry, Handler handler)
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
    FolderTreeView* tree() const { return m_folderTree; }
    CardNameList* nameList() const { return m_nameList; }
    QuickFindBox* quickFind() const { return m_quickFind; }
    CardTableView* cardTable() const { return m_cardTable; }
    CardTableModel& tableModel() { return m_tableModel; }
    CardEditor* editor() const { return m_editor; }
    LogoPanel* logoPanel() const { return m_logoPanel; }
    LogoBox* logoBox() const { return m_logoBox; }
    QWidget* splitBar() const { return m_splitBar; }
    QToolBar* toolbar() const { return m_toolbar; }
    ToolbarHost* toolbarHost() const { return m_toolbarHost; }
    SplitterBar& splitter() { return m_splitter; }
    // Status panel 1 (the count) or 2 (the toolbar button's description).
    QString statusText(int panel) const;

    // Lists a folder's cards into both lists.
    void listFolderCards(const QString& folder);
    // A click on a folder: list it, clear the editor, count, table or logo panel.
    void showFolder(const QModelIndex& folder);
    // Right pane: the editor pages, or the card table.
    void showEditorPages();
    void showCardTable();
    // Opening a card from the name list (row) or the table (row).
    void openFromList(int row);
    // The table's rows: a folder's, or those of a search (folder empty).
    void showRows(const QString& folder, QList<CardRow> rows);
    // The table when it has rows, else the logo panel; the editor stays when it is shown.
    void showTableOrLogo();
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
    void moveBarToTop();
    void moveBarToBottom();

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
    // Lists, table and editor follow a folder that moved to another path.
    void followFolderMove(const QString& oldPath, const QString& newPath);
    void askForPrinters();
    void fitToFrame();
    // The outer size the window keeps at least, within the screen's free area.
    QSize minimumOuterSize() const;
    QModelIndex selectedFolder() const;
    void openCard(const CardRef& ref);
    // The name list with the find box above it.
    void placeNameList(int x, int y, int w, int h);

    CardStore& m_store;
    Settings& m_settings;
    CardListModel m_cardList;
    CardTableModel m_tableModel;
    SplitterBar m_splitter;
    QDate m_today;

    QWidget* m_client = nullptr;
    FolderTreeView* m_folderTree = nullptr;
    QFrame* m_splitBar = nullptr;
    Button* m_barUpButton = nullptr;
    Button* m_barDownButton = nullptr;
    CardNameList* m_nameList = nullptr;
    QuickFindBox* m_quickFind = nullptr;
    ToolbarHost* m_toolbarHost = nullptr;
    QFrame* m_toolbarFrame = nullptr;
    QToolBar* m_toolbar = nullptr;
    QList<QAction*> m_toolButtons;
    LogoBox* m_logoBox = nullptr;
    CardTableView* m_cardTable = nullptr;
    LogoPanel* m_logoPanel = nullptr;
    // Why the folder listed last could not be read; empty when it was.
    QString m_listProblem;
    CardEditor* m_editor = nullptr;
    // The contact menu, acting on the editor's card.
    ContactMenu* m_contact = nullptr;
    QLabel* m_countPanel = nullptr;
    QLabel* m_hintPanel = nullptr;
    // The right pane keeps this width; a window change widens or narrows the left pane.
    int m_rightWidth = 0;
    MainCommands m_commands;
    // The printer list is asked for once the window shows; until it answers
    // the print entries stay disabled.
    bool m_printersKnown = false;
    bool m_printersAsked = false; // the query waits for the window to be on screen
    bool m_hasPrinter = false;
    bool m_framed = false;
    bool m_started = false;
    bool m_laying = false;
};

} // namespace velmora
