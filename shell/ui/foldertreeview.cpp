/*
 * Turns mouse, keyboard and drag input on a folder tree into signals carrying model indexes, and
 * has the model read sub-folders as nodes open. resetRoot gives the model its directory and
 * expands the root; each expansion leads through onExpanded to fetchMore, and a load error shuts
 * the node again. A left press records the node number and position, from which mouseMoveEvent
 * starts a text drag, while dropEvent passes received text on with the node under it. The view
 * moves no folders itself; that is left to its listeners.
 */
#include "shell/ui/foldertreeview.h"

#include "platform/ui/messages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace velmora {

FolderTreeView::FolderTreeView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new FolderModel(this))
{
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Right-button menus come on release (mouseReleaseEvent); the keyboard ones here.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Moves arrive with no button held too, so mouseMoved also fires on plain hovering.
    setMouseTracking(true);
    setExpandsOnDoubleClick(true);
    setIconSize(QSize(16, 16));

    connect(this, &QTreeView::expanded, this, &FolderTreeView::onExpanded);
    connect(
        this, &QTreeView::collapsed, this, [this](const QModelIndex& i) { m_model->setOpenLook(i, false); });
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& i) { emit nodeClicked(i); });
}

void FolderTreeView::onExpanded(const QModelIndex& index)
{
    m_model->setOpenLook(index, true);
    if (m_model->canFetchMore(index))
        m_model->fetchMore(index);
    // Asked for whether or not the fetch ran here. On an error, collapse emits collapsed, whose
    // handler restores the closed look before the message comes up.
    const QString error = m_model->takeLoadError(index);
    if (error.isEmpty())
        return;
    collapse(index);
    messages::show(this, messages::Icon::Warning,
        QStringLiteral("无法访问 ") + FolderModel::folderFromIndex(index) + u'\n' + error
            + QStringLiteral("     "),
        QStringLiteral("访问被拒绝"));
}

void FolderTreeView::resetRoot(const QString& cardsPath)
{
    m_model->setCardsPath(cardsPath);
    // The old number belonged to a node of the previous tree.
    m_pressedNumber = 0;
    expand(rootFolder());
}

// Selects the node without emitting nodeClicked, unlike a click or a key.
void FolderTreeView::setCurrentFolder(const QModelIndex& index)
{
    setCurrentIndex(index);
}

void FolderTreeView::expandAllFolders(bool expanded)
{
    // Expanding reads new nodes, which the walk then reaches in turn.
    std::vector<QModelIndex> pending { rootFolder() };
    while (!pending.empty()) {
        const QModelIndex i = pending.front();
        pending.erase(pending.begin());
        if (!i.isValid())
            continue;
        // onExpanded runs inside this call, so rowCount below already sees the children just read.
        // With A and B under the root and C under A, the visits run root, A, B, C.
        if (expanded)
            expand(i);
        else
            collapse(i);
        for (int r = 0; r < m_model->rowCount(i); ++r)
            pending.push_back(m_model->index(r, 0, i));
    }
}

void FolderTreeView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid())
        m_pressedNumber = at.data(FolderModel::NodeNumberRole).toInt();
    m_leftDown = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    // The right button on a folder selects it, so the pop-up menu's commands
    // act on the folder pointed at; what else follows is the owner's choice.
    // Elsewhere it leaves the selection alone.
    if (event->button() == Qt::RightButton) {
        if (at.isValid() && at != currentIndex()) {
            // The selection changes before the signal, so a listener finds the new folder current;
            // a right press on the node already current emits nothing.
            setCurrentIndex(at);
            emit nodeRightPressed(at);
        }
        return;
    }
    QTreeView::mousePressEvent(event);
}

void FolderTreeView::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved();
    if (m_folderDragging && m_leftDown && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength()
            >= QApplication::startDragDistance()) {
        // Cleared first, because exec runs until the drop and the button's release goes to the
        // drag, not to mouseReleaseEvent.
        m_leftDown = false;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        // Gives text such as node:7, the form FrmGo::dropText parses.
        mime->setText(QStringLiteral("node:") + QString::number(m_pressedNumber));
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void FolderTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    m_leftDown = false;
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit contextMenuAt(event->globalPosition().toPoint());
}

// Mouse requests are dropped here because mouseReleaseEvent already emits contextMenuAt for them.
void FolderTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key and Shift+F10 open the pop-up menu beside the selected node.
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    // A row at x 20, y 40 and 16 high gives (36, 55); without a valid rectangle the viewport's
    // corner serves.
    const QRect r = visualRect(currentIndex());
    const QPoint at = r.isValid() ? r.bottomLeft() + QPoint(r.height(), 0) : QPoint(0, 0);
    emit contextMenuAt(viewport()->mapToGlobal(at));
}

void FolderTreeView::keyPressEvent(QKeyEvent* event)
{
    // Keys that leave the current node unchanged, such as one that only expands it, emit nothing.
    const QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex().isValid() && currentIndex() != before)
        emit nodeClicked(currentIndex());
}

void FolderTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FolderTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // Ordinary move events stop during a drag, so the signal is raised from here.
    emit mouseMoved();
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid())
        setCurrentIndex(at);
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FolderTreeView::dropEvent(QDropEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // Copy tells the source to keep its data, whatever action it proposed.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop onto nothing does nothing.
    if (!at.isValid())
        return;
    setCurrentIndex(at);
    emit textDropped(at, event->mimeData()->text());
}

} // namespace velmora
