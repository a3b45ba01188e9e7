/*
 * Turns source paths into the flat item list that copyFiles() later walks; it only reads the disk
 * and writes nothing. planCopy() forms a target path for each source and passes both to
 * addNativeToPlan(), which refuses a folder aimed below itself and then starts the recursion in
 * planTree(). A folder is appended before its entries, so a walk in list order has made it before
 * anything goes inside. A source that cannot be read ends the planning with an exception.
 */
#include "maintenance/filecopy.h"

#include "maintenance/copysteps.h"

#include "platform/errors.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace velmora {

using namespace filecopy_detail;

namespace {

// The target lies below the source folder: the copy would take itself along.
bool isBelow(const fs::path& folder, const fs::path& destination)
{
    std::error_code ec;
    // Resolves links in the part of the path that exists, so a target reached through a link into
    // the source is recognised too; the target itself need not exist yet.
    const fs::path f = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    const fs::path d = fs::weakly_canonical(destination, ec);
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
    // All of the source's parts matched; one more part in the target means it lies below. With
    // source /a/b, /a/b/c gives true, /a/b itself false, and /a/bc already failed above because
    // whole parts are compared.
    for (; di != d.end(); ++di)
        if (!di->empty())
            return true;
    return false;
}

// What a copy in progress (or a kill) leaves beside its files: never copied
// along, so a backup made while a restore runs carries none of it.
bool isCopyLeftover(const char* name)
{
    const size_t n = std::strlen(name);
    if (n < 2 || name[0] != '.' || name[1] != '~')
        return false;
    // The length test comes first because name + n - 4 would point before the string for a name of
    // two or three characters.
    return std::strcmp(name, ".~copy-unfinished") == 0 || std::strcmp(name, ".~pair-replace") == 0
        || (n > 4 && std::strcmp(name + n - 4, ".tmp") == 0);
}

void planTree(CopyPlan& plan, const QByteArray& source, const QByteArray& target)
{
    struct stat st;
    if (::lstat(source.constData(), &st) != 0)
        throwErrno(errno);
    CopyItem item;
    item.nativeSource = source;
    item.nativeTarget = target;
    item.source = QFile::decodeName(source);
    item.target = QFile::decodeName(target);
    if (S_ISLNK(st.st_mode)) {
        item.kind = CopyItem::Kind::Link;
        item.targetExists = targetExists(target);
        plan.items << item;
        return;
    }
    if (S_ISREG(st.st_mode)) {
        item.kind = CopyItem::Kind::File;
        item.size = qint64(st.st_size);
        item.targetExists = targetExists(target);
        plan.items << item;
        return;
    }
    if (!S_ISDIR(st.st_mode))
        return; // sockets, pipes, devices: nothing a copy can carry
    item.kind = CopyItem::Kind::Folder;
    plan.items << item;

    DIR* d = ::opendir(source.constData());
    if (!d)
        throwErrno(errno);
    QList<QByteArray> names;
    // readdir() returns null both at the end and on an error; only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0
            && !isCopyLeftover(e->d_name))
            names << QByteArray(e->d_name);
        errno = 0;
    }
    // Saved before closedir(), which may overwrite errno. The folder is closed before the
    // recursion, so a deep tree does not hold one descriptor per level.
    const int e = errno;
    ::closedir(d);
    if (e != 0)
        throwErrno(e);
    // In the order of the names as text, so folder lists and copies agree.
    std::sort(names.begin(), names.end(), [](const QByteArray& a, const QByteArray& b) {
        const QString qa = QFile::decodeName(a), qb = QFile::decodeName(b);
        // Different bytes that are not valid text may decode to the same string; comparing the
        // bytes then keeps the order fixed from run to run.
        return qa != qb ? qa < qb : a < b;
    });
    for (const QByteArray& name : names)
        planTree(plan, source + '/' + name, target + '/' + name);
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
    // Only files carry a size; folders and links keep the default 0 and add nothing.
    for (const CopyItem& i : items)
        n += i.size;
    return n;
}

// Answers from what was found while planning; copyFiles() looks at the disk again before it
// replaces anything.
QStringList CopyPlan::existingTargets() const
{
    QStringList out;
    for (const CopyItem& i : items)
        if (i.kind != CopyItem::Kind::Folder && i.targetExists)
            out << i.target;
    return out;
}

void addNativeToPlan(CopyPlan& plan, const QByteArray& source, const QByteArray& target)
{
    const QByteArray src = withoutTrailingSlash(source);
    struct stat st;
    if (::lstat(src.constData(), &st) != 0)
        throwErrno(errno);
    if (S_ISDIR(st.st_mode) && isBelow(nativePath(src), nativePath(target)))
        throw FileError(QStringLiteral("目标文件夹是源文件夹的子文件夹。"), EINVAL);
    // If this throws halfway through a tree, the items added so far stay in the caller's plan.
    planTree(plan, src, withoutTrailingSlash(target));
}

void addToPlan(CopyPlan& plan, const QString& source, const QString& target)
{
    addNativeToPlan(plan, QFile::encodeName(source), QFile::encodeName(target));
}

CopyPlan planCopy(const QStringList& sources, const QString& destination)
{
    CopyPlan plan;
    for (const QString& s : sources) {
        const QByteArray src = withoutTrailingSlash(QFile::encodeName(s));
        addNativeToPlan(
            plan, src, withoutTrailingSlash(QFile::encodeName(destination)) + '/' + nativeNameOf(src));
    }
    return plan;
}

} // namespace velmora
