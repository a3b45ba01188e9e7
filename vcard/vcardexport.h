#pragma once
// Cards out of the store as one vCard file: each card with its photo and the
// relation path of its folder.

#include "store/cardstore.h"
#include "vcard/vcardsyntax.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::vcard {

// The content of the card's photo file; empty when it has none, when the
// name is not a plain file name in the Photos directory, or when it cannot be read.
QByteArray cardPhoto(const QString& photosDir, const CardRecord& card);

// The vCards of the cards, in the order given. Cards that are no longer in
// use in their folder are left out; `count` gets the number written. A
// folder that cannot be read adds nothing and a line to `problems`, which
// names it and says why.
QByteArray exportCards(CardStore& store, const QList<CardRef>& cards, Version v, int* count = nullptr,
    QStringList* problems = nullptr);
// The vCards of every card of the folders, folder by folder in ascending
// record order; an unreadable folder as for exportCards.
QByteArray exportFolders(CardStore& store, const QStringList& folders, Version v, int* count = nullptr,
    QStringList* problems = nullptr);

// Writes the file whole; throws FileError on failure.
void writeFileBytes(const QString& path, const QByteArray& bytes);

} // namespace velmora::vcard
