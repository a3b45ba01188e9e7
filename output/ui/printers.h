#pragma once
// The system's printers through Qt Print Support: the default printer's name,
// printing a text file on it, and the list of installed printers.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace velmora {

struct PageMetrics;

// The default printer's name in upper case; empty when there is none.
QString defaultPrinterName();
// The device name of a profile entry "name,driver,port" in upper case: the
// part before the first comma, or the whole entry.
QString deviceNameOfEntry(const QString& entry);

// The default printer's page metrics in twips; false when there is none.
bool defaultPrinterMetrics(PageMetrics* out);

// Hands a finished document to the printer as one job and checks the print
// service's answer. A refused or failed job is thrown as FileError saying
// which printer, why, and how many pages went out; a job the printer holds
// (paused) gives a notice to show; otherwise the empty text.
QString submitDocument(const QString& printer, const QString& title, const QByteArray& pdf, int pages,
    int copies = 1, bool collate = true);

// Prints the text file (code page 936) on the default printer as one job,
// page after page in a monospace CJK font; long lines wrap. The file is read
// whole before printing begins. `printerName` and `appName` are not used: the
// file always goes to the default printer. Failures are thrown as FileError
// ("没有安装打印机。" without a printer); gives submitDocument's notice. A
// file of more than a few pages shows its progress over `parent`; when the
// user stops it nothing is printed and there is no result.
std::optional<QString> spoolFile(const QString& file, const QString& printerName = {},
    const QString& appName = {}, QWidget* parent = nullptr);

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

} // namespace velmora
