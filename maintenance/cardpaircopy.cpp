#include "maintenance/filecopy.h"

#include "maintenance/copysteps.h"

#include "platform/errors.h"
#include "store/cardfolder.h"

#include <QFile>
#include <QHash>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

using namespace filecopy_detail;

namespace {

std::atomic<int> g_killAfterPairs { -1 };

// Keeps the file that `target` names under a temporary name, so it can be put
// back. Nothing is kept (and `saved` stays empty) when there is no such file.
std::error_code keepAside(const QByteArray& target, QByteArray* saved)
{
    struct stat st;
    if (::lstat(target.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
        return {}; // nothing there, or a folder the rename will refuse
    const QByteArray aside = temporaryBeside(target);
    if (::link(target.constData(), aside.constData()) != 0) {
        // File systems without hard links: a copy does as well.
        std::error_code ec;
        fs::copy(nativePath(target), nativePath(aside), fs::copy_options::copy_symlinks, ec);
        if (ec) {
            ::unlink(aside.constData());
            return ec;
        }
    }
    *saved = aside;
    return {};
}

// The note a card folder gets while its pair is being replaced: which
// temporary file becomes which. Both temporaries are whole and on the disk
// before it is written, so whoever finds it can finish the replacement.
const QByteArray IntentName = ".~pair-replace";
const QByteArray IntentEnd = "end\n";
const QByteArray MarkName = ".~copy-unfinished";

QByteArray intentPath(const QByteArray& folder)
{
    return folder + '/' + IntentName;
}

std::error_code writeSmallFile(const QByteArray& path, const QByteArray& bytes, bool flush)
{
    PosixFile file;
    if (!file.open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, PrivateFileMode) || !file.writeAll(bytes)
        || (flush && !file.sync()) || !file.close())
        return errnoCode(file.error());
    return {};
}

void stampFile(const QByteArray& path, qint64* out)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return;
    out[0] = qint64(st.st_ino);
    out[1] = qint64(st.st_size);
    out[2] = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out[3] = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

// A shared lock on the source folder's slot map: the store's writers take it
// exclusively, so the two files are copied between two writes, never across one.
class SourceLock
{
public:
    SourceLock(const CopyItem& first, const CopyItem& second)
    {
        bool records = false;
        cardFileKey(first, &records);
        const QByteArray& map = records ? second.nativeSource : first.nativeSource;
        m_fd = ::open(map.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_SH) != 0 && errno == EINTR) { }
    }
    ~SourceLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SourceLock(const SourceLock&) = delete;
    SourceLock& operator=(const SourceLock&) = delete;

private:
    int m_fd = -1;
};

// Finishes or rolls back what a kill left of a pair replacement in `folder`.
// `unfinished` is set when a pair must wait for the next repair.
bool repairFolder(const QByteArray& folder, bool* unfinished)
{
    bool repaired = false;
    // A second half that could not be put in place keeps its note and its
    // temporary file for the next start: deleting them would lose it.
    bool pending = false;
    const QByteArray intent = intentPath(folder);
    QFile note(QFile::decodeName(intent));
    if (note.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = note.read(qint64(4) * 4096).split('\n');
        note.close();
        // Whole: four names and the end line. A note cut short was written
        // before either rename: the old pair stands, the temporaries go.
        if (lines.size() >= 5 && lines[4] + '\n' == IntentEnd) {
            const QByteArray firstTemp = folder + '/' + lines[0];
            const QByteArray secondTemp = folder + '/' + lines[2];
            const QByteArray secondTarget = folder + '/' + lines[3];
            // The first went in: so does the second.
            if (!targetExists(firstTemp) && targetExists(secondTemp))
                pending = ::rename(secondTemp.constData(), secondTarget.constData()) != 0;
            *unfinished |= pending;
        }
        if (!pending) {
            ::unlink(intent.constData());
            repaired = true;
        }
    }
    DIR* d = ::opendir(folder.constData());
    if (!d)
        return repaired;
    QList<QByteArray> subfolders, leftovers;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir)
            subfolders << name;
        else if (name.startsWith(".~") && name.endsWith(".tmp"))
            leftovers << name;
    }
    ::closedir(d);
    for (const QByteArray& name : leftovers)
        if (!pending)
            repaired |= ::unlink((folder + '/' + name).constData()) == 0;
    for (const QByteArray& sub : subfolders)
        repaired |= repairFolder(folder + '/' + sub, unfinished);
    return repaired;
}

} // namespace

