#pragma once
// The card folder tree of the main window and of the reorganisation dialog: a
// view of its own FolderModel. A folder's sub-folders are read when its node
// is first expanded; a folder that cannot be read is reported and stays shut.

#include "shell/ui/foldermodel.h"

#include <QTreeView>

namespace velmora {

class FolderTreeView final : public QTreeView
{
    Q_OBJECT
public:
    explicit FolderTreeView(QWidget* parent = nullptr);

    FolderModel* folders() const { return m_model; }

    // Drops every node and shows the root over the Cards directory, expanded.
    void resetRoot(const QString& cardsPath);
    QModelIndex rootFolder() const { return m_model->rootIndex(); }
    // The selected node (the current folder); invalid when none.
    QModelIndex currentFolder() const { return currentIndex(); }
    void setCurrentFolder(const QModelIndex& index);
    // The node of a folder, or invalid.
    QModelIndex folderIndex(const QString& path) { return m_model->index(path); }
    // Expands or collapses every node; expanding reads the whole tree.
    void expandAllFolders(bool expanded);

    // Folder nodes may be dragged (the reorganisation dialog).
    void setFolderDragging(bool on) { m_folderDragging = on; }
    // The number of the node last pressed with the mouse; 0 before any.
    int pressedNumber() const { return m_pressedNumber; }

signals:
    // A click on a node, or a keyboard move to another node.
    void nodeClicked(const QModelIndex& index);
    // The right button pressed on a node, which is now the selected one.
    void nodeRightPressed(const QModelIndex& index);
    // The right button released over the tree, or the keyboard's menu key.
    void contextMenuAt(const QPoint& globalPos);
    // The mouse moved over the tree (also while dragging over it).
    void mouseMoved();
    // Dropped text on a node (the node under the pointer, now selected).
    void textDropped(const QModelIndex& target, const QString& text);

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
    void onExpanded(const QModelIndex& index);

    FolderModel* m_model;
    int m_pressedNumber = 0;
    bool m_folderDragging = false;
    bool m_leftDown = false;
    QPoint m_pressPos;
};

} // namespace velmora
