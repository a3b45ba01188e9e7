#include "store/folderwalk.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>

namespace velmora {

namespace {

QByteArray nativeName(const QString& p)
{
    return QFile::encodeName(p);
}

// Whether a directory's link count is two plus its sub-directories on the
// file system of `dev`: true of the usual local ones, not of btrfs, network or
// FUSE file systems, which are then always listed.
bool linkCountsSubdirectories(const char* dir, dev_t dev)
{
    thread_local QList<std::pair<dev_t, bool>> known;
    for (const auto& [d, counts] : std::as_const(known))
        if (d == dev)
            return counts;
    struct statfs fs;
    bool counts = false;
    if (::statfs(dir, &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC: // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
            counts = true;
            break;
        default:
            break;
        }
    }
    known.append({ dev, counts });
    return counts;
}

} // namespace

// True when dir certainly has no sub-directory, told from its link count
// alone, so a search need not list the many folders that only hold cards.
// Only where listing it could not fail either.
// `known`: the directory's status when the caller has it already.
bool surelyLeaf(const QByteArray& dir, const struct stat* known)
{
    struct stat own;
    if (!known && ::stat(dir.constData(), &own) != 0)
        return false;
    const struct stat& st = known ? *known : own;
    if (!S_ISDIR(st.st_mode) || st.st_nlink != 2)
        return false;
    const uid_t me = ::geteuid();
    const bool canList
        = me == 0 || (st.st_uid == me && (st.st_mode & (S_IRUSR | S_IXUSR)) == (S_IRUSR | S_IXUSR));
    return canList && linkCountsSubdirectories(dir.constData(), st.st_dev);
}

namespace {

// The raw names of dir's sub-directories, unsorted; links and names starting
// with "." left out. The entry type comes from readdir (one lstat only where the
// file system gives none); with firstOnly the reading stops at the first one.
QList<QByteArray> rawSubdirectories(
    const QByteArray& dir, int* error, bool firstOnly = false, const struct stat* known = nullptr)
{
    QList<QByteArray> names;
    if (surelyLeaf(dir, known)) {
        *error = 0;
        return names;
    }
    DIR* d = ::opendir(dir.constData());
    if (!d) {
        *error = errno;
        return names;
    }
    *error = 0;
    const int dfd = ::dirfd(d);
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir) {
            names << QByteArray(e->d_name);
            if (firstOnly)
                break;
        }
        errno = 0;
    }
    if (errno != 0 && !firstOnly)
        *error = errno;
    ::closedir(d);
    return names;
}

} // namespace

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    Q_UNUSED(decoded);
    return !utf8.hasError();
}

namespace {

// Sub-directory names of dir, sorted; links and names starting with "." left
// out. A name that is not UTF-8 is listed as well as it decodes, with a notice.
QStringList subdirectoryNames(const QString& dir, std::error_code& ec, QStringList* notices = nullptr,
    const struct stat* known = nullptr)
{
    int error = 0;
    const QList<QByteArray> raw = rawSubdirectories(nativeName(dir), &error, false, known);
    if (error) {
        ec = std::error_code(error, std::generic_category());
        return {};
    }
    QStringList names;
    names.reserve(raw.size());
    for (const QByteArray& n : raw) {
        names << QFile::decodeName(n);
        if (notices && !isUtf8(n))
            notices->append(QStringLiteral(
                "名片夹“%1”的名称不是 UTF-8 编码，无法打开；启动名片管理程序可把 GBK 编码的名称改过来。")
                                .arg(dir + names.last()));
    }
    sortFolderNames(names);
    return names;
}

bool hasSubdirectory(const QString& dir)
{
    int error = 0;
    return !rawSubdirectories(nativeName(dir), &error, true).isEmpty();
}

} // namespace

// The entry of dir whose name matches `name` without regard to case, or empty.
QString existingName(const QString& dir, const QString& name)
{
    int error = 0;
    const QString exact = withSlash(dir) + name;
    struct stat st;
    if (::lstat(nativeName(exact).constData(), &st) == 0)
        return name;
    for (const QByteArray& n : rawSubdirectories(nativeName(withSlash(dir)), &error)) {
        QString s = QFile::decodeName(n);
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    return {};
}

QList<SubFolder> loadSubfolders(const QString& folder)
{
    std::error_code ec;
    const QString base = withSlash(folder);
    const QStringList names = subdirectoryNames(base, ec);
    if (ec)
        throwError(ec);
    QList<SubFolder> out;
    out.reserve(names.size());
    for (const QString& n : names) {
        const QString p = base + n + Sep;
        out.append({ n, p, hasSubdirectory(p) });
    }
    return out;
}

namespace {

void walk(const QString& path, QStringList& out, const std::function<void()>& onFolder, QStringList* problems)
{
    if (onFolder)
        onFolder();
    std::error_code ec;
    const QStringList names = subdirectoryNames(path, ec, problems);
    if (ec && problems)
        problems->append(
            QStringLiteral("无法读取名片夹“%1”：%2").arg(stripSlash(path), errorDescription(ec)));
    for (const QString& n : names)
        out << path + n;
    for (const QString& n : names)
        if (!n.contains(
                QChar::ReplacementCharacter)) // a name not in UTF-8 cannot be opened by its decoded path
            walk(path + n + Sep, out, onFolder, problems);
}
} // namespace

QStringList walkCardFolders(
    const QString& start, const std::function<void()>& onFolder, QStringList* problems)
{
    QStringList out;
    // A missing Cards directory holds no folder; that is no problem to report.
    if (!isFolder(start))
        return out;
    walk(withSlash(start), out, onFolder, problems);
    return out;
}

} // namespace velmora
