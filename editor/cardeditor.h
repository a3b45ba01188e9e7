#pragma once
// The card editor: the seven pages on the tab strip and the button bar under
// them. The main window places it in its right pane.

#include <QWidget>

class QTabBar;
class QStackedWidget;

namespace velmora {

class EditorHost;

class CardEditor final : public QWidget
{
    Q_OBJECT
public:
    explicit CardEditor(EditorHost& host, QWidget* parent = nullptr);

    // Reads the card and shows it.
    void loadCard(int record, const QString& folder);
    // Empties every box; the folder box names the tree's selected folder.
    void clearEditor();
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // Menu commands.
    void newCard();
    void editCard();
    void deleteSelectedCard();

    // Tab n (1 to 7) selected; out-of-range numbers leave the selection.
    void selectTab(int tab);
    int selectedTab() const;
    QTabBar* tabStrip() const { return m_tabs; }

private:
    EditorHost& m_host;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    bool m_editable = false;
};

} // namespace velmora
