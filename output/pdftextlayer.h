#pragma once
// The text layer of a PDF that Qt wrote: what a reader gives back when the
// text is searched, copied or extracted. Qt names each glyph of an embedded
// font by the lowest code point that the font maps to it, so where a CJK font
// shares one glyph between a radical and an ideograph (⽣ and 生) or between
// the tab and the space, the text layer holds the radical or the tab. This
// puts the characters that were drawn back in its place.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace velmora {

// Rewrites every ToUnicode map of the PDF: a glyph named by a code point that
// `drawn` holds as a key is named by its value instead. The rest of the file
// keeps its bytes; the cross-reference table follows the new lengths. A file
// not laid out as Qt writes it comes back unchanged.
QByteArray correctTextLayer(const QByteArray& pdf, const QHash<char16_t, QString>& drawn);

} // namespace velmora
