/*
 * Hands finished PDF documents to CUPS and words the outcome for the user. One process-wide slot
 * holds the installed service, and printService() fills it with the CUPS one when it is empty.
 * That service opens libcups at the first call that needs it and reaches it through function
 * pointers. A job goes through create, start, write and finish, then the job and the queue are
 * asked for their state. The resulting PrintResult is what printReport() turns into a message.
 * Paper sizes come from Qt, not from libcups.
 */
#include "output/ui/printservice.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <dlfcn.h>

#include <memory>
#include <type_traits>

namespace velmora {

namespace {

// libcups and the libraries under it (TLS, Kerberos, Avahi: a dozen) are
// opened when the print service is first asked, after the window is on
// screen, not at every start: bench/README.md.
struct CupsLibrary
{
    // decltype only names the declared functions, so nothing here refers to libcups at link time,
    // yet each pointer has the signature from cups.h. They may be called only once usable() has
    // returned true.
    decltype(&cupsGetDests2) getDests = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsAddOption) addOption = nullptr;
    decltype(&cupsFreeOptions) freeOptions = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob = nullptr;
    decltype(&cupsGetJobs2) getJobs = nullptr;
    decltype(&cupsFreeJobs) freeJobs = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    decltype(&ippErrorString) errorString = nullptr;
    // Why the library cannot be used; empty when it can.
    QString problem;

    // Does not throw: a library that cannot be opened or lacks a function leaves its reason in
    // `problem`.
    explicit CupsLibrary(const char* file)
    {
        // RTLD_NOW resolves everything at once, so a missing dependency shows here and not in the
        // middle of a job. The handle is not kept and never closed, which keeps the pointers valid
        // until the program ends.
        void* lib = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            problem = QStringLiteral("没有 libcups（%1）").arg(QString::fromLocal8Bit(::dlerror()));
            return;
        }
        bool complete = true;
        // The cast takes its type from the member passed in, so the compiler cannot notice a name
        // that belongs to another function: member and string must be kept in step by hand. One
        // missing symbol leaves `complete` false for good.
        const auto take = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(lib, name));
            complete = complete && function;
        };
        take(getDests, "cupsGetDests2");
        take(freeDests, "cupsFreeDests");
        take(getNamedDest, "cupsGetNamedDest");
        take(getOption, "cupsGetOption");
        take(addOption, "cupsAddOption");
        take(freeOptions, "cupsFreeOptions");
        take(createJob, "cupsCreateJob");
        take(startDocument, "cupsStartDocument");
        take(writeRequestData, "cupsWriteRequestData");
        take(finishDocument, "cupsFinishDocument");
        take(cancelJob, "cupsCancelJob2");
        take(getJobs, "cupsGetJobs2");
        take(freeJobs, "cupsFreeJobs");
        take(lastError, "cupsLastError");
        take(lastErrorString, "cupsLastErrorString");
        take(errorString, "ippErrorString");
        if (!complete)
            problem = QStringLiteral("libcups 不完整（%1）").arg(QString::fromLocal8Bit(file));
    }
    bool usable() const { return problem.isEmpty(); }
};

// CUPS through libcups, so that a refused or failed job is known: Qt's own
// printer hands the document to CUPS and drops the answer.
class CupsPrintService final : public PrintService
{
public:
    // Only remembers the file name; library() opens it later.
    explicit CupsPrintService(QByteArray library)
        : m_file(std::move(library))
    {
    }

    QString defaultPrinter() const override
    {
        const CupsLibrary& cups = library();
        if (!cups.usable())
            return {};
        cups_dest_t* dests = nullptr;
        const int n = cups.getDests(CUPS_HTTP_DEFAULT, &dests);
        QString first, chosen;
        for (int i = 0; i < n; ++i) {
            // An instance is a saved set of options for a queue that is also listed under its
            // plain name, so it is no printer of its own.
            if (dests[i].instance)
                continue;
            const QString name = QString::fromUtf8(dests[i].name);
            if (first.isEmpty())
                first = name;
            if (dests[i].is_default && chosen.isEmpty())
                chosen = name;
        }
        // The names were copied into QStrings above, because this frees the strings in `dests`
        // too.
        cups.freeDests(n, dests);
        return chosen.isEmpty() ? first : chosen;
    }

