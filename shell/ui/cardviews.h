#pragma once
// The two views of the card list in the main window, each with its own keys
// and mouse: the name list under the folder tree and the all-columns table.

#include <QListView>
#include <QTreeView>

namespace velmora {

// The name list. Moving through it with the keyboard opens each card, as a
// click does; the right button's release and the menu key ask for its menu;
// the mouse over it shows the entry under it as the tooltip.
class CardNameList final : public QListView
{
    Q_OBJECT
public:
    explicit CardNameList(QWidget* parent = nullptr);

signals:
    void openRequested(int row);
    void menuRequested(const QPoint& globalPos);
    // The mouse moved over the list.
    void hovered();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The card table. Enter opens the selected row, as a double click does.
class CardTableView final : public QTreeView
{
    Q_OBJECT
public:
    explicit CardTableView(QWidget* parent = nullptr);

signals:
    void openRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace velmora
