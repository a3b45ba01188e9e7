#pragma once
// Imported vCards into a card folder: which of them are probably there
// already, and storing the chosen ones with their photos.

#include "store/cardstore.h"
#include "vcard/vcardreader.h"

#include <QList>
#include <QSet>

#include <functional>

namespace velmora::vcard {

// The largest vCard file an import reads.
inline constexpr qint64 MaxImportBytes = qint64(512) << 20;

// The content of a vCard file to import. Only a regular file (no folder,
// FIFO or device) of at most MaxImportBytes is read; anything else throws
// FileError with a sentence that names the file and says what is wrong.
QByteArray readImportFile(const QString& path);

// Whether cards, taken one after another, are probably there already: a
// card of the folder, or one taken before, has the card's name and one of its
// telephone numbers (digits compared) or e-mail addresses. A refused card (a
// group) is none and counts for none.
class DuplicateCheck final
{
public:
    explicit DuplicateCheck(const QString& folder);
    bool take(const ImportedCard& card);

private:
    QSet<QString> m_known;
};

// DuplicateCheck's answer for each card of the list, in order.
QList<bool> probableDuplicates(const QString& folder, const QList<ImportedCard>& cards);

// Reads the vCards of `bytes` and stores them into the folder as they are
// read, a few hundred at a time, as one transaction: none of them is in use
// before all are written, and none when it fails. A refused card is passed
// over, a probable duplicate too unless `withDuplicates`; a dry run stores nothing. `seen` hears
// of every card in file order, with whether it is a probable duplicate and
// the number it is to have (0 when it is not stored); the numbers hold once
// the call returns. Gives whether the bytes are vCards. Throws FileError.
bool importVcards(CardStore& store, const QString& folder, QByteArrayView bytes, bool withDuplicates,
    bool dryRun, const std::function<void(const ImportedCard& card, bool duplicate, int record)>& seen);

// Writes each card's photo into the Photos directory and the card into the
// folder; gives the record numbers, in order. Throws FileError; the cards
// stored before the failure stay stored.
QList<int> storeCards(CardStore& store, const QString& folder, const QList<ImportedCard>& cards);
// Writes the card's photo, when it has one, into the Photos directory. Throws FileError.
void storePhoto(const QString& photosDir, const ImportedCard& card);

} // namespace velmora::vcard
