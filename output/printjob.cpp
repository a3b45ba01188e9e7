/*
 * Forwards drawing, pen and font calls to one current surface and adds what that surface lacks:
 * margins, line advance, paper size and table cells. Starting a document picks the surface and
 * fixes whether it is handled as paper or as canvas; that flag then steers page changes, the end
 * of the document and font scaling. Drawing, measuring and property calls need a started document
 * first. Positions live in the surface's pen, while margins, gap, zoom and stored paper size live
 * in the job and carry over to the next document.
 */
#include "output/printjob.h"

#include <stdexcept>

namespace velmora {

PrintJob::PrintJob(PrinterMetrics printerMetrics)
    : m_printerMetrics(std::move(printerMetrics))
{
}

// Every access to the surface after the start goes through here, so a call made too early throws
// instead of following a null pointer. The surface is borrowed, so it must outlive its use by the
// job.
PrintSurface& PrintJob::t() const
{
    if (!m_target)
        throw std::logic_error("PrintJob: no document started");
    return *m_target;
}

void PrintJob::setTarget(PrintSurface& target)
{
    m_target = &target;
    // The flag must match the real type of the target, because later static_casts rely on it
    // without checking. The paper branch leaves margins and gap as they were; in a new job both
    // are 0.
    if (target.isPrinter()) {
        m_isPrinter = true;
        return;
    }
    auto& canvas = static_cast<CanvasSurface&>(target);
    m_gap = 10;
    m_isPrinter = false;
    // Passing the whole extent yields a left margin of 0, or 50 if the extent is 0. The top margin
    // set next does not move the pen; it counts from the next centerBlock on.
    centerBlock(canvas.scaleWidth());
    m_top = 50;
    const std::optional<PageMetrics> m = m_printerMetrics ? m_printerMetrics() : std::nullopt;
    if (m) {
        canvas.setPaperWidth(m->paperWidth);
        canvas.setPaperHeight(m->paperHeight);
        canvas.setScaleHeight(m->printableHeight);
        canvas.setScaleWidth(m->printableWidth);
        return;
    }
    // Reached only when no printer metrics came back. One zero dimension is enough to replace both
    // with A4, and the result stays stored for later documents.
    if (m_paperW == 0 || m_paperH == 0) {
        m_paperW = A4Width;
        m_paperH = A4Height;
    }
    canvas.setPaperWidth(m_paperW);
    canvas.setScaleWidth(m_paperW);
    canvas.setPaperHeight(m_paperH);
    canvas.setScaleHeight(m_paperH);
}

void PrintJob::beginDocument(PrintSurface& target, double zoom)
{
    m_zoom = zoom;
    setTarget(target);
    if (m_isPrinter) {
        static_cast<PaperSurface&>(target).beginDocument();
        target.printText(QString());
        return;
    }
    auto& canvas = static_cast<CanvasSurface&>(target);
    canvas.clearSheet();
    canvas.beginDocument(zoom, m_paperW, m_paperH);
}

void PrintJob::writeLine(const QString& text)
{
    t().printText(text);
}
void PrintJob::plotPoint(double x, double y, quint32 color)
{
    t().point(x, y, color);
}
void PrintJob::printLine(double x0, double y0, double x1, double y1)
{
    t().line(x0, y0, x1, y1);
}
void PrintJob::printBox(double x0, double y0, double x1, double y1)
{
    t().box(x0, y0, x1, y1);
}
void PrintJob::printFilledBox(double x0, double y0, double x1, double y1, quint32 color)
{
    t().filledBox(x0, y0, x1, y1, color);
}
void PrintJob::printCircle(double x, double y, double r)
{
    t().circle(x, y, r);
}
void PrintJob::printPicture(const PictureRef& picture, double left, double top, double width, double height)
{
    t().picture(picture, left, top, width, height);
}

// The margins are not applied again here; a caller that wants the pen at them has to place it, for
// instance with centerBlock.
void PrintJob::newPage()
{
    if (m_isPrinter)
        static_cast<PaperSurface&>(t()).newPage();
    else
        static_cast<CanvasSurface&>(t()).clearSheet();
}

// On a canvas this does not touch the surface, so it does not throw even before a document has
// started. The target stays selected afterwards.
void PrintJob::endDocument()
{
    if (m_isPrinter)
        static_cast<PaperSurface&>(t()).endDocument();
}

double PrintJob::textWidth(const QString& text) const
{
    return t().textWidth(text);
}
double PrintJob::textHeight(const QString& text) const
{
    return t().textHeight(text);
}

// Only stores the values. The left margin takes effect at the next newLine, the top one at the
// next centerBlock.
void PrintJob::setMargins(double left, double top)
{
    m_left = left;
    m_top = top;
}

void PrintJob::centerBlock(double area)
{
    if (area > 0) {
        // With a printable width of 10000, a block of 6000 gets a left margin of 2000, and one of
        // 12000 gets 0 rather than a negative margin. Without a target the width counts as 0, so
        // the margin is 0 and no pen is moved.
        const double printable = m_target ? m_target->scaleWidth() : 0;
        m_left = printable - area > 0 ? (printable - area) / 2 : 0;
    } else {
        m_left = 50;
    }
    if (m_target) {
        m_target->setCurrentX(m_left);
        m_target->setCurrentY(m_top);
    }
}

// Advances by the height of a fixed sample, so the step depends on the font and not on what was
// written. printText already drops the pen one line, so calling this after writeLine leaves a
// blank line.
void PrintJob::newLine()
{
    PrintSurface& s = t();
    s.setCurrentY(s.currentY() + s.textHeight(QStringLiteral("AA")));
    s.setCurrentX(m_left);
}

void PrintJob::newLineWithGap(double space)
{
    PrintSurface& s = t();
    s.setCurrentY(s.currentY() + s.textHeight(QStringLiteral("AA")) + m_gap + space);
    s.setCurrentX(m_left);
}

// Affects the next canvas document, not the one in progress.
void PrintJob::setPaperSize(const QString& name, double width, double height)
{
    if (name.compare(u"A4", Qt::CaseInsensitive) == 0) {
        m_paperW = A4Width;
        m_paperH = A4Height;
    } else if (name.compare(u"A5", Qt::CaseInsensitive) == 0) {
        m_paperW = A5Width;
        m_paperH = A5Height;
    } else {
        m_paperW = width;
        m_paperH = height;
    }
}

void PrintJob::layCell(QString& text, double width, const QString& align, double space, const QString* border)
{
    PrintSurface& s = t();
    const double x0 = s.currentX(), y0 = s.currentY();
    const double x1 = x0 + width + m_gap;
    // The sample mixes Latin and Chinese, so cells in the same font and with the same spacing are
    // equally high whatever they contain.
    const double y1 = y0 + s.textHeight(QStringLiteral("XX的")) + space + m_gap;
    const int lineWidth = s.drawWidth();
    if (border) {
        const double edges[4][4]
            = { { x0, y0, x0, y1 }, { x0, y0, x1, y0 }, { x1, y0, x1, y1 }, { x0, y1, x1, y1 } };
        // A border of "1020" draws the left edge 1 wide and the right edge 2 wide. Zeros,
        // non-digits and missing characters draw nothing, so an empty string gives no outline,
        // unlike a null pointer.
        for (int i = 0; i < 4 && i < border->size(); ++i) {
            const int w = border->at(i).digitValue();
            if (w > 0) {
                s.setDrawWidth(w);
                s.line(edges[i][0], edges[i][1], edges[i][2], edges[i][3]);
            }
        }
    } else {
        s.setDrawWidth(1);
        s.box(x0, y0, x1, y1);
    }
    s.setDrawWidth(lineWidth);
    s.setCurrentX(x0 + m_gap);
    s.setCurrentY(y0);
    // Drops one character at a time from the end until the text fits, taking both halves of a
    // surrogate pair together so that no broken half remains. A width of 0 or less skips the
    // shortening.
    while (width > 0 && !text.isEmpty() && s.textWidth(text) > width)
        text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    // Measured after shortening, so the offset uses the text really printed. With x0 = 100, width
    // 1000 and text 400 wide, R starts at 700 and C at 400; anything else keeps the start at x0
    // plus the gap.
    if (align.compare(u"R", Qt::CaseInsensitive) == 0)
        s.setCurrentX(x0 + width - s.textWidth(text));
    else if (align.compare(u"C", Qt::CaseInsensitive) == 0)
        s.setCurrentX(x0 + (width - s.textWidth(text)) / 2);
    s.setCurrentY(s.currentY() + (m_gap + space) / 2);
    s.printText(text);
    // printText has moved the pen to x = 0 on a lower line; putting it at the top-right corner
    // lets the next cell continue the row.
    s.setCurrentX(x1);
    s.setCurrentY(y0);
}

void PrintJob::drawCell(
    QString& text, double width, const QString& align, double space, const QString& border)
{
    layCell(text, width, align, space, &border);
}

void PrintJob::drawOutlinedCell(QString& text, double width, const QString& align, double space)
{
    layCell(text, width, align, space, nullptr);
}

double PrintJob::currentX() const
{
    return t().currentX();
}
void PrintJob::setCurrentX(double x)
{
    t().setCurrentX(x);
}
double PrintJob::currentY() const
{
    return t().currentY();
}
void PrintJob::setCurrentY(double y)
{
    t().setCurrentY(y);
}
quint32 PrintJob::backColor() const
{
    return t().backColor();
}
void PrintJob::setBackColor(quint32 c)
{
    t().setBackColor(c);
}
quint32 PrintJob::foreColor() const
{
    return t().foreColor();
}
void PrintJob::setForeColor(quint32 c)
{
    t().setForeColor(c);
}
void PrintJob::setFontName(const QString& family)
{
    t().setFontName(family);
}

// Undoes the scaling of setFontSize: at zoom 0.5 on a canvas, 12 points are set as 6 and read back
// as 12. A zoom of 0 returns the raw size to avoid dividing by it.
double PrintJob::fontSize() const
{
    const double s = t().fontSize();
    return m_isPrinter || m_zoom == 0 ? s : s / m_zoom;
}

void PrintJob::setFontSize(double points)
{
    t().setFontSize(m_isPrinter ? points : points * m_zoom);
}
bool PrintJob::fontBold() const
{
    return t().fontBold();
}
void PrintJob::setFontBold(bool on)
{
    t().setFontBold(on);
}
bool PrintJob::fontItalic() const
{
    return t().fontItalic();
}
void PrintJob::setFontItalic(bool on)
{
    t().setFontItalic(on);
}
bool PrintJob::fontStrikethru() const
{
    return t().fontStrikethru();
}
void PrintJob::setFontStrikethru(bool on)
{
    t().setFontStrikethru(on);
}
bool PrintJob::fontUnderline() const
{
    return t().fontUnderline();
}
void PrintJob::setFontUnderline(bool on)
{
    t().setFontUnderline(on);
}
int PrintJob::drawWidth() const
{
    return t().drawWidth();
}
void PrintJob::setDrawWidth(int w)
{
    t().setDrawWidth(w);
}
LineStyle PrintJob::lineStyle() const
{
    return t().lineStyle();
}
void PrintJob::setLineStyle(LineStyle s)
{
    t().setLineStyle(s);
}
PenMode PrintJob::penMode() const
{
    return t().penMode();
}
void PrintJob::setPenMode(PenMode m)
{
    t().setPenMode(m);
}
double PrintJob::paperWidth() const
{
    return t().scaleWidth();
}
double PrintJob::paperHeight() const
{
    return t().scaleHeight();
}

} // namespace velmora
