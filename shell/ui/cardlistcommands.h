#pragma once
// The commands that act on the card list (the name list under the folder
// tree): copying the selected person's name or e-mail address, selecting all
// or the opposite entries, and moving the selected cards into a folder.

#include "store/cardentry.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace velmora {

class CardListModel;

// The selected entry's name on the clipboard (emptied when none is selected).
void copySelectedName(const CardListModel& list);
// The first e-mail address of the selected entry's card on the clipboard
// (emptied when none is selected or the card cannot be read).
void copySelectedEmail(const CardListModel& list);
void selectAllCards(CardListModel& list);
void invertCardSelection(CardListModel& list);

// Moves the selected cards into target, last selected first, one batch for
// each folder they come from, removing the moved entries from the list; each
// moved card is added to *moved. `progress` hears how many of all are written
// so far; when it answers false the batch under way is given up whole and no
// further one begins. A failure throws FileError and leaves the batches done
// so far moved; cards changed by another program since they were listed stay
// where they are, and CardChanged is thrown once the others are moved.
void moveSelectedCards(CardListModel& list, const QString& target, QList<CardRef>* moved,
    const std::function<bool(qsizetype done, qsizetype total)>& progress = {});

// moveSelectedCards with a progress window over `owner` that shows once the
// move takes more than a second; its "取消" gives up the batch under way.
void moveSelectedCardsWithProgress(
    QWidget* owner, CardListModel& list, const QString& target, QList<CardRef>* moved);

} // namespace velmora
