/*
 * Shows the card folders in a tree widget that reads sub-folders when a node is expanded. Each
 * folder item carries its path and a number in data roles; an unread node with sub-folders holds
 * one child with an empty path, the placeholder, which gives it an arrow. Expanding fires
 * itemExpanded, which swaps the icon and has loadSubfolders replace the placeholder by real nodes.
 * Clicks, key moves, menu requests and drops are passed on as signals; no folder on disk is
 * changed here.
 */
#include "shell/ui/foldertree.h"

#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "shell/ui/shellicons.h"
#include "store/cardfolders.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace velmora {

FolderTree::FolderTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Right-button menus come on release (mouseReleaseEvent); the keyboard ones here.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setMouseTracking(true);
    setExpandsOnDoubleClick(true);
    m_closed = shellIcon(QStringLiteral("folder"));
    m_open = shellIcon(QStringLiteral("folder-open"));

    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        setOpenLook(item, true);
        loadSubfolders(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { setOpenLook(item, false); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { emit nodeClicked(item); });
}

QString FolderTree::tag(const QTreeWidgetItem* item) { return item ? item->data(0, TagRole).toString() : QString(); }

bool FolderTree::isPlaceholder(const QTreeWidgetItem* item) { return item && tag(item).isEmpty(); }

// A childless node counts as read, because an unread one with sub-folders has its placeholder as
// child 0.
bool FolderTree::isLoaded(const QTreeWidgetItem* item)
{
    return item && (item->childCount() == 0 || !isPlaceholder(item->child(0)));
}

int FolderTree::nodeIndex(const QTreeWidgetItem* item) { return item ? item->data(0, IndexRole).toInt() : 0; }

QTreeWidgetItem* FolderTree::nodeByIndex(int index) const
{
    // Null items and placeholders read as 0, so 0 must not find a node.
    if (index <= 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<FolderTree*>(this)); *it; ++it)
        if (nodeIndex(*it) == index)
            return *it;
    return nullptr;
}

QTreeWidgetItem* FolderTree::makeNode(const QString& text, const QString& path)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, TagRole, path);
    item->setData(0, IndexRole, m_nextIndex++);
    QIcon icon;
    icon.addPixmap(m_closed.pixmap(16), QIcon::Normal);
    icon.addPixmap(m_open.pixmap(16), QIcon::Selected);
    item->setIcon(0, icon);
    return item;
}

void FolderTree::addPlaceholder(QTreeWidgetItem* parent)
{
    auto* ph = new QTreeWidgetItem(QStringList{QString()});
    ph->setData(0, TagRole, QString());
    // Enabled but not selectable, so the placeholder cannot be selected like a folder.
    ph->setFlags(Qt::ItemIsEnabled);
    parent->addChild(ph);
}

void FolderTree::resetRoot(const QString& cardsPath)
{
    clear();
    m_nextIndex = 1;
    // Numbers start again, so a press remembered from the old tree would point at an unrelated new
    // node.
    m_pressedIndex = 0;
    QTreeWidgetItem* r = makeNode(QStringLiteral("我的名片夹"), cardsPath);
    addTopLevelItem(r);
    // The order matters: the root has to be in the tree with its placeholder before it is
    // expanded, as the expansion then reads the first level. Without the placeholder isLoaded
    // would already say yes and nothing would be read.
    addPlaceholder(r);
    r->setExpanded(true);
}

void FolderTree::setOpenLook(QTreeWidgetItem* item, bool open)
{
    if (isPlaceholder(item))
        return;
    QIcon icon;
    icon.addPixmap((open ? m_open : m_closed).pixmap(16), QIcon::Normal);
    icon.addPixmap(m_open.pixmap(16), QIcon::Selected);
    item->setIcon(0, icon);
}

