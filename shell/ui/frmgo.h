#pragma once
// The folder reorganisation dialog: a folder tree of its own onto whose nodes
// folders are dragged to change the hierarchy, and, in card mode, the choice
// of the folder that receives the name list's selected cards.

#include "store/cardstore.h"

#include <QDialog>
#include <QList>

class QTreeWidgetItem;

namespace velmora {

class Button;
class CardListModel;
class FolderTree;

class FrmGo final : public QDialog
{
    Q_OBJECT
public:
    FrmGo(CardStore& store, CardListModel& cards, QWidget* parent = nullptr);

    FolderTree* tree() const { return m_tree; }
    Button* okButton() const { return m_ok; }
    Button* cancelButton() const { return m_cancel; }
    // Whether a folder was moved while the dialog was open.
    bool changed() const { return m_changed; }

    // Moves the folder of node number `index` into the target node's folder.
    // False when nothing moved.
    bool moveFolderNode(int index, QTreeWidgetItem* target);
    // The drop of a text onto a node.
    void dropText(QTreeWidgetItem* target, const QString& text);
    // BtnOk: the selected cards into the selected folder, then close.
    void moveCardsAndClose();

signals:
    void cardsMoved(const QList<CardRef>& cards);
    // A listed card was changed by another program: the list is to be read again.
    void cardsChangedOnDisk();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CardStore& m_store;
    CardListModel& m_cards;
    FolderTree* m_tree = nullptr;
    Button* m_ok = nullptr;
    Button* m_cancel = nullptr;
    bool m_changed = false;
    bool m_placed = false;
};

} // namespace velmora
