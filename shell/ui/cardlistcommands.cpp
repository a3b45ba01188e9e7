/*
 * Carries out the card list's commands on the model's current selection. The copy commands read
 * one selected row and put its text on the clipboard, the selection commands share one helper that
 * covers all rows, and moving changes the files first and the list after.
 */
#include "shell/ui/cardlistcommands.h"

#include "platform/errors.h"
#include "platform/ui/clipboard.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/ui/cardlistmodel.h"

namespace velmora {

void copySelectedName(const CardListModel& list)
{
    const int row = list.currentSelectedRow();
    putOnClipboard(row >= 0 ? list.entry(row).text : QString());
}

void copySelectedEmail(const CardListModel& list)
{
    const int row = list.currentSelectedRow();
    QString mail;
    if (row >= 0) {
        const CardRef ref = list.entry(row).ref;
        try {
            mail = CardFolder(ref.folder).read(ref.record).text(Field::EMail, 0);
            // A card without an address gives an empty but non-null text; null stands for no
            // selection or an unreadable card.
            if (mail.isNull())
                mail = QStringLiteral("");
        } catch (const FileError&) {
            // An unreadable card has no address to copy: the clipboard is emptied.
            mail = QString();
        }
    }
    putOnClipboard(mail);
}

namespace {
void selectEveryRow(CardListModel& list, QItemSelectionModel::SelectionFlags how)
{
    // Without rows the last index below would be row -1, which is no valid index.
    if (list.rowCount() == 0)
        return;
    list.selection()->select(QItemSelection(list.index(0), list.index(list.rowCount() - 1)), how);
}
} // namespace

void selectAllCards(CardListModel& list)
{
    selectEveryRow(list, QItemSelectionModel::Select);
}

void invertCardSelection(CardListModel& list)
{
    selectEveryRow(list, QItemSelectionModel::Toggle);
}

void moveSelectedCards(CardListModel& list, const QString& target, QList<CardRef>* moved)
{
    if (target.isEmpty())
        return;
    const QList<int> rows = list.selectedRows();
    // Going backwards keeps the remaining row numbers right: with rows 2 and 5, removing 5 first
    // leaves 2 in place.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        // A copy, because the entry is still needed after its row is removed.
        const CardEntry entry = list.entry(*it);
        // Only the card the entry was listed for moves (else CardChanged).
        moveCard(entry.ref.record, entry.ref.folder, target, { entry.text });
        list.removeRow(*it);
        if (moved)
            *moved << entry.ref;
    }
}

} // namespace velmora
