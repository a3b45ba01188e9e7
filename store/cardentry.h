#pragma once
// A card as a list shows it: its entry text, where it is stored, and the
// icon's sex. The name list, the search, export and the CLI all work on these.

#include "store/cardstore.h"

#include <QList>
#include <QString>

namespace velmora {

struct CardEntry
{
    QString text; // the entry text
    CardRef ref; // folder and record number
    bool man = false; // small icon: man or woman
    bool operator==(const CardEntry&) const = default;
};

// FieldText of Name, else EName, else WebName.
QString cardListText(const CardRecord& card);

// Fills the list with a folder's cards in ascending record order; gives false
// (and an empty list) when the folder could not be read.
bool listFolderCards(const QString& folder, QList<CardEntry>* out);

} // namespace velmora