bool FolderTree::loadSubfolders(QTreeWidgetItem* item)
{
    if (!item || isLoaded(item))
        return true;
    QList<SubFolder> subs;
    try {
        subs = velmora::loadSubfolders(tag(item));
    } catch (const FileError& e) {
        // Collapsing also puts the closed icon back through itemCollapsed. The placeholder stays
        // in place, so the next expansion tries the read again.
        collapseItem(item);
        messages::show(this, messages::Icon::Warning,
                       QStringLiteral("无法访问 ") + tag(item) + u'\n' + e.description() + QStringLiteral("     "),
                       QStringLiteral("访问被拒绝"));
        return false;
    }
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(subs.size());
    for (const SubFolder& s : subs) {
        QTreeWidgetItem* n = makeNode(s.name, s.path);
        if (s.hasSubfolders)
            addPlaceholder(n);
        nodes << n;
    }
    // addChildren appends, so the placeholder is still child 0 when it is taken out. takeChild
    // hands over ownership, hence the delete.
    item->addChildren(nodes);
    delete item->takeChild(0);
    return true;
}

void FolderTree::expandAllFolders(bool expanded)
{
    // Expanding reads new nodes, which the walk then reaches in turn.
    QList<QTreeWidgetItem*> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending << topLevelItem(i);
    while (!pending.isEmpty()) {
        // Taken from the front, so parents come before their children. When collapsing, an unread
        // node offers just its placeholder, which is skipped, and nothing is read.
        QTreeWidgetItem* item = pending.takeFirst();
        if (isPlaceholder(item))
            continue;
        item->setExpanded(expanded);
        for (int i = 0; i < item->childCount(); ++i)
            pending << item->child(i);
    }
}

void FolderTree::mousePressEvent(QMouseEvent* event)
{
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint()); item && !isPlaceholder(item))
        m_pressedIndex = nodeIndex(item);
    m_leftDown = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    // The right button on a folder makes it the current folder, as a click
    // does, so the pop-up menu's commands act on the folder pointed at and the
    // lists show that same folder. Elsewhere it leaves the selection alone.
    if (event->button() == Qt::RightButton) {
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        if (item && !isPlaceholder(item) && item != currentItem()) {
            setCurrentItem(item);
            emit nodeClicked(item);
        }
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void FolderTree::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved();
    // With a start distance of 10, moving 6 right and 5 down makes 11 and begins the drag; 5 and 4
    // make 9 and go to the base class.
    if (m_folderDragging && m_leftDown && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before exec, which runs its own event loop and takes the button release, so the
        // same press cannot start a second drag.
        m_leftDown = false;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        // The number travels, not a pointer: node 7 goes as node:7, and nodeByIndex gives null if
        // that node has gone by then.
        mime->setText(QStringLiteral("node:") + QString::number(m_pressedIndex));
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void FolderTree::mouseReleaseEvent(QMouseEvent* event)
{
    m_leftDown = false;
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit contextMenuAt(event->globalPosition().toPoint());
}

void FolderTree::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key and Shift+F10 open the pop-up menu beside the selected node.
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    const QRect r = currentItem() ? visualItemRect(currentItem()) : QRect();
    const QPoint at = r.isValid() ? r.bottomLeft() + QPoint(r.height(), 0) : QPoint(0, 0);
    emit contextMenuAt(viewport()->mapToGlobal(at));
}

void FolderTree::keyPressEvent(QKeyEvent* event)
{
    // The base class moves the current item, so the old one is remembered first. Keys that leave
    // it where it was, such as one that only expands a node, send no nodeClicked.
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before && !isPlaceholder(currentItem()))
        emit nodeClicked(currentItem());
}

void FolderTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FolderTree::dragMoveEvent(QDragMoveEvent* event)
{
    emit mouseMoved();
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Highlights the folder under the pointer as the drop target. No nodeClicked is sent, unlike
    // for a click or a key move.
    if (item && !isPlaceholder(item))
        setCurrentItem(item);
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FolderTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Set to copy whatever was proposed, so the source is not told that its data was moved and may
    // be removed.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop onto nothing or onto a placeholder does nothing.
    if (!item || isPlaceholder(item))
        return;
    setCurrentItem(item);
    emit textDropped(item, event->mimeData()->text());
}

} // namespace velmora
