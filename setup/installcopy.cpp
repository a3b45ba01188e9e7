#include "setup/installcopy.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace velmora {

using Outcome = FileCopier::Outcome;

namespace {

namespace fs = std::filesystem;

fs::path fsPath(const QString& p)
{
    return fs::path(p.toStdString());
}

bool isLink(const QString& path)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(fsPath(path), ec));
}

// What the installer copied belongs to the user, also when the kit it came
// from is read-only: the card manager writes card files and Zip.Cod in place.
void giveToUser(const CopyPlan& plan, const QStringList& written)
{
    const QSet<QString> done(written.cbegin(), written.cend());
    for (const CopyItem& item : plan.items) {
        if (item.kind != CopyItem::Kind::File || !done.contains(item.target))
            continue;
        std::error_code ec;
        fs::permissions(
            fsPath(item.target), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    }
}

// Where a failed copy went wrong and why, told about the file that is at
// fault: a source that can be read is not the trouble, its target is.
void describeFailure(const CopyPlan& plan, const CopyResult& r, Outcome* out)
{
    out->failedPath = QDir::toNativeSeparators(r.failedPath);
    out->error = r.errorDescription;
    // The copy names the target when writing failed, else the source.
    const CopyItem* item = nullptr;
    bool atTarget = false;
    for (const CopyItem& i : plan.items) {
        if (i.target == r.failedPath) {
            item = &i;
            atTarget = true;
        } else if (i.source == r.failedPath) {
            item = &i;
        }
    }
    if (!item)
        return;
    const QFileInfo source(item->source);
    const bool readable = atTarget || item->kind == CopyItem::Kind::Link
        || (source.isDir() ? QDir(item->source).isReadable() : QFile(item->source).open(QIODevice::ReadOnly));
    if (!readable)
        return;
    out->atTarget = true;
    out->failedPath = QDir::toNativeSeparators(item->target);
    if (isLink(item->target)) {
        out->error = QStringLiteral("这是一个链接，安装程序不往链接所指的地方写；%1 没有安装。")
                         .arg(QDir::toNativeSeparators(item->source));
        return;
    }
    // A copy cut short by a full disk comes back as an input/output error.
    if (r.errorCode == EIO || r.errorCode == ENOSPC) {
        const QStorageInfo disk(QFileInfo(item->target).absolutePath());
        if (disk.isValid() && disk.bytesAvailable() < qMax<qint64>(item->size, 1))
            out->error = errorDescription(ENOSPC);
    }
}

} // namespace

FileCopier::Outcome copyPlanned(const QStringList& sources, const QString& destination,
    const std::function<CopyResult(const CopyPlan&)>& run)
{
    Outcome out;
    QStringList present;
    for (const QString& s : sources) {
        const QFileInfo fi(s);
        if (fi.exists() || fi.isSymLink())
            present.append(s);
        else
            out.missing.append(
                QStringLiteral("安装程序的文件夹里没有 %1，它没有安装。").arg(QDir::toNativeSeparators(s)));
    }
    if (present.isEmpty())
        return out;
    CopyPlan plan;
    try {
        plan = planCopy(present, destination);
    } catch (const FileError& e) {
        out.status = Outcome::Status::Failed;
        out.failedPath = QDir::toNativeSeparators(present.join(QStringLiteral("、")));
        out.error = e.description();
        return out;
    }
    const CopyResult r = run(plan);
    out.written = r.written;
    giveToUser(plan, r.written);
    switch (r.status) {
    case CopyResult::Status::Done:
        out.status = Outcome::Status::Done;
        break;
    case CopyResult::Status::Cancelled:
        out.status = Outcome::Status::Cancelled;
        break;
    case CopyResult::Status::Failed:
        out.status = Outcome::Status::Failed;
        describeFailure(plan, r, &out);
        break;
    }
    return out;
}

FileCopier::Outcome PlainCopier::copy(const QStringList& sources, const QString& destination)
{
    return copyPlanned(sources, destination, [](const CopyPlan& plan) { return copyFiles(plan); });
}

} // namespace velmora
