/*
 * Turns a list of source paths into a copy and reports how it ended as a FileCopier::Outcome.
 * copyPlanned checks the sources, lets planCopy build the plan and hands it to a function given by
 * the caller; PlainCopier gives copyFiles.
 */
#include "setup/installcopy.h"

#include "platform/errors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace velmora {

using Outcome = FileCopier::Outcome;

FileCopier::Outcome copyPlanned(const QStringList& sources, const QString& destination,
    const std::function<CopyResult(const CopyPlan&)>& run)
{
    Outcome out;
    for (const QString& s : sources) {
        const QFileInfo fi(s);
        // exists() follows links, so a link whose target is gone reads as missing; the isSymLink
        // test lets it through to the planning.
        if (!fi.exists() && !fi.isSymLink()) {
            out.status = Outcome::Status::Failed;
            out.failedPath = QDir::toNativeSeparators(s);
            out.error = errorDescription(ENOENT);
            return out;
        }
    }
    CopyPlan plan;
    try {
        plan = planCopy(sources, destination);
    } catch (const FileError& e) {
        out.status = Outcome::Status::Failed;
        out.failedPath = QDir::toNativeSeparators(sources.join(QStringLiteral("、")));
        out.error = e.description();
        return out;
    }
    const CopyResult r = run(plan);
    // Taken over before the status is looked at, so a cancelled or failed run still reports what
    // it had written.
    out.written = r.written;
    switch (r.status) {
    case CopyResult::Status::Done:
        out.status = Outcome::Status::Done;
        break;
    case CopyResult::Status::Cancelled:
        out.status = Outcome::Status::Cancelled;
        break;
    case CopyResult::Status::Failed:
        out.status = Outcome::Status::Failed;
        out.failedPath = QDir::toNativeSeparators(r.failedPath);
        out.error = r.errorDescription;
        break;
    }
    return out;
}

FileCopier::Outcome PlainCopier::copy(const QStringList& sources, const QString& destination)
{
    return copyPlanned(sources, destination, [](const CopyPlan& plan) { return copyFiles(plan); });
}

} // namespace velmora
