/*
 * Finds the system's printers and their page sizes, and hands finished documents to them. The
 * default printer, its layout and the submission come from the print service, while the list of
 * installed printers comes from Qt. Printing a text file wraps and pages its lines into a PDF in
 * memory, then passes it on through the same submission step that other callers use. The functions
 * keep no state between calls, so each asks for the printer afresh.
 */
#include "output/ui/printers.h"

#include "output/printsurface.h"
#include "output/textfile.h"
#include "output/ui/paintersurface.h"
#include "output/ui/printservice.h"
#include "platform/cp936.h"
#include "platform/errors.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPrinterInfo>
#include <QProgressDialog>

#include <memory>

namespace velmora {

namespace {

// The families are tried in order; the style hint guides Qt's substitute when none is installed.
QFont monospaceCjk()
{
    QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
    f.setFamilies({ QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("monospace") });
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(10);
    return f;
}

// Splits a line into pieces no wider than `width`, measured character by
// character (the font is monospaced, so nothing is lost between them).
QStringList wrapped(const QString& line, const PrintSurface& page, double width)
{
    QStringList out;
    qsizetype start = 0;
    double used = 0;
    for (qsizetype i = 0; i < line.size();) {
        // A surrogate pair is measured and kept as one character, so a break never splits it.
        const qsizetype len = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const double w = page.textWidth(line.mid(i, len));
        // With width 10 and characters 4 wide, the third would reach 12, so "abc" gives "ab" and
        // "c". Requiring `i > start` puts at least one character into each piece, even one wider
        // than the page, so no empty pieces arise.
        if (used + w > width && i > start) {
            out << line.mid(start, i - start);
            start = i;
            used = 0;
        }
        used += w;
        i += len;
    }
    // An empty line still gives one empty piece, which keeps blank lines on the page.
    out << line.mid(start);
    return out;
}

} // namespace

QString deviceNameOfEntry(const QString& entry)
{
    const qsizetype comma = entry.indexOf(u',');
    return (comma < 0 ? entry : entry.left(comma)).toUpper();
}

QString defaultPrinterName()
{
    return deviceNameOfEntry(printService().defaultPrinter());
}

bool defaultPrinterMetrics(PageMetrics* out)
{
    const QString printer = printService().defaultPrinter();
    if (printer.isEmpty())
        return false;
    const std::optional<QPageLayout> layout = printService().pageLayout(printer);
    if (!layout)
        return false;
    *out = pageMetricsOf(*layout);
    // A layout without a paper size counts as no metrics; `*out` has already been written by then,
    // so callers must go by the result.
    return out->paperWidth > 0 && out->paperHeight > 0;
}

QString submitDocument(
    const QString& printer, const QString& title, const QByteArray& pdf, int pages, int copies, bool collate)
{
    PrintRequest request { printer, title, pdf, pages, copies, collate };
    const PrintResult result = printService().submit(request);
    const QString report = printReport(request, result);
    // The same report serves as the error text of a refused job and as the returned notice of an
    // accepted one.
    if (!result.accepted)
        throw FileError(report);
    return report;
}

// An empty optional means the user stopped it; an empty string inside it means it was submitted
// with nothing to report.
std::optional<QString> spoolFile(const QString& file, const QString&, const QString&, QWidget* parent)
{
    // Read before the printer is asked, so the file may change once this returns.
    const QByteArray bytes = readTextFile(file);
    QStringList lines = cp936::decode(bytes).split(QStringLiteral("\r\n"));
    // Text ending in a line break splits into one empty piece too many: "a\r\nb\r\n" gives three.
    // Dropping it avoids an extra blank line at the end.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString printer = printService().defaultPrinter();
    const std::optional<QPageLayout> layout
        = printer.isEmpty() ? std::nullopt : printService().pageLayout(printer);
    if (!layout)
        throw FileError(QStringLiteral("没有安装打印机。"));
    const QString title = QFileInfo(file).fileName();
    PagedSurface page(*layout, title);
    page.setQtFont(monospaceCjk());
    page.beginDocument();
    const double height = page.scaleHeight();
    const double lineHeight = page.textHeight(QStringLiteral("中文"));
    const double width = page.scaleWidth();
    std::unique_ptr<QProgressDialog> progress;
    if (lines.size() > 200) {
        progress = std::make_unique<QProgressDialog>(
            QStringLiteral("正在准备打印的页面…"), QStringLiteral("取消"), 0, int(lines.size()), parent);
        progress->setWindowTitle(QStringLiteral("打印"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const QString& piece : wrapped(lines[i], page, width)) {
            // With a height of 1000 and lines of 300, a fourth line at 900 would reach 1200, so it
            // starts a new page. The test for a position above 0 prevents a blank page when a
            // single line is taller than the paper.
            if (page.currentY() + lineHeight > height && page.currentY() > 0)
                page.newPage();
            page.printText(piece);
        }
        if (progress && i % 50 == 49) {
            progress->setValue(int(i + 1));
            if (progress->wasCanceled())
                return std::nullopt;
        }
    }
    progress.reset();
    const QByteArray pdf = page.finish();
    return submitDocument(printer, title, pdf, page.pages());
}

QStringList printerEntries()
{
    QStringList out;
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
        out << p.printerName() + QStringLiteral(" on ") + p.location();
    return out;
}

int defaultPrinterEntry(const QStringList& entries)
{
    const QString name = defaultPrinterName();
    // Every entry starts with an empty name, so without this check the first one would be taken
    // for the default.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].toUpper().startsWith(name))
            return i;
    return -1;
}

QString printerOfEntry(const QString& entry)
{
    // Compares both ends of the entry, so printers with the same name are told apart by their
    // location.
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
        if (entry.startsWith(p.printerName()) && entry.endsWith(p.location()))
            return p.printerName();
    return {};
}

bool isFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

int printerCount()
{
    return int(QPrinterInfo::availablePrinterNames().size());
}

} // namespace velmora
