#pragma once
// A print service for the tests: one A4 printer with 10 mm margins whose jobs
// land as PDF files in a folder, and which can be told to refuse or hold them.

#include "output/ui/printservice.h"

#include <QFile>
#include <QList>

namespace velmora::test {

class FakePrintService final : public PrintService
{
public:
    struct State
    {
        QString folder;
        QString printer = QStringLiteral("TestQueue");
        // Empty: every job is accepted.
        QString refusal;
        bool paused = false;
        QPageLayout layout { QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
            QPageLayout::Millimeter };
        QList<PrintRequest> requests;
        QStringList jobs; // the files of the accepted jobs
    };

    explicit FakePrintService(State& state)
        : m_s(state)
    {
    }
    // Installs a service on `state` for the life of the guard.
    struct Installed
    {
        explicit Installed(State& state) { setPrintService(std::make_unique<FakePrintService>(state)); }
        ~Installed() { setPrintService(nullptr); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    };

    QString defaultPrinter() const override { return m_s.printer; }
    QStringList printers() const override
    {
        return m_s.printer.isEmpty() ? QStringList() : QStringList { m_s.printer };
    }
    std::optional<QPageLayout> pageLayout(const QString& printer) const override
    {
        if (printer.isEmpty() || printer != m_s.printer)
            return std::nullopt;
        return m_s.layout;
    }
    PrintResult submit(const PrintRequest& request) override
    {
        m_s.requests << request;
        PrintResult r;
        if (!m_s.refusal.isEmpty()) {
            r.reason = m_s.refusal;
            return r;
        }
        const QString file = m_s.folder + QStringLiteral("/job-%1.pdf").arg(m_s.jobs.size() + 1);
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(request.pdf);
        m_s.jobs << file;
        r.accepted = true;
        r.jobId = int(m_s.jobs.size());
        r.held = m_s.paused;
        return r;
    }

private:
    State& m_s;
};

} // namespace velmora::test
