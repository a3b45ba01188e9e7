#pragma once
// Imported vCards into a card folder: which of them are probably there
// already, and storing the chosen ones with their photos.

#include "store/cardstore.h"
#include "vcard/vcardreader.h"

#include <QList>

namespace velmora::vcard {

// True for each card whose name is that of a card in the folder, or of a
// card before it in the list, that also has one of its telephone numbers
// (digits compared) or e-mail addresses. A refused card (a group) is none
// and counts for none.
QList<bool> probableDuplicates(const QString& folder, const QList<ImportedCard>& cards);

// Writes each card's photo into the Photos directory and the card into the
// folder; gives the record numbers, in order. Throws FileError; the cards
// stored before the failure stay stored.
QList<int> storeCards(CardStore& store, const QString& folder, const QList<ImportedCard>& cards);
// Writes the card's photo, when it has one, into the Photos directory. Throws FileError.
void storePhoto(const QString& photosDir, const ImportedCard& card);

} // namespace velmora::vcard
