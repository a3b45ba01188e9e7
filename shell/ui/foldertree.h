#pragma once
// The card folder tree of the main window and of the reorganisation dialog:
// the root "我的名片夹" over the Cards directory, folder nodes that carry their
// path, and placeholders under folders whose sub-folders are not read yet.
// Sub-folders are read on the first expansion of their node.

#include <QTreeWidget>

namespace velmora {

class FolderTree final : public QTreeWidget
{
    Q_OBJECT
public:
    enum Roles { TagRole = Qt::UserRole + 1, IndexRole };

    explicit FolderTree(QWidget* parent = nullptr);

    // Removes every node and adds the root over the Cards directory, expanded.
    void resetRoot(const QString& cardsPath);
    QTreeWidgetItem* root() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }

    static QString tag(const QTreeWidgetItem* item);
    static bool isPlaceholder(const QTreeWidgetItem* item);
    // True when the node's sub-folders have been read (its first child is no placeholder).
    static bool isLoaded(const QTreeWidgetItem* item);
    // The node's number, unique within the tree; the root is 1.
    static int nodeIndex(const QTreeWidgetItem* item);
    QTreeWidgetItem* nodeByIndex(int index) const;

    // A folder node with its images; not yet placed.
    QTreeWidgetItem* makeNode(const QString& text, const QString& path);
    static void addPlaceholder(QTreeWidgetItem* parent);
    // Reads the node's sub-folders when they are not read yet; false (and the
    // node collapsed, the message shown) when the folder cannot be read.
    bool loadSubfolders(QTreeWidgetItem* item);
    // Expands or collapses every node; expanding reads the whole tree.
    void expandAllFolders(bool expanded);

    // Folder nodes may be dragged (the reorganisation dialog).
    void setFolderDragging(bool on) { m_folderDragging = on; }
    // The number of the node last pressed with the mouse; 0 before any.
    int pressedIndex() const { return m_pressedIndex; }

signals:
    // A click on a node, or a keyboard move to another node.
    void nodeClicked(QTreeWidgetItem* item);
    // The right button released over the tree, or the keyboard's menu key.
    void contextMenuAt(const QPoint& globalPos);
    // The mouse moved over the tree (also while dragging over it).
    void mouseMoved();
    // Dropped text on a node (the node under the pointer, now selected).
    void textDropped(QTreeWidgetItem* target, const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setOpenLook(QTreeWidgetItem* item, bool open);

    QIcon m_closed;
    QIcon m_open;
    int m_nextIndex = 1;
    int m_pressedIndex = 0;
    bool m_folderDragging = false;
    bool m_leftDown = false;
    QPoint m_pressPos;
};

} // namespace velmora
