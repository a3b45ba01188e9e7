#pragma once
// The system's print service: its printers, their paper, and handing it a
// finished document as one print job whose answer is checked. Tests install a
// service of their own (setPrintService).

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velmora {

struct PrintRequest
{
    QString printer;
    QString title;
    QByteArray pdf;
    int pages = 0; // in the document, for the report
    int copies = 1;
    bool collate = true;
};

struct PrintResult
{
    bool accepted = false;
    int jobId = 0;
    // Why the service refused or failed the job, in its own words.
    QString reason;
    // The queue holds the job but does not print now (paused).
    bool held = false;
};

class PrintService
{
public:
    virtual ~PrintService() = default;
    // Empty when there is none; the first printer when none is the default.
    virtual QString defaultPrinter() const = 0;
    virtual QStringList printers() const = 0;
    // The printer's paper and printable area; nothing for an unknown printer.
    virtual std::optional<QPageLayout> pageLayout(const QString& printer) const = 0;
    // One job; the answer of the service, never assumed.
    virtual PrintResult submit(const PrintRequest& request) = 0;
};

// The installed service: CUPS unless a test set another.
PrintService& printService();
// CUPS, through its library opened when first asked; without it the service
// has no printer and refuses every job, saying why.
std::unique_ptr<PrintService> cupsPrintService(const QByteArray& library = QByteArrayLiteral("libcups.so.2"));
// Null restores CUPS.
void setPrintService(std::unique_ptr<PrintService> service);

// What to tell the user about a job: empty when it was printed, else the
// failure with the printer's name, the reason and the pages that went out.
QString printReport(const PrintRequest& request, const PrintResult& result);

} // namespace velmora
