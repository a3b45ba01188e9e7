/*
 * Splits a list of lines into pages, one for each printPage() call, and remembers where pages
 * began so that backOnePage() can return to them. Line and page numbers count from 1, list indexes
 * from 0.
 */
#include "output/cardpages.h"

#include "output/printjob.h"
#include "platform/cp936.h"

namespace velmora {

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
    m_nextLine = 1;
    m_pageNo = 1;
}

bool CardPages::printPage(PrintJob& job, PrintSurface& target, double lineHeight)
{
    job.printStartDoc(target, 1);
    job.setFontSize(12);
    job.printPrint(QString());
    if (m_nextLine != m_pageStarts.value(m_pageNo - 1)) {
        m_pageStarts.resize(m_pageNo);
        m_pageStarts.append(m_nextLine);
        ++m_pageNo;
    }
    const QString indent = QStringLiteral("   ");
    while (m_nextLine - 1 < m_lines.size()) {
        if (job.currentY() + 2 * lineHeight >= job.paperHeight()) {
            job.endDoc();
            return true;
        }
        job.printPrint(indent + m_lines.at(m_nextLine - 1));
        ++m_nextLine;
    }
    job.endDoc();
    return false;
}

bool CardPages::backOnePage()
{
    if (m_pageNo <= 1)
        return false;
    m_nextLine = m_pageStarts.at(m_pageNo - 2);
    --m_pageNo;
    return true;
}

int CardPages::printAll(PrintJob& job, PrintSurface& target, double lineHeight)
{
    restart();
    int pages = 0;
    for (;;) {
        const int first = m_nextLine;
        const bool more = printPage(job, target, lineHeight);
        ++pages;
        // A page that took no line would come out the same for ever, so the loop ends there.
        if (!more || m_nextLine == first)
            break;
    }
    return pages;
}

} // namespace velmora