namespace filecopy_detail {

// The record file or slot map of a card folder: "card.Crd" / "card.Spc" in any
// case, or an older layout's NAME.crd / NAME.spc. The key names the folder the
// pair lives in; empty for any other item.
QByteArray cardFileKey(const CopyItem& item, bool* records)
{
    if (item.kind != CopyItem::Kind::File)
        return {};
    const QByteArray name = nativeNameOf(item.nativeTarget);
    if (name.size() <= 4)
        return {};
    const QByteArray extension = name.right(4).toLower();
    if (extension == ".crd")
        *records = true;
    else if (extension == ".spc")
        *records = false;
    else
        return {};
    const QByteArray target = withoutTrailingSlash(item.nativeTarget);
    return folderOf(target) + '/' + QFile::encodeName(QFile::decodeName(name.chopped(4)).toCaseFolded());
}

// For each item the index of the other file of its card folder, or -1; -2
// for a card file without a partner in the plan.
QList<int> cardPartners(const CopyPlan& plan)
{
    QList<int> partner(plan.items.size(), -1);
    QHash<QByteArray, int> unpairedRecords, unpairedMaps;
    for (int i = 0; i < plan.items.size(); ++i) {
        bool records = false;
        const QByteArray key = cardFileKey(plan.items[i], &records);
        if (key.isEmpty())
            continue;
        QHash<QByteArray, int>& others = records ? unpairedMaps : unpairedRecords;
        const auto other = others.find(key);
        if (other != others.end()) {
            partner[i] = *other;
            partner[*other] = i;
            others.erase(other);
        } else {
            QHash<QByteArray, int>& mine = records ? unpairedRecords : unpairedMaps;
            if (!mine.contains(key))
                mine.insert(key, i); // the first of a name wins
        }
    }
    for (int i : unpairedRecords)
        partner[i] = -2;
    for (int i : unpairedMaps)
        partner[i] = -2;
    return partner;
}

PairStamp stampPair(const CopyItem& a, const CopyItem& b)
{
    PairStamp s;
    stampFile(a.nativeSource, s.data);
    stampFile(b.nativeSource, s.data + 4);
    return s;
}

// A card folder's two files are replaced together or not at all: both are
// written under temporary names (and flushed when they replace files), the
// note naming them is written, then both are renamed. When the second rename
// fails the first file is put back as it was; a kill in between leaves the
// note for repairInterruptedCopy(). `between` is asked after the first file
// is written; false cancels with nothing changed.
PairOutcome copyCardPair(Copier& copier, const CopyItem& first, const CopyItem& second,
    const std::function<bool()>& between, const CopyItem** failed, CopyFailure* failure, PairStamp* stamp)
{
    QByteArray firstTemp, secondTemp, saved;
    quint64 firstSum = 0, secondSum = 0;
    auto failWith = [&](const CopyItem& item, const CopyFailure& f) {
        *failed = &item;
        *failure = f;
        return PairOutcome::Failed;
    };
    auto removeTemps = [&] {
        if (!firstTemp.isEmpty())
            ::unlink(firstTemp.constData());
        if (!secondTemp.isEmpty())
            ::unlink(secondTemp.constData());
    };
    const bool replacing = targetExists(first.nativeTarget) || targetExists(second.nativeTarget);
    {
        const SourceLock lock(first, second);
        if (stamp)
            *stamp = stampPair(first, second);
        if (const CopyFailure f = copier.toTemporary(first, &firstTemp, replacing, &firstSum))
            return failWith(first, f);
        if (copier.cancelled || !between()) {
            removeTemps();
            copier.cancelled = true;
            return PairOutcome::Cancelled;
        }
        if (const CopyFailure f = copier.toTemporary(second, &secondTemp, replacing, &secondSum)) {
            removeTemps();
            return failWith(second, f);
        }
        if (copier.cancelled) {
            removeTemps();
            return PairOutcome::Cancelled;
        }
    }
    const QByteArray folder = folderOf(first.nativeTarget);
    // The folder's writers wait until both files are in place, then write into them.
    const FolderWriteLock writers(QFile::decodeName(folder));
    // Only a pair that replaces one needs the note: a kill between the
    // renames of a new pair leaves records without a slot map, which shows
    // no card and hides none.
    const QByteArray intent = replacing ? intentPath(folder) : QByteArray();
    std::error_code ec;
    if (replacing)
        ec = writeSmallFile(intent,
            nativeNameOf(firstTemp) + '\n' + nativeNameOf(first.nativeTarget) + '\n'
                + nativeNameOf(secondTemp) + '\n' + nativeNameOf(second.nativeTarget) + '\n' + IntentEnd,
            true);
    if (!ec && replacing)
        ec = syncFolder(folder);
    if (!ec)
        ec = keepAside(first.nativeTarget, &saved);
    if (!ec && ::rename(firstTemp.constData(), first.nativeTarget.constData()) != 0)
        ec = errnoCode(errno);
    if (ec) {
        removeTemps();
        if (!saved.isEmpty())
            ::unlink(saved.constData());
        if (replacing)
            ::unlink(intent.constData());
        return failWith(first, { ec, true });
    }
    if (int n = g_killAfterPairs.load(); n >= 0) {
        if (n == 0)
            ::_exit(137);
        g_killAfterPairs = n - 1;
    }
    if (::rename(secondTemp.constData(), second.nativeTarget.constData()) != 0) {
        const int e = errno;
        ::unlink(secondTemp.constData());
        // Should putting it back fail too, the old file stays under its
        // temporary name rather than being lost.
        if (saved.isEmpty())
            ::unlink(first.nativeTarget.constData());
        else
            (void)::rename(saved.constData(), first.nativeTarget.constData());
        if (replacing)
            ::unlink(intent.constData());
        return failWith(second, writeFailure(e));
    }
    if (replacing)
        ::unlink(intent.constData());
    if (!saved.isEmpty())
        ::unlink(saved.constData());
    copier.reportCopied(first, firstSum);
    copier.reportCopied(second, secondSum);
    return PairOutcome::Copied;
}

} // namespace filecopy_detail

