#include "maintenance/filecopy.h"

#include "platform/errors.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora {

namespace {

fs::path fsPath(const QString& s)
{
#ifdef _WIN32
    return fs::path(s.toStdWString());
#else
    return fs::path(QFile::encodeName(s).toStdString());
#endif
}

QString qPath(const fs::path& p)
{
#ifdef _WIN32
    return QString::fromStdWString(p.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
#endif
}

QString withoutTrailingSeparator(QString p)
{
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\')))
        p.chop(1);
    return p;
}

QString nameOf(const QString& path)
{
    const QString p = withoutTrailingSeparator(path);
    const qsizetype slash = std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
    return slash < 0 ? p : p.mid(slash + 1);
}

QString joinPath(const QString& folder, const QString& name)
{
    return withoutTrailingSeparator(folder) + u'/' + name;
}

bool targetExists(const QString& target)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(fsPath(target), ec));
}

// The target lies below the source folder: the copy would take itself along.
bool isBelow(const QString& folder, const QString& destination)
{
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(fsPath(folder), ec);
    if (ec)
        return false;
    const fs::path d = fs::weakly_canonical(fsPath(destination), ec);
    if (ec)
        return false;
    auto fi = f.begin();
    auto di = d.begin();
    for (; fi != f.end(); ++fi, ++di) {
        if (fi->empty())
            continue; // a trailing separator
        if (di == d.end() || *fi != *di)
            return false;
    }
    for (; di != d.end(); ++di)
        if (!di->empty())
            return true;
    return false;
}

void planTree(CopyPlan& plan, const fs::path& source, const QString& target)
{
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(source, ec);
    if (ec)
        throwError(ec);
    CopyItem item;
    item.source = qPath(source);
    item.target = target;
    if (fs::is_symlink(st)) {
        item.kind = CopyItem::Kind::Link;
        item.targetExists = targetExists(target);
        plan.items << item;
        return;
    }
    if (fs::is_regular_file(st)) {
        item.kind = CopyItem::Kind::File;
        item.size = qint64(fs::file_size(source, ec));
        item.targetExists = targetExists(target);
        plan.items << item;
        return;
    }
    if (!fs::is_directory(st))
        return; // sockets, pipes, devices: nothing a copy can carry
    item.kind = CopyItem::Kind::Folder;
    plan.items << item;

    QStringList names;
    fs::directory_iterator it(source, ec);
    if (ec)
        throwError(ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            throwError(ec);
        names << qPath(it->path().filename());
    }
    if (ec)
        throwError(ec);
    std::sort(names.begin(), names.end());
    for (const QString& name : names)
        planTree(plan, source / fsPath(name), joinPath(target, name));
}

// A name beside the target that no other file has, hidden from the folder lists.
fs::path temporaryBeside(const fs::path& target)
{
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
    return target.parent_path()
        / fsPath(QStringLiteral(".~") + qPath(target.filename()) + u'.' + suffix + QStringLiteral(".tmp"));
}

// Flushes a file to the disk, so a rename over an older file never leaves an
// empty one after a power failure.
std::error_code flushFile(const fs::path& p)
{
#ifndef _WIN32
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::error_code(errno, std::generic_category());
    const int rc = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    if (rc != 0)
        return std::error_code(e, std::generic_category());
#else
    Q_UNUSED(p);
#endif
    return {};
}

bool linksUnsupported(const std::error_code& ec)
{
    return ec == std::errc::operation_not_permitted || ec == std::errc::not_supported
        || ec == std::errc::operation_not_supported || ec == std::errc::function_not_supported;
}

std::error_code copyFile(const CopyItem& item)
{
    std::error_code ec;
    const fs::path source = fsPath(item.source);
    const fs::path target = fsPath(item.target);
    const fs::path temp = temporaryBeside(target);
    fs::copy_file(source, temp, fs::copy_options::none, ec);
    if (!ec) {
        std::error_code ignored;
        fs::last_write_time(temp, fs::last_write_time(source, ignored), ignored);
        if (targetExists(item.target))
            ec = flushFile(temp);
    }
    if (!ec)
        fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return ec;
}