    QStringList printers() const override
    {
        const CupsLibrary& cups = library();
        if (!cups.usable())
            return {};
        cups_dest_t* dests = nullptr;
        const int n = cups.getDests(CUPS_HTTP_DEFAULT, &dests);
        QStringList out;
        for (int i = 0; i < n; ++i)
            if (!dests[i].instance)
                out << QString::fromUtf8(dests[i].name);
        cups.freeDests(n, dests);
        return out;
    }

    // Does not touch libcups, so it can answer even when the library is unusable.
    std::optional<QPageLayout> pageLayout(const QString& printer) const override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (info.isNull())
            return std::nullopt;
        QPrinter p(info, QPrinter::HighResolution);
        const QPageLayout layout = p.pageLayout();
        if (!layout.isValid())
            return std::nullopt;
        return layout;
    }

    // Each early return leaves `accepted` false and gives a reason; `accepted` is set only at the
    // very end, after the job's state has been looked at.
    PrintResult submit(const PrintRequest& r) override
    {
        PrintResult result;
        const CupsLibrary& cups = library();
        if (!cups.usable()) {
            result.reason = cups.problem;
            return result;
        }
        const QByteArray name = r.printer.toUtf8();
        cups_option_t* options = nullptr;
        int count = 0;
        // A single copy needs no options. For 3 collated copies the list holds copies=3 and the
        // collated handling, and count is 2. addOption may move the array, hence &options, and
        // returns the new count, which the next call needs.
        if (r.copies > 1) {
            count = cups.addOption("copies", QByteArray::number(r.copies).constData(), count, &options);
            count = cups.addOption("multiple-document-handling",
                r.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
                count, &options);
        }
        const int job = cups.createJob(
            CUPS_HTTP_DEFAULT, name.constData(), r.title.toUtf8().constData(), count, options);
        // Freed before the job number is tested, so that the failure path does not leak the
        // options.
        cups.freeOptions(count, options);
        // Job numbers start at 1; 0 means that no job was created, so there is nothing to cancel.
        if (job == 0) {
            result.reason = lastError(cups);
            return result;
        }
        // The final 1 marks this as the job's last document, so CUPS need not wait for more.
        // HTTP_STATUS_CONTINUE means that it is ready for the data.
        bool sent = cups.startDocument(CUPS_HTTP_DEFAULT, name.constData(), job, r.title.toUtf8().constData(),
                        CUPS_FORMAT_PDF, 1)
            == HTTP_STATUS_CONTINUE;
        // Sends pieces of at most 65536 bytes and stops at the first one refused: 150000 bytes go
        // as 65536, 65536 and 18928.
        for (qsizetype at = 0; sent && at < r.pdf.size(); at += 65536) {
            const qsizetype n = std::min<qsizetype>(65536, r.pdf.size() - at);
            sent = cups.writeRequestData(CUPS_HTTP_DEFAULT, r.pdf.constData() + at, size_t(n))
                == HTTP_STATUS_CONTINUE;
        }
        // The IPP codes up to IPP_STATUS_OK_CONFLICTING are all successes, some with attributes
        // ignored or replaced; only higher ones are failures.
        const ipp_status_t finished = cups.finishDocument(CUPS_HTTP_DEFAULT, name.constData());
        if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
            // The reason must be read before cancelJob, which sets libcups' last error anew.
            // Without the cancel, the job already created would stay behind in the queue.
            result.reason = lastError(cups);
            cups.cancelJob(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
            return result;
        }
        // Set before the checks below, so a job that was aborted at once still reports its number.
        result.jobId = job;
        // The service may still have given the job up at once (a filter or
        // the queue refusing what it got).
        cups_job_t* jobs = nullptr;
        // Asks for jobs of all users and in all states, since an aborted job no longer counts as
        // active. On failure n is -1 and the loop does not run.
        const int n = cups.getJobs(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < n; ++i) {
            if (jobs[i].id != job)
                continue;
            if (jobs[i].state == IPP_JSTATE_ABORTED || jobs[i].state == IPP_JSTATE_CANCELED) {
                result.reason = QStringLiteral("打印服务中止了作业（job-state %1）").arg(int(jobs[i].state));
                cups.freeJobs(n, jobs);
                return result;
            }
            if (jobs[i].state == IPP_JSTATE_HELD || jobs[i].state == IPP_JSTATE_STOPPED)
                result.held = true;
        }
        cups.freeJobs(n, jobs);
        // A stopped queue can still take jobs, so the printer is asked as well as the job. "5" is
        // the IPP printer-state for stopped. If the printer cannot be looked up, `held` stays as
        // the job's state left it.
        if (cups_dest_t* dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr)) {
            const char* state = cups.getOption("printer-state", dest->num_options, dest->options);
            if (state && qstrcmp(state, "5") == 0)
                result.held = true;
            cups.freeDests(1, dest);
        }
        result.accepted = true;
        return result;
    }

