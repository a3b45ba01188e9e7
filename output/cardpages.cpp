/*
 * Breaks the lines of the print file into pages and draws them, either one page as a document of
 * its own or a range of pages in one document. layoutPage works out which pieces of text a page
 * holds and where the next page begins; drawPage writes those pieces and moves m_next there.
 * m_next, m_pageNo and m_pageStarts form the paging state: once a page is drawn, m_next is already
 * the start of the following one, and recordPage gives that start its number just before the next
 * drawing. Going back only changes this state, so printPage must follow to show the page.
 */
#include "output/cardpages.h"

#include "output/printjob.h"
#include "platform/cp936.h"

namespace velmora {

namespace {

const QString& indent()
{
    static const QString s = QStringLiteral("   ");
    return s;
}

QString pageFoot(int number)
{
    return QStringLiteral("第 %1 页").arg(number);
}

} // namespace

void CardPages::setLines(QStringList lines)
{
    m_lines = std::move(lines);
    restart();
}

void CardPages::setText(const QByteArray& printFile)
{
    QStringList lines = cp936::decode(printFile).split(QStringLiteral("\r\n"));
    // The file ends with a line end: no line follows it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setLines(std::move(lines));
}

void CardPages::restart()
{
    m_next = {};
    m_pageNo = 1;
}

double CardPages::measureWidth(PrintJob& job, const QString& text) const
{
    return m_measure ? m_measure->width(text) : job.textWidth(text);
}

double CardPages::measureLine(PrintJob& job) const
{
    return m_measure ? m_measure->lineHeight() : job.textHeight(QStringLiteral("AA"));
}

QList<CardPages::Piece> CardPages::layoutPage(
    PrintJob& job, PagePos from, double width, double height, double windowLine, PagePos* end) const
{
    QList<Piece> out;
    const double line = measureLine(job);
    const double foot = m_pageNumbers ? line : 0;
    // The empty first line.
    double y = line;
    PagePos at = from;
    while (at.line - 1 < m_lines.size()) {
        // With a line of 240, windowLine 200, height 1000 and no foot, y = 240 and y = 480 give
        // 640 and 880 and take a line each; y = 720 gives 1120 and ends the page.
        if (y + 2 * windowLine + foot >= height)
            break;
        const QString& text = m_lines.at(at.line - 1);
        const QStringView rest = QStringView(text).sliced(at.column);
        // The longest start of the rest that fits, at least one character.
        qsizetype lo = 1, hi = rest.size();
        if (hi == 0 || measureWidth(job, indent() + rest.toString()) <= width) {
            lo = hi;
        } else {
            while (lo < hi) {
                // Rounding up is needed: with lo = 4 and hi = 5, rounding down would give 4 again
                // and the loop would not end.
                const qsizetype mid = (lo + hi + 1) / 2;
                if (measureWidth(job, indent() + rest.first(mid).toString()) <= width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            // A surrogate pair stays whole.
            if (lo < rest.size() && rest[lo].isLowSurrogate() && lo > 1)
                --lo;
            else if (lo < rest.size() && rest[lo].isLowSurrogate())
                ++lo;
        }
        PagePos after = at;
        // The column stays below the length of its line, so the slice above is valid. A line of
        // 100 characters with 40 to a piece gives columns 40 and 80, then column 0 of the next
        // line; an empty line has lo = 0 and goes straight on to the next.
        if (at.column + lo >= text.size())
            after = { at.line + 1, 0 };
        else
            after.column = int(at.column + lo);
        out.append({ indent() + rest.first(std::min(lo, rest.size())).toString(), after });
        at = after;
        y += line;
    }
    *end = at;
    return out;
}

void CardPages::recordPage()
{
    // A page shown again has m_next equal to its recorded start and keeps its number. Otherwise a
    // new page begins: starts behind the current page, left from before going back, are dropped,
    // and the new one is appended.
    if (m_next != m_pageStarts.value(m_pageNo - 1)) {
        m_pageStarts.resize(m_pageNo);
        m_pageStarts.append(m_next);
        ++m_pageNo;
    }
}

bool CardPages::drawPage(PrintJob& job, double lineHeight, bool startLineWritten, int number)
{
    job.setFontSize(12);
    const double line = measureLine(job);
    if (!startLineWritten)
        job.writeLine(QString());
    PagePos end;
    const QList<Piece> pieces
        = layoutPage(job, m_next, job.paperWidth(), job.paperHeight(), lineHeight, &end);
    double y = line;
    for (const Piece& p : pieces) {
        job.setCurrentX(0);
        job.setCurrentY(y);
        job.writeLine(p.text);
        y += line;
    }
    if (m_pageNumbers) {
        const QString foot = pageFoot(number);
        job.setCurrentX(std::max(0.0, (job.paperWidth() - measureWidth(job, foot)) / 2));
        job.setCurrentY(job.paperHeight() - line);
        job.writeLine(foot);
    }
    m_next = end;
    return m_next.line - 1 < m_lines.size();
}

bool CardPages::printPage(PrintJob& job, PrintSurface& target, double lineHeight)
{
    job.beginDocument(target, target.isPrinter() ? 1 : m_zoom);
    recordPage();
    const bool more = drawPage(job, lineHeight, false, m_pageNo);
    job.endDocument();
    return more;
}

bool CardPages::backOnePage()
{
    if (m_pageNo <= 1)
        return false;
    m_next = m_pageStarts.at(m_pageNo - 2);
    --m_pageNo;
    return true;
}

void CardPages::backToPageStart()
{
    m_next = m_pageStarts.value(m_pageNo - 1);
}

void CardPages::seekLastPage(PrintJob& job, double lineHeight)
{
    if (m_next.line - 1 >= m_lines.size()) {
        // The page shown is the last.
        backToPageStart();
        return;
    }
    for (;;) {
        PagePos end;
        layoutPage(job, m_next, job.paperWidth(), job.paperHeight(), lineHeight, &end);
        // Here m_next is the start of the last page; printPage records it when it draws it. An end
        // equal to m_next means that the page takes no line, and going on would loop forever.
        if (end.line - 1 >= m_lines.size() || end == m_next)
            return;
        recordPage();
        m_next = end;
    }
}

int CardPages::printAll(
    PrintJob& job, PrintSurface& target, double lineHeight, int first, int last, const Progress& progress)
{
    // The preview's pages stay as they are.
    const PagePos keptNext = m_next;
    const int keptPageNo = m_pageNo;
    const QList<PagePos> keptStarts = m_pageStarts;
    struct Restore
    {
        CardPages& p;
        PagePos next;
        int pageNo;
        QList<PagePos> starts;
        // Runs on each way out, an exception from the target included, because drawing and laying
        // out move m_next.
        ~Restore()
        {
            p.m_next = next;
            p.m_pageNo = pageNo;
            p.m_pageStarts = starts;
        }
    } restore { *this, keptNext, keptPageNo, keptStarts };

    m_next = {};
    int printed = 0;
    job.beginDocument(target, 1);
    bool firstDrawn = true;
    for (int number = 1; last <= 0 || number <= last; ++number) {
        const PagePos from = m_next;
        bool more = false;
        if (number < first) {
            // Laid out, not drawn: the pages before the range.
            job.setFontSize(12);
            PagePos end;
            layoutPage(job, from, job.paperWidth(), job.paperHeight(), lineHeight, &end);
            m_next = end;
            more = m_next.line - 1 < m_lines.size();
        } else {
            // Beginning a printer's document wrote the empty first line.
            bool startLine = false;
            if (firstDrawn) {
                startLine = job.targetIsPrinter();
                firstDrawn = false;
            } else {
                job.newPage();
                job.setCurrentX(0);
                job.setCurrentY(0);
            }
            more = drawPage(job, lineHeight, startLine, number);
            ++printed;
        }
        if (progress && !progress(std::min<int>(m_next.line - 1, int(m_lines.size())), int(m_lines.size()))) {
            job.endDocument();
            return -1;
        }
        // No progress means that the page has no room for a line; without this stop a range with
        // no last page would never end.
        if (!more || m_next == from)
            break;
    }
    job.endDocument();
    return printed;
}

} // namespace velmora
