#pragma once
// The system's printers through Qt Print Support: the default printer's name,
// printing a text file on it, and the list of installed printers.

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace velmora {

struct PageMetrics;

// The default printer's name in upper case; empty when there is none.
QString defaultPrinterName();
// The device name of a profile entry "name,driver,port" in upper case: the
// part before the first comma, or the whole entry.
QString deviceNameOfEntry(const QString& entry);

// A printer for a print job on the default printer (the first installed one
// when none is the default); null when no printer is installed.
std::unique_ptr<QPrinter> defaultPrinter();
// The default printer's page metrics in twips; false when there is none.
bool defaultPrinterMetrics(PageMetrics* out);

// Prints the text file (code page 936) on the default printer as one job,
// page after page in a monospace CJK font; long lines wrap. The file is read
// whole before printing begins. `printerName` and `appName` are not used: the
// file always goes to the default printer. Failures are thrown as FileError.
void spoolFile(const QString& file, const QString& printerName = {}, const QString& appName = {});

// One entry per installed printer: its name, " on ", its location.
QStringList printerEntries();
// The index of the first entry whose beginning, upper-cased, is the default
// printer's name; -1 when none matches or there is no default.
int defaultPrinterEntry(const QStringList& entries);
// The printer named by an entry of printerEntries(); empty when none matches.
QString printerOfEntry(const QString& entry);
// True for an existing file that is not a directory.
bool isFile(const QString& path);
int printerCount();

// Test seam: while set, the default printer writes every job as a PDF file of
// its own into this folder ("job-1.pdf", "job-2.pdf", ...), whatever is
// installed. Empty restores the system's printers.
void setPrinterOutputFolder(const QString& folder);
// The job files written since the folder was set, in order.
QStringList printedJobs();

} // namespace velmora
