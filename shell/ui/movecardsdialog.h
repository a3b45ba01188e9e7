#pragma once
// The folder reorganisation dialog: a folder tree of its own onto whose nodes
// folders are dragged to change the hierarchy, and, in card mode, the choice
// of the folder that receives the name list's selected cards.

#include "store/cardentry.h"

#include <QDialog>
#include <QList>

namespace velmora {

class Button;
class CardListModel;
class CardStore;
class FolderTreeView;

class MoveCardsDialog final : public QDialog
{
    Q_OBJECT
public:
    MoveCardsDialog(CardStore& store, CardListModel& cards, QWidget* parent = nullptr);

    FolderTreeView* tree() const { return m_tree; }
    Button* okButton() const { return m_ok; }
    Button* cancelButton() const { return m_cancel; }
    // Whether a folder was moved while the dialog was open.
    bool changed() const { return m_changed; }

    // Moves the folder of node number `number` into the target node's folder.
    // False when nothing moved.
    bool moveFolderNode(int number, const QModelIndex& target);
    // The drop of a text onto a node.
    void dropText(const QModelIndex& target, const QString& text);
    // OK: the selected cards into the selected folder, then close.
    void moveCardsAndClose();

signals:
    void cardsMoved(const QList<CardRef>& cards);
    // A folder now lives under another path.
    void folderMoved(const QString& oldPath, const QString& newPath);
    // A listed card was changed by another program: the list is to be read again.
    void cardsChangedOnDisk();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CardStore& m_store;
    CardListModel& m_cards;
    FolderTreeView* m_tree = nullptr;
    Button* m_ok = nullptr;
    Button* m_cancel = nullptr;
    bool m_changed = false;
    bool m_placed = false;
};

} // namespace velmora
