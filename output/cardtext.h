#pragma once
// Cards as labelled text: one line per filled field, CR LF, code page 936.
// The export window, the print file and velmora-cli all write through here.
// Writers append to a byte buffer; the caller puts the buffer into its file
// only once the whole set is written, so a card that cannot be read never
// leaves half a file behind.

#include "platform/errors.h"
#include "store/cardentry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The lines of one card's block, the closing " " line included. `relation` is
// the relation path of the card's folder.
QStringList cardTextLines(const CardRecord& card, const QString& relation);

// The three card sets of the export and print commands.
enum class CardSet { All, List, Selected };
// "all", "cur" and "sel"; false for any other name.
bool cardSetByName(QStringView name, CardSet* out);

// One block, encoded; `folder` (ending in the separator) gives the relation path.
void writeCardText(QByteArray& out, const CardRecord& card, const QString& cardsDir, const QString& folder);
// Every used record of the folder in ascending record number.
void writeFolderCards(QByteArray& out, CardStore& store, const QString& folder);
// Every folder below the Cards directory in walk order (the Cards directory
// itself left out), each folder's cards in ascending record number.
// `skipped` gets a line for each folder the walk passes over.
void writeAllCards(QByteArray& out, CardStore& store, QStringList* skipped = nullptr);
// The cards the entries name, first to last: the list set takes all entries
// of the card list, the selected set the selected ones in list order. With
// `asListed` each record must still hold the card listed under the entry's
// text (else CardChanged, and nothing is written).
void writeEntryCards(
    QByteArray& out, CardStore& store, const QList<CardEntry>& entries, bool asListed = false);

// One of the sets; `entries` are entries of the card list, used by the list
// and selected sets and checked as listed.
void writeCardSet(QByteArray& out, CardStore& store, CardSet set, const QList<CardEntry>& entries);

// The card listed by the entry; CardChanged when `asListed` and the record no
// longer holds it. Other failures name the card folder.
CardRecord readEntryCard(CardStore& store, const CardEntry& entry, bool asListed);
// A failure of a card folder's files, saying which folder.
FileError folderFailure(CardStore& store, const QString& folder, const FileError& error);

} // namespace velmora