std::error_code copyLink(const CopyItem& item, bool* unsupported)
{
    std::error_code ec;
    const fs::path target = fsPath(item.target);
    const fs::path points = fs::read_symlink(fsPath(item.source), ec);
    if (ec)
        return ec;
    const fs::path temp = temporaryBeside(target);
    fs::create_symlink(points, temp, ec);
    if (ec) {
        *unsupported = linksUnsupported(ec);
        return ec;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return ec;
}

std::error_code makeFolder(const CopyItem& item)
{
    std::error_code ec;
    const fs::path target = fsPath(item.target);
    const fs::file_status st = fs::symlink_status(target, ec);
    if (fs::is_directory(st))
        return {}; // merge with what is there
    if (fs::exists(st))
        return std::make_error_code(std::errc::file_exists); // a file or a link holds the name
    ec.clear();
    fs::create_directory(target, ec);
    return ec;
}

} // namespace

int CopyPlan::fileCount() const
{
    return int(std::count_if(
        items.begin(), items.end(), [](const CopyItem& i) { return i.kind != CopyItem::Kind::Folder; }));
}

qint64 CopyPlan::totalBytes() const
{
    qint64 n = 0;
    for (const CopyItem& i : items)
        n += i.size;
    return n;
}

QStringList CopyPlan::existingTargets() const
{
    QStringList out;
    for (const CopyItem& i : items)
        if (i.kind != CopyItem::Kind::Folder && i.targetExists)
            out << i.target;
    return out;
}

void addToPlan(CopyPlan& plan, const QString& source, const QString& target)
{
    const QString src = withoutTrailingSeparator(source);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(fsPath(src), ec);
    if (ec)
        throwError(ec);
    if (fs::is_directory(st) && isBelow(src, target))
        throw FileError(QStringLiteral("目标文件夹是源文件夹的子文件夹。"), EINVAL);
    planTree(plan, fsPath(src), withoutTrailingSeparator(target));
}

CopyPlan planCopy(const QStringList& sources, const QString& destination)
{
    CopyPlan plan;
    for (const QString& s : sources)
        addToPlan(plan, s, joinPath(destination, nameOf(s)));
    return plan;
}

CopyResult copyFiles(const CopyPlan& plan, const CopyCallbacks& callbacks)
{
    CopyResult result;
    const int total = plan.fileCount();
    int done = 0;
    bool replaceAll = !callbacks.askReplace;
    auto fail = [&](const CopyItem& item, const std::error_code& ec) {
        result.status = CopyResult::Status::Failed;
        result.failedPath = item.source;
        result.errorCode = ec.value();
        result.errorDescription = errorDescription(ec);
    };
    for (const CopyItem& item : plan.items) {
        if (item.kind == CopyItem::Kind::Folder) {
            if (const std::error_code ec = makeFolder(item)) {
                fail(item, ec);
                return result;
            }
            continue;
        }
        if (callbacks.progress && !callbacks.progress(done, total, nameOf(item.source))) {
            result.status = CopyResult::Status::Cancelled;
            return result;
        }
        // Looked at again: the plan may be older than the target folder.
        if (!replaceAll && targetExists(item.target)) {
            switch (callbacks.askReplace(item.target)) {
            case ReplaceAnswer::YesToAll:
                replaceAll = true;
                break;
            case ReplaceAnswer::Yes:
                break;
            case ReplaceAnswer::No:
                ++result.declined;
                ++done;
                continue;
            case ReplaceAnswer::Cancel:
                result.status = CopyResult::Status::Cancelled;
                return result;
            }
        }
        bool unsupported = false;
        const std::error_code ec
            = item.kind == CopyItem::Kind::Link ? copyLink(item, &unsupported) : copyFile(item);
        if (ec && unsupported) {
            result.skippedLinks << item.source;
        } else if (ec) {
            fail(item, ec);
            return result;
        } else {
            ++result.copied;
            result.written << item.target;
        }
        ++done;
    }
    if (callbacks.progress)
        callbacks.progress(done, total, QString());
    return result;
}

} // namespace velmora
