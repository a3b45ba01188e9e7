/*
 * Translates colours, fonts, pictures and page metrics between the print job's form and Qt's, and
 * writes the job's pages as one PDF held in memory. PagedSurface supplies the painter, the
 * measuring device and the scale that PainterSurface's drawing calls rely on. The order is
 * beginDocument, then drawing and newPage, then finish, because drawing without an active painter
 * throws. Characters and fonts are recorded as text is drawn, and finish uses them to correct the
 * PDF's text layer.
 */
#include "output/ui/paintersurface.h"

#include "output/pdftextlayer.h"
#include "output/ui/printfont.h"
#include "platform/errors.h"

#include <QBuffer>
#include <QPdfWriter>

#include <QGuiApplication>
#include <QPalette>

namespace velmora {

namespace {

QString printerFailure()
{
    return QStringLiteral("打印机没有响应，或拒绝了打印作业。");
}

} // namespace

QColor colorOf(quint32 value)
{
    // The top bit marks a system colour, picked by the low byte: 0x8000000F gives 15, the
    // palette's button colour. Otherwise red sits in the low byte, so 0x000000FF is pure red.
    if (value & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 5:
            return pal.color(QPalette::Base);
        case 8:
            return pal.color(QPalette::Text);
        case 15:
            return pal.color(QPalette::Button);
        case 18:
            return pal.color(QPalette::ButtonText);
        default:
            return pal.color(QPalette::WindowText);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QFont fontFrom(const FontDescription& wanted, QFont base)
{
    // Only a different family replaces the list, so a font read back keeps its fallbacks.
    if (!wanted.family.isEmpty() && wanted.family != base.family())
        base.setFamilies({ wanted.family });
    // A font sized in pixels reports a point size of -1, so its description leaves the base's size
    // alone.
    if (wanted.pointSize > 0)
        base.setPointSizeF(wanted.pointSize);
    base.setBold(wanted.bold);
    base.setItalic(wanted.italic);
    base.setUnderline(wanted.underline);
    base.setStrikeOut(wanted.strikeOut);
    return base;
}

FontDescription fontDescriptionOf(const QFont& font)
{
    return FontDescription { font.family(), font.pointSizeF(), font.bold(), font.italic(), font.underline(),
        font.strikeOut() };
}

QImage imageOf(const PictureRef& picture)
{
    if (!picture.bytes.isEmpty())
        return QImage::fromData(picture.bytes);
    return picture.path.isEmpty() ? QImage() : QImage(picture.path);
}

PageMetrics pageMetricsOf(const QPageLayout& layout)
{
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    return { full.width() * 20, full.height() * 20, paint.width() * 20, paint.height() * 20,
        paint.left() * 20, paint.top() * 20 };
}

QPageLayout pageLayoutOf(const PageMetrics& m)
{
    const QSizeF paper(m.paperWidth / 20, m.paperHeight / 20);
    // Right and bottom are what the paper has left: width 11900, left 360 and printable 11180
    // twips leave 360, which is 18 points. They are held at zero because setMargins refuses the
    // whole set when one is negative.
    const QMarginsF margins(m.left / 20, m.top / 20,
        std::max(0.0, (m.paperWidth - m.left - m.printableWidth) / 20),
        std::max(0.0, (m.paperHeight - m.top - m.printableHeight) / 20));
    QPageLayout layout(QPageSize(paper, QPageSize::Point, QString(), QPageSize::ExactMatch),
        paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
        QPageLayout::Point);
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(margins);
    return layout;
}

PagedSurface::PagedSurface(const QPageLayout& layout, const QString& title)
    : m_buffer(std::make_unique<QBuffer>())
{
    m_buffer->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Velmora"));
    m_writer->setResolution(1200);
    m_writer->setPageLayout(layout);
    m_font = QFont();
}

PagedSurface::~PagedSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

std::optional<PageMetrics> PagedSurface::pageMetrics() const
{
    return pageMetricsOf(m_writer->pageLayout());
}

void PagedSurface::beginDocument()
{
    m_x = 0;
    m_y = 0;
    if (m_painter.isActive()) {
        newPage();
        return;
    }
    if (!m_painter.begin(m_writer.get()))
        throw FileError(printerFailure());
    // The painter's begin() has already opened the first page.
    m_pages = 1;
}

void PagedSurface::newPage()
{
    if (!m_painter.isActive() || !m_writer->newPage())
        throw FileError(printerFailure());
    ++m_pages;
    m_x = 0;
    m_y = 0;
}

void PagedSurface::printText(const QString& text)
{
    for (QChar c : text)
        m_drawn.insert(c.unicode());
    if (!text.isEmpty()) {
        // The font is recorded as textFont() gives it, the form the text is drawn in, so
        // glyphAliases is asked about that same font.
        const QFont f = textFont();
        if (!m_fonts.contains(f))
            m_fonts.append(f);
    }
    PainterSurface::printText(text);
}

QByteArray PagedSurface::finish()
{
    // Ending the painter makes the writer complete the PDF; a buffer read before that would be cut
    // short.
    if (m_painter.isActive() && !m_painter.end())
        throw FileError(printerFailure());
    QHash<char16_t, QString> drawn;
    // Each font is asked about all the characters drawn; where two fonts give the same key, the
    // later one wins.
    for (const QFont& f : m_fonts)
        drawn.insert(glyphAliases(f, m_drawn));
    return correctTextLayer(m_buffer->data(), drawn);
}

double PagedSurface::scaleWidth() const
{
    return pageMetricsOf(m_writer->pageLayout()).printableWidth;
}
double PagedSurface::scaleHeight() const
{
    return pageMetricsOf(m_writer->pageLayout()).printableHeight;
}

void PagedSurface::paint(const std::function<void(QPainter&)>& step)
{
    if (!m_painter.isActive())
        throw FileError(printerFailure());
    // Pen, brush and font set by one step do not carry over to the next.
    m_painter.save();
    step(m_painter);
    m_painter.restore();
}

const QPaintDevice* PagedSurface::measuringDevice() const
{
    return m_writer.get();
}
double PagedSurface::scaleX() const
{
    // 1440 twips make an inch: at 1200 dpi this is 0.833, so 720 twips become 600 pixels.
    return m_writer->logicalDpiX() / 1440.0;
}
double PagedSurface::scaleY() const
{
    return m_writer->logicalDpiY() / 1440.0;
}

} // namespace velmora
