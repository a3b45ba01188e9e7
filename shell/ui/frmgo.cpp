/*
 * Changes the card folders in two ways: a node dropped on another moves that folder at once, and
 * the OK button moves the name list's selected cards into the selected folder and closes. A drop
 * travels from the tree's textDropped through dropText, which parses the node number, to
 * moveFolderNode. Card moves take their rows out of the shared CardListModel and are reported
 * together in one cardsMoved signal. Cancelling undoes no folder move; changed() tells the caller
 * of one.
 */
#include "shell/ui/frmgo.h"

#include "controls/ui/button.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "shell/ui/cardlistmodel.h"
#include "platform/ui/centerfrm.h"
#include "shell/ui/foldertree.h"
#include "store/cardfolders.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

FrmGo::FrmGo(CardStore& store, CardListModel& cards, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , m_store(store)
    , m_cards(cards)
{
    setObjectName(QStringLiteral("FrmGo"));
    setWindowTitle(QStringLiteral("选择要转到的名片夹"));
    m_tree = new FolderTree(this);
    m_tree->setObjectName(QStringLiteral("TVCards"));
    m_tree->setFolderDragging(true);
    m_ok = new Button(QStringLiteral("确定"), Button::Style::Dialog, this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_cancel = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    connect(m_tree, &FolderTree::textDropped, this, &FrmGo::dropText);
    connect(m_ok, &Button::click, this, &FrmGo::moveCardsAndClose);
    connect(m_cancel, &Button::click, this, &QDialog::reject);

    m_tree->resetRoot(m_store.cardsPath());
    m_tree->setFocus();
    setFixedSize(340, 400);
}

void FrmGo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on the first show only, so a later one keeps the dialog where the user put it.
    if (!m_placed) {
        m_placed = true;
        CenterFrm(this);
    }
}

void FrmGo::dropText(QTreeWidgetItem* target, const QString& text)
{
    if (!text.startsWith(QStringLiteral("node:")))
        return;
    bool ok = false;
    // "node:12" yields 12; 0 is refused because numbering starts with the root's 1.
    const int index = text.mid(5).toInt(&ok);
    if (!ok || index == 0)
        return;
    moveFolderNode(index, target);
}

// With A over B over C, dropping A on C climbs C, B, A and is refused; A on A stops at the first
// step.
bool FrmGo::moveFolderNode(int index, QTreeWidgetItem* target)
{
    QTreeWidgetItem* dragged = m_tree->nodeByIndex(index);
    if (!dragged || !target)
        return false;
    // A folder cannot move into itself or below itself.
    for (QTreeWidgetItem* up = target; up; up = up->parent())
        if (up == dragged)
            return false;
    const QString targetPath = FolderTree::tag(target);
    if (targetPath.isEmpty())
        return false;
    QString newPath;
    try {
        // The move comes before the tree is touched, so after a FileError both nodes stay as they
        // were.
        newPath = moveFolder(FolderTree::tag(dragged), targetPath);
    } catch (const FileError&) {
        return false;
    }
    m_changed = true;
    if (FolderTree::isLoaded(target)) {
        // The old node's children still carry paths under the old place. They go with it, and the
        // placeholder has them read again under the new path.
        QTreeWidgetItem* node = m_tree->makeNode(dragged->text(0), newPath);
        if (dragged->childCount() > 0)
            FolderTree::addPlaceholder(node);
        target->addChild(node);
    }
    // An unread target lists the moved folder with the rest when it is expanded.
    delete dragged;
    return true;
}

void FrmGo::moveCardsAndClose()
{
    // The folder the user picked; the focus alone resting on a node picks none.
    const QList<QTreeWidgetItem*> picked = m_tree->selectedItems();
    const QString target = FolderTree::tag(picked.value(0));
    QList<CardRef> moved;
    if (!target.isEmpty()) {
        // Taken from the back: with 2, 5 and 7 listed in ascending order, removing row 7 leaves 2
        // and 5 valid.
        const QList<int> rows = m_cards.selectedRows();
        try {
            for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
                const CardEntry entry = m_cards.entry(*it);
                moveCard(entry.ref.record, entry.ref.folder, target, { entry.text });
                m_cards.removeRow(*it);
                moved << entry.ref;
            }
        } catch (const CardChanged& e) {
            messages::show(this, messages::Icon::None, e.description());
            emit cardsChangedOnDisk();
        } catch (const FileError& e) {
            messages::show(this, messages::Icon::None, e.description());
        }
    }
    // Cards moved before an exception stay moved and are still reported.
    if (!moved.isEmpty())
        emit cardsMoved(moved);
    accept();
}

} // namespace velmora
