#pragma once
// Drawing the print job's calls with a QPainter: positions in twips (or the
// canvas's own extent) become device pixels by one scale per direction, text
// is measured on the device itself. The preview sheet and the printer share
// this; PagedSurface is the printer side over QPrinter or a PDF writer.

#include "output/printsurface.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSet>

#include <functional>
#include <memory>

class QBuffer;
class QPagedPaintDevice;
class QPageLayout;
class QPdfWriter;

namespace velmora {

// A colour of the form 0x00BBGGRR, or 0x800000nn for a system colour.
QColor colorOf(quint32 value);
// The core's font description laid over a real font: what it names replaces
// the base's, the rest (fallback families, hints) stays.
QFont fontFrom(const FontDescription& wanted, QFont base = QFont());
FontDescription fontDescriptionOf(const QFont& font);
// The decoded picture; null when it cannot be read.
QImage imageOf(const PictureRef& picture);

template <typename Base> class PainterSurface : public Base
{
public:
    double currentX() const override { return m_x; }
    void setCurrentX(double x) override { m_x = x; }
    double currentY() const override { return m_y; }
    void setCurrentY(double y) override { m_y = y; }

    void printText(const QString& text) override
    {
        if (!text.isEmpty()) {
            paint([&](QPainter& p) {
                p.setFont(textFont());
                p.setPen(colorOf(m_fore));
                const QFontMetricsF fm(textFont(), p.device());
                p.drawText(QPointF(m_x * scaleX(), m_y * scaleY() + fm.ascent()), text);
            });
        }
        m_x = 0;
        m_y += textHeight(text);
    }
    void point(double x, double y, quint32 color) override
    {
        paint([&](QPainter& p) {
            QPen pen(colorOf(color));
            pen.setWidth(std::max(1, m_drawWidth));
            p.setPen(pen);
            p.drawPoint(QPointF(x * scaleX(), y * scaleY()));
        });
    }
    void line(double x0, double y0, double x1, double y1) override
    {
        paint([&](QPainter& p) {
            p.setPen(pen());
            p.drawLine(QPointF(x0 * scaleX(), y0 * scaleY()), QPointF(x1 * scaleX(), y1 * scaleY()));
        });
        m_x = x1;
        m_y = y1;
    }
    void box(double x0, double y0, double x1, double y1) override
    {
        paint([&](QPainter& p) {
            p.setPen(pen());
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect(x0, y0, x1, y1));
        });
        m_x = x1;
        m_y = y1;
    }
    void filledBox(double x0, double y0, double x1, double y1, quint32 color) override
    {
        paint([&](QPainter& p) {
            QPen outline = pen();
            outline.setColor(colorOf(color));
            p.setPen(outline);
            p.setBrush(colorOf(color));
            p.drawRect(rect(x0, y0, x1, y1));
        });
        m_x = x1;
        m_y = y1;
    }
    void circle(double x, double y, double r) override
    {
        paint([&](QPainter& p) {
            p.setPen(pen());
            p.setBrush(Qt::NoBrush);
            // Round on the device, as the radius is taken across.
            p.drawEllipse(QPointF(x * scaleX(), y * scaleY()), r * scaleX(), r * scaleX());
        });
        m_x = x;
        m_y = y;
    }
    void picture(const PictureRef& picture, double left, double top, double width, double height) override
    {
        const QImage image = imageOf(picture);
        if (image.isNull())
            return;
        paint([&](QPainter& p) {
            p.drawImage(QRectF(left * scaleX(), top * scaleY(), width * scaleX(), height * scaleY()), image);
        });
    }

    double textWidth(const QString& text) const override
    {
        return QFontMetricsF(textFont(), measuringDevice()).horizontalAdvance(text) / scaleX();
    }
    double textHeight(const QString& text) const override
    {
        const QFontMetricsF fm(textFont(), measuringDevice());
        const int lines = std::max<int>(1, int(text.count(u'\n')) + 1);
        return fm.height() * lines / scaleY();
    }

