#pragma once
// A print job: page-producing code writes lines and simple graphics through
// it, and the document's start decides whether they reach the printer or the
// preview sheet. It keeps a left and top margin for line-by-line layout and
// draws table cells.

#include "output/printsurface.h"

namespace velmora {

class PrintJob final
{
public:
    // `printerMetrics` asks the system printer; without it (or when it gives
    // nothing) a canvas gets the stored paper size, A4 when none is stored.
    explicit PrintJob(PrinterMetrics printerMetrics = {});

    // Selects the target and begins a document on it: on the printer the job
    // starts with one empty line; a canvas is cleared and prepared for a page.
    void beginDocument(PrintSurface& target, double zoom);
    void writeLine(const QString& text);
    void plotPoint(double x, double y, quint32 color);
    void printLine(double x0, double y0, double x1, double y1);
    void printBox(double x0, double y0, double x1, double y1);
    void printFilledBox(double x0, double y0, double x1, double y1, quint32 color);
    void printCircle(double x, double y, double r);
    void printPicture(const PictureRef& picture, double left, double top, double width, double height);
    // The printer goes on to a fresh sheet; a canvas is cleared.
    void newPage();
    // Ends the document on the printer; nothing on a canvas.
    void endDocument();
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;

    void setMargins(double left, double top);
    // Centres a block `area` wide on the printable width (a margin of 50 for
    // a block of no width) and puts the pen at the margins.
    void centerBlock(double area);
    void newLine();
    void newLineWithGap(double space);
    // "A4" and "A5" in any letter case; any other name stores width x height.
    void setPaperSize(const QString& name, double width, double height);
    // One table cell at the pen; the pen then stands at the cell's top-right
    // corner. `border` holds a line width per edge: left, top, right, bottom.
    // `text` comes back shortened to fit `width`.
    void drawCell(QString& text, double width, const QString& align, double space, const QString& border);
    // The same cell with a full outline one pixel wide.
    void drawOutlinedCell(QString& text, double width, const QString& align, double space);

    // Properties on the current target.
    double currentX() const;
    void setCurrentX(double x);
    double currentY() const;
    void setCurrentY(double y);
    quint32 backColor() const;
    void setBackColor(quint32 c);
    quint32 foreColor() const;
    void setForeColor(quint32 c);
    void setFontName(const QString& family);
    // Scaled by the zoom on a canvas, unchanged on the printer.
    double fontSize() const;
    void setFontSize(double points);
    bool fontBold() const;
    void setFontBold(bool on);
    bool fontItalic() const;
    void setFontItalic(bool on);
    bool fontStrikethru() const;
    void setFontStrikethru(bool on);
    bool fontUnderline() const;
    void setFontUnderline(bool on);
    int drawWidth() const;
    void setDrawWidth(int w);
    LineStyle lineStyle() const;
    void setLineStyle(LineStyle s);
    PenMode penMode() const;
    void setPenMode(PenMode m);
    // The printable area of the target (not the paper).
    double paperWidth() const;
    double paperHeight() const;

    // State.
    PrintSurface* target() const { return m_target; }
    bool targetIsPrinter() const { return m_isPrinter; }
    double zoom() const { return m_zoom; }
    double leftMargin() const { return m_left; }
    double topMargin() const { return m_top; }
    double lineGap() const { return m_gap; }
    double storedPaperWidth() const { return m_paperW; }
    double storedPaperHeight() const { return m_paperH; }

private:
    void setTarget(PrintSurface& target);
    PrintSurface& t() const;
    void layCell(QString& text, double width, const QString& align, double space, const QString* border);

    PrinterMetrics m_printerMetrics;
    PrintSurface* m_target = nullptr;
    bool m_isPrinter = false;
    double m_zoom = 0;
    double m_left = 0;
    double m_top = 0;
    double m_gap = 0;
    double m_paperW = 0;
    double m_paperH = 0;
};

} // namespace velmora
