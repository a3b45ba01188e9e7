#pragma once
// The commands that act on the card list (the name list under the folder
// tree): copying the selected person's name or e-mail address, selecting all
// or the opposite entries, and moving the selected cards into a folder.

#include "store/cardentry.h"

#include <QList>
#include <QString>

namespace velmora {

class CardListModel;

// The selected entry's name on the clipboard (emptied when none is selected).
void copySelectedName(const CardListModel& list);
// The first e-mail address of the selected entry's card on the clipboard
// (emptied when none is selected or the card cannot be read).
void copySelectedEmail(const CardListModel& list);
void selectAllCards(CardListModel& list);
void invertCardSelection(CardListModel& list);

// Moves the selected cards into target, last selected first, removing each
// moved entry from the list; each moved card is added to *moved. A failure
// throws FileError (CardChanged when a listed card was changed by another
// program) and leaves the cards handled so far moved.
void moveSelectedCards(CardListModel& list, const QString& target, QList<CardRef>* moved);

} // namespace velmora
