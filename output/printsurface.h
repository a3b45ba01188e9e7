#pragma once
// The surfaces a print job draws on: the printer (a paper surface) and the
// preview sheet (a canvas). Both take the same calls in the same coordinates:
// twips from the top-left corner of the printable area, y growing downwards.
// Colours are 0x00BBGGRR; 0x800000nn names a system colour.
//
// The drawing itself lives on the window side; the print job and the page
// routine only talk to these interfaces, text measuring included.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

// A font as the core names it; the window side makes the real font from it.
struct FontDescription
{
    QString family;
    // Points; 0 or less keeps the size the surface has.
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontDescription&) const = default;
};

// A picture to draw: the encoded bytes of one (PNG, JPEG, ...) or, when there
// are none, an image file. The window side decodes it.
struct PictureRef
{
    QString path;
    QByteArray bytes;
};

// Page metrics in twips.
struct PageMetrics
{
    double paperWidth = 0;
    double paperHeight = 0;
    double printableWidth = 0;
    double printableHeight = 0;
    // Where the printable area begins on the paper.
    double left = 0;
    double top = 0;
    bool operator==(const PageMetrics&) const = default;
};

// The system printer's metrics, or nothing when there is no printer to ask.
using PrinterMetrics = std::function<std::optional<PageMetrics>()>;

// The pen's line pattern; the values are the stored ones.
enum class LineStyle : int {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Invisible = 5,
    InsideSolid = 6,
};

// How the pen combines with what is already on the sheet; the values are the
// stored ones.
enum class PenMode : int {
    Blackness = 1,
    NotMergePen = 2,
    MaskNotPen = 3,
    NotCopyPen = 4,
    MaskPenNot = 5,
    Invert = 6,
    XorPen = 7,
    NotMaskPen = 8,
    MaskPen = 9,
    NotXorPen = 10,
    Nop = 11,
    MergeNotPen = 12,
    CopyPen = 13,
    MergePenNot = 14,
    MergePen = 15,
    Whiteness = 16,
};

inline constexpr double A4Width = 11907;
inline constexpr double A4Height = 16832;
inline constexpr double A5Width = 8392;
inline constexpr double A5Height = 11907;

class PrintSurface
{
public:
    virtual ~PrintSurface() = default;

    virtual bool isPrinter() const = 0;

    // The pen.
    virtual double currentX() const = 0;
    virtual void setCurrentX(double x) = 0;
    virtual double currentY() const = 0;
    virtual void setCurrentY(double y) = 0;

    // A text line with its top-left corner at the pen; the pen then stands at
    // x = 0, one line of the current font lower.
    virtual void printText(const QString& text) = 0;
    virtual void point(double x, double y, quint32 color) = 0;
    virtual void line(double x0, double y0, double x1, double y1) = 0;
    virtual void box(double x0, double y0, double x1, double y1) = 0;
    virtual void filledBox(double x0, double y0, double x1, double y1, quint32 color) = 0;
    virtual void circle(double x, double y, double r) = 0;
    virtual void picture(const PictureRef& picture, double left, double top, double width, double height) = 0;

    virtual double textWidth(const QString& text) const = 0;
    virtual double textHeight(const QString& text) const = 0;

    virtual quint32 backColor() const = 0;
    virtual void setBackColor(quint32 color) = 0;
    virtual quint32 foreColor() const = 0;
    virtual void setForeColor(quint32 color) = 0;
    virtual FontDescription fontDescription() const = 0;
    virtual void setFontDescription(const FontDescription& font) = 0;
    virtual void setFontName(const QString& family) = 0;
    // Points.
    virtual double fontSize() const = 0;
    virtual void setFontSize(double points) = 0;
    virtual bool fontBold() const = 0;
    virtual void setFontBold(bool on) = 0;
    virtual bool fontItalic() const = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual bool fontStrikethru() const = 0;
    virtual void setFontStrikethru(bool on) = 0;
    virtual bool fontUnderline() const = 0;
    virtual void setFontUnderline(bool on) = 0;
    // Line width in device pixels.
    virtual int drawWidth() const = 0;
    virtual void setDrawWidth(int width) = 0;
    virtual LineStyle lineStyle() const = 0;
    virtual void setLineStyle(LineStyle style) = 0;
    // CopyPen draws with the pen colour; see the surfaces for the others.
    virtual PenMode penMode() const = 0;
    virtual void setPenMode(PenMode mode) = 0;

    // The coordinate extent: the printable area.
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;
};

// The printer. Failures (none installed, the job refused) are thrown as FileError.
class PaperSurface : public PrintSurface
{
public:
    bool isPrinter() const override { return true; }
    virtual std::optional<PageMetrics> pageMetrics() const = 0;
    // Begins a print job: the first page.
    virtual void beginDocument() = 0;
    virtual void newPage() = 0;
    // Ends the job; it goes to the printer.
    virtual void endDocument() = 0;
};

// The preview sheet.
class CanvasSurface : public PrintSurface
{
public:
    bool isPrinter() const override { return false; }
    // Clears the sheet; the pen goes to the top-left corner.
    virtual void clearSheet() = 0;
    // An empty sheet for a page: the printer's paper times the zoom when the
    // printer can be asked, else width x height times the zoom.
    virtual void beginDocument(double zoom, double width, double height) = 0;
    // The sheet's outer size and its coordinate extent, in twips.
    virtual double paperWidth() const = 0;
    virtual void setPaperWidth(double w) = 0;
    virtual double paperHeight() const = 0;
    virtual void setPaperHeight(double h) = 0;
    virtual void setScaleWidth(double w) = 0;
    virtual void setScaleHeight(double h) = 0;
};

} // namespace velmora
