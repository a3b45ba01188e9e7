#pragma once
// A vCard's properties mapped onto a card's fields: each property kind by a
// handler of its own, the names, sex and birthday from their properties
// together. Inside vcard/ only.

#include "vcard/vcardreader.h"
#include "vcard/vcardsyntax.h"

namespace velmora::vcard {

// Fills `out`, a card as new, from `raw`.
void mapCard(const RawCard& raw, ImportedCard& out);

} // namespace velmora::vcard
