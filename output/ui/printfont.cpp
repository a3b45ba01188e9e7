/*
 * Supplies the font cards are printed in, measures text in twips independently of the screen, and
 * finds characters that share a glyph with a drawn one. Measuring uses a tiny picture with a fixed
 * high resolution, so widths do not change with the output device.
 */
#include "output/ui/printfont.h"

#include <QFontMetricsF>
#include <QRawFont>

#include <vector>

namespace velmora {

namespace {

constexpr int ReferenceDpi = 1200;

} // namespace

QFont cardPrintFont()
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setFamilies({ QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans-serif") });
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(12);
    // Advances that grow with the size alone: the same breaks at every resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

FontMeasure::FontMeasure(const QFont& font)
    : m_font(font)
    , m_device(1, 1, QImage::Format_RGB32)
{
    m_font.setStyleStrategy(QFont::StyleStrategy(m_font.styleStrategy() | QFont::PreferNoShaping));
    const int dpm = int(ReferenceDpi / 0.0254 + 0.5);
    m_device.setDotsPerMeterX(dpm);
    m_device.setDotsPerMeterY(dpm);
}

// An inch has 1440 twips: an advance of 200 dots at 1200 dpi gives 240.
double FontMeasure::width(const QString& text) const
{
    return QFontMetricsF(m_font, &m_device).horizontalAdvance(text) * 1440.0 / m_device.logicalDpiX();
}

double FontMeasure::lineHeight() const
{
    return QFontMetricsF(m_font, &m_device).height() * 1440.0 / m_device.logicalDpiY();
}

// Maps the lowest code point of a shared glyph to the character really drawn. If U+2F00 and U+4E00
// share a glyph and only U+4E00 is drawn, the result maps U+2F00 to U+4E00.
QHash<char16_t, QString> glyphAliases(const QFont& font, const QSet<char16_t>& drawn)
{
    QHash<char16_t, QString> out;
    if (drawn.isEmpty())
        return out;
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return out;
    // Every code point of the basic plane, surrogates left out as the PDF's map leaves them.
    std::vector<QChar> all(0x10000);
    // Surrogates become null characters instead of being skipped, so index and code point stay
    // equal.
    for (uint c = 0; c < 0x10000; ++c)
        all[c] = (c >= 0xD800 && c <= 0xDFFF) ? QChar(u'\0') : QChar(char16_t(c));
    std::vector<quint32> glyphs(0x10000, 0);
    int count = int(glyphs.size());
    if (!raw.glyphIndexesForChars(all.data(), int(all.size()), glyphs.data(), &count)
        || count != int(all.size()))
        return out;
    QHash<quint32, char16_t> lowest;
    // Glyph 0 stands for a missing character and would tie unrelated ones together.
    for (uint c = 1; c < 0x10000; ++c)
        if (glyphs[c] != 0 && !lowest.contains(glyphs[c]))
            lowest.insert(glyphs[c], char16_t(c));
    for (char16_t c : drawn) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char16_t named = lowest.value(glyphs[c], c);
        // When the lowest code point is drawn as well, the glyph has no single meaning and gets no
        // entry.
        if (named != c && !drawn.contains(named))
            out.insert(named, QString(QChar(c)));
    }
    return out;
}

} // namespace velmora
