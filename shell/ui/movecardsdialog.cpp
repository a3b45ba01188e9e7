/*
 * Lets the user rearrange folders by dragging them in a tree and then send the selected cards to
 * one of them. A drop goes from the tree to dropText, which reads a node number out of the text,
 * and on to moveFolderNode, which has the folder model do the move; the model's own folderMoved
 * signal is passed straight on. Folder moves take effect at once, so the cancel button does not
 * undo them, while the cards wait for moveCardsAndClose.
 */
#include "shell/ui/movecardsdialog.h"

#include "controls/ui/button.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"
#include "shell/ui/cardlistcommands.h"
#include "shell/ui/foldertreeview.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

MoveCardsDialog::MoveCardsDialog(CardStore& store, CardListModel& cards, QWidget* parent)
    : QDialog(parent, dialogWindowFlags() | Qt::MSWindowsFixedSizeDialogHint)
    , m_store(store)
    , m_cards(cards)
{
    prepareDialog(this);
    setWindowTitle(QStringLiteral("选择要转到的名片夹"));
    m_tree = new FolderTreeView(this);
    m_tree->setFolderDragging(true);
    m_ok = new Button(QStringLiteral("确定"), Button::Style::Dialog, this);
    m_cancel = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    m_ok->setDefault(true);
    // The names tests and the main window know the controls by.
    const std::pair<QObject*, const char*> handles[]
        = { { this, "FrmGo" }, { m_tree, "TVCards" }, { m_ok, "BtnOk" }, { m_cancel, "BtnCancel" } };
    for (const auto& [object, name] : handles)
        object->setObjectName(QString::fromLatin1(name));
    m_tree->setAccessibleName(QStringLiteral("名片夹"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    connect(m_tree, &FolderTreeView::textDropped, this, &MoveCardsDialog::dropText);
    connect(m_tree->folders(), &FolderModel::folderMoved, this, &MoveCardsDialog::folderMoved);
    connect(m_ok, &Button::click, this, &MoveCardsDialog::moveCardsAndClose);
    connect(m_cancel, &Button::click, this, &QDialog::reject);

    m_tree->resetRoot(m_store.cardsPath());
    m_tree->setFocus();
    setFixedSize(340, 400);
}

void MoveCardsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be hidden and shown again; the flag centres it on the first show only, so a
    // place the user dragged it to is kept.
    if (!m_placed) {
        m_placed = true;
        centerOnScreen(this);
    }
}

void MoveCardsDialog::dropText(const QModelIndex& target, const QString& text)
{
    if (!text.startsWith(QStringLiteral("node:")))
        return;
    bool ok = false;
    // For "node:12", mid(5) skips the five-character prefix and toInt gives 12. "node:x" leaves ok
    // false, and 0 is refused too, so neither reaches the tree.
    const int number = text.mid(5).toInt(&ok);
    if (!ok || number == 0)
        return;
    moveFolderNode(number, target);
}

bool MoveCardsDialog::moveFolderNode(int number, const QModelIndex& target)
{
    FolderModel* folders = m_tree->folders();
    const QModelIndex dragged = folders->indexOfNumber(number);
    // A folder cannot move into itself or below itself.
    if (!FolderModel::canMoveInto(dragged, target))
        return false;
    try {
        folders->moveFolder(dragged, target);
    } catch (const FileError&) {
        // A refused move (a folder of that name in the target, for one) changes
        // nothing and says nothing: the folder simply stays where it was.
        return false;
    }
    // Reached only when moveFolder did not throw; a later refused move does not reset it.
    m_changed = true;
    return true;
}

void MoveCardsDialog::moveCardsAndClose()
{
    // The folder the user picked; the focus alone resting on a node picks none.
    const QModelIndexList picked = m_tree->selectionModel()->selectedIndexes();
    // value(0) gives an invalid index when nothing is selected, where at(0) would read past the
    // end of an empty list.
    const QString target = FolderModel::folderFromIndex(picked.value(0));
    // Declared outside the try so that cards recorded here before an exception are still announced
    // below.
    QList<CardRef> moved;
    try {
        moveSelectedCardsWithProgress(this, m_cards, target, &moved);
    } catch (const CardChanged& e) {
        messages::show(this, messages::Icon::None, e.description());
        emit cardsChangedOnDisk();
    } catch (const MoveIncomplete& e) {
        messages::show(this, messages::Icon::None, e.description());
        emit cardsChangedOnDisk();
    } catch (const FileError& e) {
        messages::show(this, messages::Icon::None, e.description());
    }
    if (!moved.isEmpty())
        emit cardsMoved(moved);
    // Runs after a caught error too, so an accepted dialog does not prove that cards moved;
    // cardsMoved tells that.
    accept();
}

} // namespace velmora
