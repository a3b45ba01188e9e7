#pragma once
// The page routine of the print preview: the print file's lines, three spaces
// in, in a 12-point font, one empty line at the top of every page, as many
// lines as leave room for two more of the window's own font. A line wider
// than the page goes on in further lines, three spaces in as well. The same
// routine fills the preview sheet, the printer's pages and a PDF, so they
// hold the same pages.

#include <QList>
#include <QStringList>

#include <functional>

namespace velmora {

class PrintJob;
class PrintSurface;

// Text measured once for every target (the sheet on screen, paper, a PDF),
// so that all of them break lines and pages at the same places. Twips.
class TextMeasure
{
public:
    virtual ~TextMeasure() = default;
    virtual double width(const QString& text) const = 0;
    virtual double lineHeight() const = 0;
};

// Where a page begins: a line of the print file (from 1) and the character
// of it (from 0) where a wrapped line goes on.
struct PagePos
{
    int line = 1;
    int column = 0;
    bool operator==(const PagePos&) const = default;
};

class CardPages final
{
public:
    // The lines of the print file; paging starts again at line 1.
    void setLines(QStringList lines);
    // The print file's bytes (code page 936, CR LF).
    void setText(const QByteArray& printFile);
    const QStringList& lines() const { return m_lines; }

    // How lines are measured on every target; without one each target
    // measures its own text.
    void setMeasure(const TextMeasure* measure) { m_measure = measure; }
    // The number of each page at its foot (from 1).
    void setPageNumbers(bool on) { m_pageNumbers = on; }
    bool pageNumbers() const { return m_pageNumbers; }
    // The ratio of a canvas's sheet to the paper; paper is always 1.
    void setZoom(double zoom) { m_zoom = zoom; }
    double zoom() const { return m_zoom; }

    // Line 1, page 1 (the pages already seen are kept until paged over).
    void restart();

    // Puts the page that begins at nextLine() on the target through the job,
    // as a document of its own; true when lines are left for a further page.
    // `lineHeight` is the height of one line of the window's own font, in
    // twips. Printer failures are thrown by the target.
    bool printPage(PrintJob& job, PrintSurface& target, double lineHeight);
    // Goes back to the start of the previous page; false on the first page.
    bool backOnePage();
    // Goes back to the start of the page last shown, to show it again.
    void backToPageStart();
    // Lays out (without drawing) the pages after the one shown up to the
    // last; the next printPage shows the last page. The job's target gives
    // the printable area.
    void seekLastPage(PrintJob& job, double lineHeight);

    // Called after each page with the lines done and all lines; false stops.
    using Progress = std::function<bool(int done, int all)>;
    // Pages `first` to `last` (from 1; 0 for the last page there is) as one
    // document, from line 1; stops at a page that takes no line. Gives the
    // number of pages put on the target, -1 when `progress` stopped it. The
    // pages seen in the preview stay as they were.
    int printAll(PrintJob& job, PrintSurface& target, double lineHeight, int first = 1, int last = 0,
        const Progress& progress = {});

    // From 1.
    int nextLine() const { return m_next.line; }
    const PagePos& next() const { return m_next; }
    int pageNo() const { return m_pageNo; }
    // The start of each page seen, from page 1.
    const QList<PagePos>& pageStarts() const { return m_pageStarts; }

private:
    struct Piece
    {
        QString text;
        PagePos after;
    };
    // The pieces of the page that begins at `from`, on a printable area of
    // width x height; the position after them.
    QList<Piece> layoutPage(
        PrintJob& job, PagePos from, double width, double height, double windowLine, PagePos* end) const;
    // Draws the page from m_next on a target whose document has begun.
    bool drawPage(PrintJob& job, double lineHeight, bool startLineWritten, int number);
    double measureWidth(PrintJob& job, const QString& text) const;
    double measureLine(PrintJob& job) const;
    void recordPage();

    QStringList m_lines;
    const TextMeasure* m_measure = nullptr;
    bool m_pageNumbers = false;
    double m_zoom = 1;
    PagePos m_next;
    int m_pageNo = 1;
    QList<PagePos> m_pageStarts { PagePos {} };
};

} // namespace velmora