QStringList halfCardPairs(const CopyPlan& plan)
{
    QStringList out;
    const QList<int> partners = cardPartners(plan);
    for (int i = 0; i < plan.items.size(); ++i)
        if (partners[i] == -2)
            out << plan.items[i].target;
    return out;
}

void dropHalfCardPairs(CopyPlan& plan)
{
    const QList<int> partners = cardPartners(plan);
    QList<CopyItem> kept;
    for (int i = 0; i < plan.items.size(); ++i)
        if (partners[i] != -2)
            kept << plan.items[i];
    plan.items = kept;
}

CopyMark::CopyMark(const QString& root)
    : m_path(withoutTrailingSlash(QFile::encodeName(root)) + '/' + MarkName)
{
    if (const std::error_code ec = writeSmallFile(m_path, QByteArray(), false))
        throw FileError(errorDescription(ec), ec.value());
}

CopyMark::~CopyMark()
{
    ::unlink(m_path.constData());
}

QString copyMarkName()
{
    return QString::fromLatin1(MarkName);
}

bool repairInterruptedCopy(const QString& root)
{
    const QByteArray dir = withoutTrailingSlash(QFile::encodeName(root));
    const QByteArray mark = dir + '/' + MarkName;
    if (!targetExists(mark))
        return false;
    bool unfinished = false;
    repairFolder(dir, &unfinished);
    if (!unfinished)
        ::unlink(mark.constData()); // the mark brings the next start back here
    return true;
}

void killBeforeSecondRename(int passing)
{
    g_killAfterPairs = passing;
}

} // namespace velmora
