#pragma once
// The one font of the printed card text: the preview sheet, paper and a PDF
// all use it, and all measure it alike (at the printer's resolution, without
// hinting), so that they break lines and pages at the same places.

#include "output/cardpages.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QSet>

namespace velmora {

// Noto Sans CJK SC (or the next CJK sans the system has), 12 points.
QFont cardPrintFont();

// Measures text in a font at 1200 dots per inch, in twips.
class FontMeasure final : public TextMeasure
{
public:
    explicit FontMeasure(const QFont& font);
    double width(const QString& text) const override;
    double lineHeight() const override;

private:
    QFont m_font;
    QImage m_device;
};

// For a text layer: the code point a PDF names each drawn character's glyph
// by (the font's lowest code point for that glyph), where it is not the
// character itself, mapped to the character.
QHash<char16_t, QString> glyphAliases(const QFont& font, const QSet<char16_t>& drawn);

} // namespace velmora
