/*
 * Turns raw key and mouse events of the two card views into signals that carry a row number or a
 * global screen position. Neither view opens a card or builds a menu itself; that is left to
 * whoever connects to the signals. The name list lets the base class handle a key or button
 * release first and reports afterwards, while the table takes Enter before the base class sees it.
 */
#include "shell/ui/cardviews.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace velmora {

CardNameList::CardNameList(QWidget* parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Without tracking, move events arrive only while a button is held, and the tooltip would not
    // follow a plain pointer.
    setMouseTracking(true);
}

void CardNameList::keyReleaseEvent(QKeyEvent* event)
{
    QListView::keyReleaseEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat releases are dropped, so holding Down across ten entries opens just the one
        // it stops on.
        if (!event->isAutoRepeat() && currentIndex().isValid())
            emit openRequested(currentIndex().row());
        break;
    default:
        break;
    }
}

void CardNameList::mouseMoveEvent(QMouseEvent* event)
{
    emit hovered();
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid())
        setToolTip(at.data().toString());
    QListView::mouseMoveEvent(event);
}

void CardNameList::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit menuRequested(event->globalPosition().toPoint());
}

void CardNameList::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's menu comes on release; the menu key's beside the current entry.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect r = visualRect(currentIndex());
        // An entry 20 high at left 0, top 40 has its bottom left at (0, 59), so the menu goes to
        // (20, 59).
        const QPoint at = r.isValid() ? r.bottomLeft() + QPoint(r.height(), 0) : QPoint(0, 0);
        emit menuRequested(viewport()->mapToGlobal(at));
    }
    event->accept();
}

CardTableView::CardTableView(QWidget* parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemsExpandable(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
}

void CardTableView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && selectionModel()->hasSelection()
        && currentIndex().isValid()) {
        emit openRequested(currentIndex().row());
        return;
    }
    QTreeView::keyPressEvent(event);
}

} // namespace velmora
