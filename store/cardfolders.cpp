#include "store/cardfolders.h"

#include "platform/cp936.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "store/cardentry.h"
#include "store/carduids.h"
#include "sync/syncstate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <QStringDecoder>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

namespace {

fs::path toFs(const QString& p)
{
    return fs::path(QFile::encodeName(p).toStdString());
}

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

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    Q_UNUSED(decoded);
    return !utf8.hasError();
}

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

void renameDirectory(const QString& from, const QString& to)
{
    std::error_code ec;
    const fs::path dst = toFs(stripSlash(to));
    // rename() would replace an empty directory of that name; the target must not exist.
    if (fs::exists(fs::symlink_status(dst, ec)))
        throwErrno(EEXIST);
    fs::rename(toFs(stripSlash(from)), dst, ec);
    if (ec)
        throwError(ec);
}

} // namespace

QString folderNameRule()
{
    return QStringLiteral("名称不能包含 /\\*?\":<>|");
}

void checkFolderName(const QString& name)
{
    static const QString forbidden = QStringLiteral("/\\*?\":<>|");
    // Surrounding spaces would vanish from every relation path that names the folder.
    bool bad = name == u"." || name == u".." || name.startsWith(u'.') || name != trimSpaces(name);
    for (QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            bad = true;
    if (bad)
        throwErrno(EINVAL);
}

void createFolder(const QString& parent, const QString& name)
{
    if (name.isEmpty())
        return;
    checkFolderName(name);
    // A name differing only in letter case is the existing folder, as file names are matched.
    if (!existingName(parent, name).isEmpty())
        return;
    const QString p = withSlash(parent) + name + Sep;
    if (::mkdir(nativeName(stripSlash(p)).constData(), PrivateFolderMode) != 0
        && (errno != EEXIST || !isFolder(p)))
        throwErrno(errno);
}

QString renameFolder(const QString& folder, const QString& name)
{
    checkFolderName(name);
    const QString base = parentPart(stripSlash(folder), true);
    QString target = base + name + Sep;
    if (stripSlash(target) == stripSlash(folder))
        return target;
    const QString taken = existingName(base, name);
    if (!taken.isEmpty() && taken != lastPart(stripSlash(folder)))
        throwErrno(EEXIST);
    renameDirectory(folder, target);
    cardUidsFolderMoved(folder, target);
    sync::syncStatesFolderMoved(folder, target);
    return target;
}

bool deleteFolderTree(const QString& path, int* errorNumber)
{
    std::error_code ec;
    fs::remove_all(toFs(stripSlash(path)), ec);
    if (ec) {
        if (errorNumber)
            *errorNumber = ec.value();
        return false;
    }
    return true;
}

bool deleteFolder(const QString& folder, int* errorNumber)
{
    int err = 0;
    // Out of sight first, in one step, so that a kill while deleting leaves the
    // folder whole or gone; what is left of it is removed at the next start.
    const QString path = stripSlash(folder);
    const QString hidden = parentPart(path, true) + QStringLiteral(".deleted-") + QString::number(::getpid())
        + u'-' + lastPart(path);
    QStringList folders { withSlash(path) };
    for (const QString& below : walkCardFolders(withSlash(path)))
        folders << below;
    if (::rename(nativeName(path).constData(), nativeName(hidden).constData()) == 0)
        deleteFolderTree(hidden, &err);
    else
        deleteFolderTree(path, &err);
    if (errorNumber)
        *errorNumber = err;
    const bool gone = !isFolder(folder);
    if (gone) {
        cardUidsFoldersDropped(folders);
        sync::syncStatesFoldersDropped(folders);
    }
    return gone;
}

bool isInsideFolder(const QString& folder, const QString& target)
{
    const QString f = withSlash(stripSlash(folder));
    const QString t = withSlash(stripSlash(target));
    return t.startsWith(f);
}

QString moveFolder(const QString& folder, const QString& target)
{
    const QString name = lastPart(stripSlash(folder));
    const QString taken = existingName(target, name);
    if (!taken.isEmpty())
        throwErrno(EEXIST);
    QString to = withSlash(target) + name + Sep;
    renameDirectory(folder, to);
    cardUidsFolderMoved(folder, to);
    sync::syncStatesFolderMoved(folder, to);
    return to;
}

MoveIncomplete::MoveIncomplete(const QString& reason)
    : FileError(QStringLiteral("已复制到目标名片夹，但未能从原名片夹删除")
        + (reason.isEmpty() ? QString() : u'：' + reason))
{
}

int moveCard(int record, const QString& source, const QString& target, const MoveOptions& options)
{
    CardFolder from(source), to(target);
    if (!from.isUsed(record))
        throw CardChanged();
    const CardRecord card = from.read(record);
    if (options.listed && cardListText(card) != *options.listed)
        throw CardChanged();
    const bool sameFolder = stripSlash(source) == stripSlash(target);
    int m = options.reuseSame ? to.findSame(card, sameFolder ? record : 0) : 0;
    if (m == 0)
        m = to.add(card);
    try {
        // Freed only while it still holds what was copied: a card stored there since stays.
        if (!from.freeIfSame(record, card))
            throw MoveIncomplete(QStringLiteral("原名片已在磁盘上被改动"));
        cardUidFollows(source, record, target, m, card);
    } catch (const MoveIncomplete&) {
        throw;
    } catch (const FileError& e) {
        throw MoveIncomplete(e.description());
    }
    return m;
}

BatchMove moveCards(const QString& source, const QString& target, const QList<ListedCard>& cards,
    const std::function<bool(qsizetype written)>& progress)
{
    BatchMove result;
    if (cards.isEmpty())
        return result;
    // The cards as they are now, read in blocks; a card not in use or no
    // longer as listed is left alone.
    QHash<int, CardRecord> now;
    {
        QHash<int, qsizetype> wanted;
        wanted.reserve(cards.size());
        for (qsizetype i = 0; i < cards.size(); ++i)
            wanted.insert(cards[i].record, i);
        now.reserve(cards.size());
        CardFolder(source).forEachCard([&](int n, const CardRecord& card) {
            const auto it = wanted.constFind(n);
            if (it != wanted.constEnd() && cardListText(card) == cards[*it].listed)
                now.insert(n, card);
        });
    }
    QList<const CardRecord*> records;
    records.reserve(now.size());
    QSet<int> taken;
    for (const ListedCard& c : cards) {
        const auto it = now.constFind(c.record);
        if (taken.contains(c.record))
            continue; // named twice: moved once
        if (it == now.constEnd()) {
            result.changed << c.record;
            continue;
        }
        taken.insert(c.record);
        result.moved << c.record;
        records << &*it;
    }
    if (records.isEmpty())
        return result;
    result.numbers = CardFolder(target).addAll(records, progress);

    QList<std::pair<int, const CardRecord*>> toFree;
    toFree.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        toFree.append({ result.moved[i], records[i] });
    QList<int> freed;
    try {
        // Freed only while they still hold what was copied: a card stored there since stays.
        freed = CardFolder(source).freeAllIfSame(toFree);
    } catch (const FileError& e) {
        throw MoveIncomplete(e.description());
    }
    QList<CardUidMove> uids;
    uids.reserve(freed.size());
    const QSet<int> freedSet(freed.cbegin(), freed.cend());
    for (qsizetype i = 0; i < records.size(); ++i)
        if (freedSet.contains(result.moved[i]))
            uids.append({ result.moved[i], result.numbers[i], records[i] });
    cardUidsFollow(source, target, uids);
    if (freed.size() != records.size())
        throw MoveIncomplete(QStringLiteral("原名片已在磁盘上被改动"));
    return result;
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

bool settledSince(qint64 mtimeNs)
{
    return QDateTime::currentMSecsSinceEpoch() * 1000000 - mtimeNs > 2000000000LL;
}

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

namespace {

const QString ConvertPrefix = QStringLiteral(".convert-");
const QString DeletedPrefix = QStringLiteral(".deleted-");

bool isRegularFile(const QString& path)
{
    struct stat st;
    return ::lstat(nativeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool renamePath(const QString& from, const QString& to)
{
    return ::rename(nativeName(from).constData(), nativeName(to).constData()) == 0;
}

bool syncPath(const QString& path)
{
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A slot map for a record file that has none: a record is in use when it holds a name.
bool buildSlotMap(const QString& crd, const QString& spc, int* cards)
{
    QFile in(crd);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray map;
    CardRecord card;
    *cards = 0;
    for (;;) {
        card.clear();
        const qint64 got = in.read(card.bytes().data(), RecordSize);
        if (got <= 0)
            break;
        const bool used = !cardListText(card).isEmpty();
        map.append(used ? char(0xFF) : char(0));
        *cards += used;
    }
    QFile out(spc);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(map) != map.size() || !out.flush())
        return false;
    out.close();
    return syncPath(spc);
}

// The last steps of converting `name`: its files are in the hidden folder
// `work`; the slot map joins them (or is built), then the folder takes its name.
bool finishConversion(const QString& dir, const QString& name, const QString& work, QStringList& notices)
{
    const QString crd = work + QStringLiteral("/card.crd");
    const QString spc = work + QStringLiteral("/card.spc");
    if (!isRegularFile(spc)) {
        const QString oldSpc = findCaseInsensitive(dir, name + QStringLiteral(".spc"));
        if (isRegularFile(oldSpc)) {
            if (!renamePath(oldSpc, spc))
                return false;
        } else {
            int cards = 0;
            if (!isRegularFile(crd) || !buildSlotMap(crd, spc, &cards))
                return false;
            notices << QStringLiteral(
                "旧名片文件 %1.crd 没有名片位置表（.spc）：已按记录中的姓名重建，找到 %2 张名片。")
                           .arg(name)
                           .arg(cards);
        }
    }
    if (!existingName(dir, name).isEmpty() || !renamePath(work, dir + name))
        return false;
    syncPath(dir);
    return true;
}

// The name's bytes read as code page 936, when they are that and not UTF-8.
std::optional<QString> codePageName(const QByteArray& raw)
{
    if (isUtf8(raw))
        return std::nullopt;
    const QString decoded = cp936::decode(raw);
    if (decoded.contains(QChar::ReplacementCharacter) || decoded.contains(u'/'))
        return QString();
    return decoded;
}

QString shownBytes(const QByteArray& raw)
{
    QString out;
    for (char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        out += u < 0x80 && u >= 0x20 ? QString(QLatin1Char(char(u)))
                                     : QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
    }
    return out;
}

// Renames folders (and, in the Cards directory, old card files) whose names are
// code page 936 bytes to the UTF-8 form of that name, below `dir` at every level.
void fixNames(const QByteArray& dir, bool topLevel, QStringList& notices)
{
    // Below the top only sub-folders are renamed: a folder holding none has
    // nothing to rename, and most folders only hold cards.
    if (!topLevel && surelyLeaf(dir, nullptr))
        return;
    DIR* d = ::opendir(dir.constData());
    if (!d)
        return;
    QList<QByteArray> entries, subdirs;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const QByteArray name(e->d_name);
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        const bool oldFile
            = topLevel && !isDir && (name.toLower().endsWith(".crd") || name.toLower().endsWith(".spc"));
        if (isDir || oldFile)
            entries << name;
        if (isDir)
            subdirs << name;
    }
    ::closedir(d);
    for (const QByteArray& raw : entries) {
        const std::optional<QString> name = codePageName(raw);
        if (!name)
            continue;
        const QString where = QFile::decodeName(dir);
        if (name->isEmpty()) {
            notices << QStringLiteral(
                "名片夹“%1”的名称既不是 UTF-8 也不是 GBK 编码，无法打开；请在文件管理器中给它改名。")
                           .arg(shownBytes(raw));
            continue;
        }
        if (!existingName(where, *name).isEmpty()) {
            notices
                << QStringLiteral("“%1”已存在，GBK 编码的同名项目“%2”没有改名。").arg(*name, shownBytes(raw));
            continue;
        }
        if (::rename((dir + raw).constData(), (dir + QFile::encodeName(*name)).constData()) == 0) {
            // Old card files are renamed too but are no folders to walk into.
            if (const qsizetype at = subdirs.indexOf(raw); at >= 0)
                subdirs.replace(at, QFile::encodeName(*name));
        }
    }
    for (const QByteArray& sub : subdirs)
        fixNames(dir + sub + '/', false, notices);
}

} // namespace

QStringList convertOldCardFiles(const QString& cardsDir)
{
    QStringList notices;
    const QString dir = withSlash(cardsDir);
    fixNames(nativeName(dir), true, notices);

    QDir d(dir);
    // What an interrupted run left: folders being deleted, conversions half done.
    for (const QString& e : d.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (e.startsWith(DeletedPrefix)) {
            int err = 0;
            deleteFolderTree(dir + e, &err);
        } else if (e.startsWith(ConvertPrefix)) {
            finishConversion(dir, e.mid(ConvertPrefix.size()), dir + e, notices);
        }
    }

    const QStringList files
        = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    // One pair that cannot be converted is named and passed over; the others still are.
    for (const QString& f : files) {
        if (!f.endsWith(QStringLiteral(".crd"), Qt::CaseInsensitive))
            continue;
        // The root folder's own records.
        if (trimSpaces(f).compare(QStringLiteral("card.crd"), Qt::CaseInsensitive) == 0)
            continue;
        const QString b = trimSpaces(f.left(f.size() - 4));
        if (b.isEmpty() || b.startsWith(u'.')) {
            notices << QStringLiteral("旧名片文件 %1 的名称不能作名片夹的名称（空的或以“.”开头）：没有转换，"
                                      "请在文件管理器中给它和它的 .spc 文件改名。")
                           .arg(f);
            continue;
        }
        // Both files are checked before anything moves: plain files.
        const QString spc = findCaseInsensitive(dir, f.left(f.size() - 4) + QStringLiteral(".spc"));
        const bool hasSpc = QFileInfo::exists(spc) || QFileInfo(spc).isSymLink();
        if (!isRegularFile(dir + f) || (hasSpc && !isRegularFile(spc))) {
            notices << QStringLiteral("旧名片文件 %1 或它的 .spc 不是普通文件：没有转换。").arg(f);
            continue;
        }
        // A name taken by a folder (in any letter case) gets the first free "NAME (n)".
        QString name = b;
        for (int n = 2; !existingName(dir, name).isEmpty() || QFileInfo::exists(dir + ConvertPrefix + name);
             ++n)
            name = QStringLiteral("%1 (%2)").arg(b).arg(n);
        const QString work = dir + ConvertPrefix + name;
        bool converted = ::mkdir(nativeName(work).constData(), PrivateFolderMode) == 0;
        converted = converted && renamePath(dir + f, work + QStringLiteral("/card.crd"));
        if (converted && hasSpc)
            converted = renamePath(spc, work + QStringLiteral("/card.spc"));
        converted = converted && finishConversion(dir, name, work, notices);
        if (!converted)
            notices << QStringLiteral("旧名片文件 %1 没能转换：%2").arg(f, errorDescription(errno));
        else if (name != b)
            notices << QStringLiteral("名片夹“%1”已存在：旧名片文件 %2 转换成了名片夹“%3”。").arg(b, f, name);
    }
    return notices;
}

} // namespace velmora
