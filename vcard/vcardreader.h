#pragma once
// vCards of other programs (2.1, 3.0, 4.0) mapped back onto card fields. A
// value that a field cannot hold as it is (too long, or with characters code
// page 936 lacks) is stored as the store stores it and listed as a change; a
// value without a field of its own goes into the note, listed too.

#include "store/cardrecord.h"
#include "vcard/vcardsyntax.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace velmora::vcard {

struct FieldChange
{
    QString field; // the field's caption, "中文名字"
    QString original; // the value in the vCard
    QString stored; // what the card holds instead
    QString reason; // why, in the program's words
};

struct ImportedCard
{
    CardRecord card; // Photo names the file below when there is a photo
    QByteArray photo; // the embedded picture
    QString photoFile; // its file name in the Photos directory
    QList<FieldChange> changes; // nothing silent: every value not stored as given
    QString categories; // CATEGORIES as written, for the preview
    QString uid; // UID as written; empty when none or when it cannot be kept
    QString family; // N's family name where the name alone would be split otherwise
    QString refused; // why it is no card to import (a group); empty for a card
    bool sexUnknown = false; // no GENDER: stored as a man, and exported without one
};

struct ReadResult
{
    bool isVcard = false;
    QList<ImportedCard> cards;
};

// `threads`: how many pieces of the file are read side by side; 0 lets the
// size of the file decide. The cards are the same either way.
ReadResult readVcards(QByteArrayView bytes, int threads = 0);

// Hands the cards to `take` one at a time as they are read, in file order;
// the card is `take`'s to keep or move. Only the text and one card are held,
// however many the file has. Gives whether the bytes are vCards.
bool forEachVcard(QByteArrayView bytes, const std::function<void(ImportedCard& card)>& take);

// The caption of a field in lists of changes.
QString fieldCaption(Field f);

// The photo's file name in the Photos directory: named by its content, so the
// same picture imported twice is one file.
QString photoFileName(const QByteArray& photo);

} // namespace velmora::vcard