    quint32 backColor() const override { return m_back; }
    void setBackColor(quint32 c) override { m_back = c; }
    quint32 foreColor() const override { return m_fore; }
    void setForeColor(quint32 c) override { m_fore = c; }
    FontDescription fontDescription() const override { return fontDescriptionOf(m_font); }
    void setFontDescription(const FontDescription& wanted) override { setQtFont(fontFrom(wanted, m_font)); }
    // The window side's whole font, fallbacks and hints included.
    const QFont& qtFont() const { return m_font; }
    virtual void setQtFont(const QFont& f) { m_font = f; }
    void setFontName(const QString& family) override { m_font.setFamilies({ family }); }
    double fontSize() const override { return m_font.pointSizeF(); }
    void setFontSize(double points) override
    {
        if (points > 0)
            m_font.setPointSizeF(points);
    }
    bool fontBold() const override { return m_font.bold(); }
    void setFontBold(bool on) override { m_font.setBold(on); }
    bool fontItalic() const override { return m_font.italic(); }
    void setFontItalic(bool on) override { m_font.setItalic(on); }
    bool fontStrikethru() const override { return m_font.strikeOut(); }
    void setFontStrikethru(bool on) override { m_font.setStrikeOut(on); }
    bool fontUnderline() const override { return m_font.underline(); }
    void setFontUnderline(bool on) override { m_font.setUnderline(on); }
    int drawWidth() const override { return m_drawWidth; }
    void setDrawWidth(int w) override { m_drawWidth = std::max(1, w); }
    LineStyle lineStyle() const override { return m_lineStyle; }
    void setLineStyle(LineStyle s) override { m_lineStyle = s; }
    PenMode penMode() const override { return m_penMode; }
    void setPenMode(PenMode m) override { m_penMode = m; }

protected:
    // Runs the drawing step with a painter on the device.
    virtual void paint(const std::function<void(QPainter&)>& step) = 0;
    virtual const QPaintDevice* measuringDevice() const = 0;
    // Device pixels per unit of the coordinate extent.
    virtual double scaleX() const = 0;
    virtual double scaleY() const = 0;

    // The font as text is drawn in. Plain card text needs no shaping; shaped,
    // a CJK font's Latin digits can turn into alternate glyphs that a PDF's
    // text layer cannot name (a "0" after a letter would copy as a space).
    QFont textFont() const
    {
        QFont f = m_font;
        f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
        return f;
    }

    // The pen of the line width, line style and drawing mode; the mode is set on the painter.
    QPen pen() const
    {
        static constexpr Qt::PenStyle kStyles[] = { Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
            Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine };
        QPen p(colorOf(m_fore));
        p.setWidth(m_drawWidth);
        const auto style = static_cast<int>(m_lineStyle);
        p.setStyle(style >= 0 && style <= 6 ? kStyles[style] : Qt::SolidLine);
        return p;
    }
    // The composition of a drawing mode; raster modes only where the device has pixels.
    static QPainter::CompositionMode compositionOf(PenMode mode, bool raster)
    {
        if (!raster)
            return QPainter::CompositionMode_SourceOver;
        switch (mode) {
        case PenMode::NotCopyPen:
            return QPainter::RasterOp_NotSource;
        case PenMode::Invert:
            return QPainter::RasterOp_NotDestination;
        case PenMode::XorPen:
            return QPainter::RasterOp_SourceXorDestination;
        case PenMode::MaskPen:
            return QPainter::RasterOp_SourceAndDestination;
        case PenMode::MergePen:
            return QPainter::RasterOp_SourceOrDestination;
        default:
            return QPainter::CompositionMode_SourceOver;
        }
    }
    QRectF rect(double x0, double y0, double x1, double y1) const
    {
        return QRectF(QPointF(x0 * scaleX(), y0 * scaleY()), QPointF(x1 * scaleX(), y1 * scaleY()))
            .normalized();
    }

    double m_x = 0;
    double m_y = 0;
    quint32 m_back = 0x00FFFFFF;
    quint32 m_fore = 0;
    QFont m_font;
    int m_drawWidth = 1;
    LineStyle m_lineStyle = LineStyle::Solid;
    PenMode m_penMode = PenMode::CopyPen;
};

// The printer side: the pages of one document, written as a PDF into memory.
// Paper and a PDF file both come from here: a printer gets the finished file
// as one print job. Every document begun after the first goes on as a further
// page of the same file.
class PagedSurface final : public PainterSurface<PaperSurface>
{
public:
    PagedSurface(const QPageLayout& layout, const QString& title);
    ~PagedSurface() override;

    std::optional<PageMetrics> pageMetrics() const override;
    void beginDocument() override;
    void newPage() override;
    void endDocument() override { }
    void printText(const QString& text) override;
    // The finished file, its text layer naming the characters drawn; thrown
    // as FileError when it could not be made.
    QByteArray finish();
    // Pages begun so far.
    int pages() const { return m_pages; }

    double scaleWidth() const override;
    double scaleHeight() const override;

protected:
    void paint(const std::function<void(QPainter&)>& step) override;
    const QPaintDevice* measuringDevice() const override;
    double scaleX() const override;
    double scaleY() const override;

private:
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_pages = 0;
    QSet<char16_t> m_drawn;
    QList<QFont> m_fonts;
};

// The page layout of page metrics: the paper, and margins that leave the
// printable area at its place.
QPageLayout pageLayoutOf(const PageMetrics& metrics);

// The metrics of a page layout, in twips.
PageMetrics pageMetricsOf(const QPageLayout& layout);

} // namespace velmora