private:
    // Opens the library once and keeps the result even when it failed, so a libcups installed
    // later is noticed only by a new service object. The member is mutable because the const
    // queries come through here too.
    const CupsLibrary& library() const
    {
        if (!m_library)
            m_library = std::make_unique<const CupsLibrary>(m_file.constData());
        return *m_library;
    }

    // Describes the most recent libcups call, so it has to run before any other one is made. The
    // result is a sentence for the user, with the IPP code and CUPS' own text in brackets.
    static QString lastError(const CupsLibrary& cups)
    {
        const ipp_status_t status = cups.lastError();
        const QString code = QString::fromLatin1(cups.errorString(status));
        const QString said = QString::fromUtf8(cups.lastErrorString());
        QString what;
        switch (status) {
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            what = QStringLiteral("打印机不接受新的作业");
            break;
        case IPP_STATUS_ERROR_NOT_FOUND:
            what = QStringLiteral("打印服务中没有这台打印机");
            break;
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_INTERNAL:
            what = QStringLiteral("无法连接打印服务");
            break;
        case IPP_STATUS_ERROR_FORBIDDEN:
        case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
            what = QStringLiteral("没有在这台打印机上打印的权限");
            break;
        case IPP_STATUS_ERROR_TOO_MANY_JOBS:
            what = QStringLiteral("打印队列已满");
            break;
        default:
            what = QStringLiteral("打印服务拒绝了作业");
            break;
        }
        // CUPS' text is added only when it says more than the code does.
        QString detail = code;
        if (!said.isEmpty() && said != code)
            detail += QStringLiteral("：") + said;
        return what + QStringLiteral("（") + detail + QStringLiteral("）");
    }

    QByteArray m_file;
    mutable std::unique_ptr<const CupsLibrary> m_library;
};

// A static inside a function is built at first use, so the slot exists even if another file's
// initializer asks for it.
std::unique_ptr<PrintService>& installed()
{
    static std::unique_ptr<PrintService> s;
    return s;
}

} // namespace

// The reference holds until the next setPrintService(), which destroys the service it replaces.
PrintService& printService()
{
    std::unique_ptr<PrintService>& s = installed();
    if (!s)
        s = cupsPrintService();
    return *s;
}

std::unique_ptr<PrintService> cupsPrintService(const QByteArray& library)
{
    return std::make_unique<CupsPrintService>(library);
}

void setPrintService(std::unique_ptr<PrintService> service)
{
    // After a null the slot is empty, and the next printService() call makes a fresh CUPS service.
    installed() = std::move(service);
}

// A refused job comes first, since `held` matters only for an accepted one. An accepted job that
// is not held gives an empty string, meaning there is nothing to tell.
QString printReport(const PrintRequest& request, const PrintResult& result)
{
    if (!result.accepted)
        return QStringLiteral(
            "打印机没有响应，或拒绝了打印作业。\n打印机：%1\n原因：%2\n已送出 0 页，共 %3 页。")
            .arg(request.printer, result.reason)
            .arg(request.pages);
    if (result.held)
        return QStringLiteral("作业已送到打印机“%1”（%2 页），但打印机已暂停：恢复后才会打印。")
            .arg(request.printer)
            .arg(request.pages);
    return {};
}

} // namespace velmora
