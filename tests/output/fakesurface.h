/*
 * Stands in for the drawing surfaces with fixed text sizes, so that tests can work out page breaks
 * by hand. The shared template keeps the position, colours, font size and draw width as plain
 * values and turns each drawing call into a string in `drawn`. The paper adds document marks to
 * one growing log, while the canvas empties its log whenever the sheet is cleared. Tests may set
 * the public fields directly before a run.
 */
#pragma once
// Surfaces that measure text by fixed numbers and record what is drawn, for
// the print job and the page routine without a window.

#include "output/printsurface.h"

#include <QStringList>

namespace velmora::test {

template <typename Base> class FakeSurface : public Base
{
public:
    // Every character 100 wide, a line 200 high (`lineHeight`).
    double lineHeight = 200;
    QStringList drawn; // "text:...", "line:x0,y0,x1,y1:w", ...

    double currentX() const override { return x; }
    void setCurrentX(double v) override { x = v; }
    double currentY() const override { return y; }
    void setCurrentY(double v) override { y = v; }
    void printText(const QString& text) override
    {
        // Logs the position before moving it, as "text@x,y:text". An empty text is logged and
        // moves down too. Whole coordinates appear without decimals, 5250.0 as "5250".
        drawn << QStringLiteral("text@%1,%2:%3").arg(x).arg(y).arg(text);
        x = 0;
        y += lineHeight;
    }
    // Just the kind of drawing is kept here, without place or colour; lines and boxes also log
    // their coordinates and the draw width of the moment.
    void point(double, double, quint32) override { drawn << QStringLiteral("point"); }
    void line(double x0, double y0, double x1, double y1) override
    {
        drawn << QStringLiteral("line:%1,%2,%3,%4:%5").arg(x0).arg(y0).arg(x1).arg(y1).arg(width);
    }
    void box(double x0, double y0, double x1, double y1) override
    {
        drawn << QStringLiteral("box:%1,%2,%3,%4:%5").arg(x0).arg(y0).arg(x1).arg(y1).arg(width);
    }
    void filledBox(double, double, double, double, quint32) override { drawn << QStringLiteral("filled"); }
    void circle(double, double, double) override { drawn << QStringLiteral("circle"); }
    void picture(const PictureRef&, double, double, double, double) override
    {
        drawn << QStringLiteral("picture");
    }
    // Counts UTF-16 units whatever the font size: "行1" is 200 wide, and an emoji made of two units
    // is 200 as well.
    double textWidth(const QString& text) const override { return 100.0 * text.size(); }
    double textHeight(const QString&) const override { return lineHeight; }
    quint32 backColor() const override { return back; }
    void setBackColor(quint32 c) override { back = c; }
    quint32 foreColor() const override { return fore; }
    void setForeColor(quint32 c) override { fore = c; }
    FontDescription fontDescription() const override { return {}; }
    // Font names and styles are dropped and read back as their defaults; of the font settings, the
    // size alone is remembered.
    void setFontDescription(const FontDescription&) override { }
    void setFontName(const QString&) override { }
    double fontSize() const override { return size; }
    void setFontSize(double s) override { size = s; }
    bool fontBold() const override { return false; }
    void setFontBold(bool) override { }
    bool fontItalic() const override { return false; }
    void setFontItalic(bool) override { }
    bool fontStrikethru() const override { return false; }
    void setFontStrikethru(bool) override { }
    bool fontUnderline() const override { return false; }
    void setFontUnderline(bool) override { }
    int drawWidth() const override { return width; }
    void setDrawWidth(int w) override { width = w; }
    LineStyle lineStyle() const override { return LineStyle::Solid; }
    void setLineStyle(LineStyle) override { }
    PenMode penMode() const override { return PenMode::CopyPen; }
    void setPenMode(PenMode) override { }
    double scaleWidth() const override { return scaleW; }
    double scaleHeight() const override { return scaleH; }

    // Printable area by default; the paper's metrics follow scaleW and scaleH, so changing those
    // resizes the page.
    double x = 0, y = 0, size = 9, scaleW = 11000, scaleH = 16000;
    quint32 back = 0xFFFFFF, fore = 0;
    int width = 1;
};

class FakePaper final : public FakeSurface<PaperSurface>
{
public:
    std::optional<PageMetrics> pageMetrics() const override
    {
        return PageMetrics { 12000, 17000, scaleW, scaleH };
    }
    void beginDocument() override
    {
        // The log is not cleared, so a second document on the same paper is added after the first;
        // `jobs` counts them.
        ++jobs;
        x = y = 0;
        drawn << QStringLiteral("begin");
    }
    // The position stays where the last page ended. Code that relies on a new page to reset it
    // shows up as wrong coordinates in the log.
    void newPage() override { drawn << QStringLiteral("newpage"); }
    void endDocument() override { drawn << QStringLiteral("end"); }
    int jobs = 0;
};

class FakeCanvas final : public FakeSurface<CanvasSurface>
{
public:
    void clearSheet() override
    {
        // After this the log holds the current sheet alone, which lets tests read a page without
        // cutting off earlier ones.
        x = y = 0;
        drawn.clear();
    }
    void beginDocument(double zoom, double w, double h) override
    {
        // Notes the arguments and leaves position, size and log untouched, unlike the paper's
        // version.
        started = QStringLiteral("%1,%2,%3").arg(zoom).arg(w).arg(h);
    }
    double paperWidth() const override { return paperW; }
    void setPaperWidth(double w) override { paperW = w; }
    double paperHeight() const override { return paperH; }
    void setPaperHeight(double h) override { paperH = h; }
    void setScaleWidth(double w) override { scaleW = w; }
    void setScaleHeight(double h) override { scaleH = h; }
    double paperW = 0, paperH = 0;
    QString started;
};

} // namespace velmora::test
