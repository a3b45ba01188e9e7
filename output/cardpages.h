#pragma once
// The page routine of the print preview: the print file's lines, three spaces
// in, in a 12-point font, one empty line at the top of every page, as many
// lines as leave room for two more of the window's own font. The same routine
// fills the preview sheet and the printer's pages.

#include <QList>
#include <QStringList>

namespace velmora {

class PrintJob;
class PrintSurface;

class CardPages final
{
public:
    // The lines of the print file; paging starts again at line 1.
    void setLines(QStringList lines);
    // The print file's bytes (code page 936, CR LF).
    void setText(const QByteArray& printFile);
    const QStringList& lines() const { return m_lines; }

    // Line 1, page 1 (the pages already seen are kept until paged over).
    void restart();

    // Puts the page that begins at nextLine() on the target through the job;
    // true when lines are left for a further page. `lineHeight` is the height
    // of one line of the window's own font, in twips. Printer failures are
    // thrown by the target.
    bool printPage(PrintJob& job, PrintSurface& target, double lineHeight);
    // Goes back to the start of the previous page; false on the first page.
    bool backOnePage();

    // Every page from line 1 to the end, each as its own document; stops at a
    // page that takes no line. Gives the number of pages.
    int printAll(PrintJob& job, PrintSurface& target, double lineHeight);

    // From 1.
    int nextLine() const { return m_nextLine; }
    int pageNo() const { return m_pageNo; }
    // The first line of each page seen, from page 1.
    const QList<int>& pageStarts() const { return m_pageStarts; }

private:
    QStringList m_lines;
    int m_nextLine = 1;
    int m_pageNo = 1;
    QList<int> m_pageStarts { 1 };
};

} // namespace velmora
