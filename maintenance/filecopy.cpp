#include "maintenance/filecopy.h"

#include "maintenance/copysteps.h"

#include "platform/errors.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

namespace filecopy_detail {

fs::path nativePath(const QByteArray& b)
{
    return fs::path(b.toStdString());
}

QString withoutTrailingSeparator(QString p)
{
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

QByteArray withoutTrailingSlash(QByteArray p)
{
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return p;
}

// The last part of a path: only "/" separates, so a name holding "\" is one name.
QString nameOf(const QString& path)
{
    const QString p = withoutTrailingSeparator(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash < 0 ? p : p.mid(slash + 1);
}

QByteArray nativeNameOf(const QByteArray& path)
{
    const QByteArray p = withoutTrailingSlash(path);
    const qsizetype slash = p.lastIndexOf('/');
    return slash < 0 ? p : p.mid(slash + 1);
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

bool targetExists(const QByteArray& target)
{
    struct stat st;
    return ::lstat(target.constData(), &st) == 0;
}

std::error_code errnoCode(int e)
{
    return std::error_code(e, std::generic_category());
}

} // namespace filecopy_detail

using namespace filecopy_detail;

namespace filecopy_detail {

// A name beside the target that no other file has, hidden from the folder lists.
QByteArray temporaryBeside(const QByteArray& target)
{
    const QByteArray suffix = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return folderOf(target) + "/.~" + nativeNameOf(target) + '.' + suffix + ".tmp";
}

std::error_code syncFd(int fd)
{
    return ::fsync(fd) == 0 ? std::error_code() : errnoCode(errno);
}

std::error_code syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errnoCode(errno);
    const std::error_code ec = syncFd(fd);
    ::close(fd);
    return ec;
}

} // namespace filecopy_detail

namespace {

bool linksUnsupported(const std::error_code& ec)
{
    return ec == std::errc::operation_not_permitted || ec == std::errc::not_supported
        || ec == std::errc::operation_not_supported || ec == std::errc::function_not_supported;
}

std::atomic<int> g_killAfterPairs { -1 };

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

} // namespace filecopy_detail

namespace {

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
    Fd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0)
        return errnoCode(errno);
    if (::write(fd.get(), bytes.constData(), size_t(bytes.size())) != ssize_t(bytes.size()))
        return errnoCode(errno ? errno : ENOSPC);
    if (flush)
        if (const std::error_code ec = syncFd(fd.get()))
            return ec;
    if (fd.close() != 0)
        return errnoCode(errno);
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

} // namespace

namespace filecopy_detail {

PairStamp stampPair(const CopyItem& a, const CopyItem& b)
{
    PairStamp s;
    stampFile(a.nativeSource, s.data);
    stampFile(b.nativeSource, s.data + 4);
    return s;
}

} // namespace filecopy_detail

namespace {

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

} // namespace

namespace filecopy_detail {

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

namespace {

CopyFailure copyLink(const CopyItem& item, bool* unsupported)
{
    std::error_code ec;
    const fs::path points = fs::read_symlink(nativePath(item.nativeSource), ec);
    if (ec)
        return { ec, false };
    const QByteArray temp = temporaryBeside(item.nativeTarget);
    if (::symlink(points.c_str(), temp.constData()) != 0) {
        const std::error_code e = errnoCode(errno);
        *unsupported = linksUnsupported(e);
        return { e, true };
    }
    if (::rename(temp.constData(), item.nativeTarget.constData()) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        return writeFailure(e);
    }
    return {};
}

CopyFailure makeFolder(const CopyItem& item, bool privateCopy)
{
    struct stat st;
    if (::lstat(item.nativeTarget.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return {}; // its files go into what is there
        return writeFailure(EEXIST); // a file or a link holds the name
    }
    if (::mkdir(item.nativeTarget.constData(), privateCopy ? 0700 : 0755) != 0)
        return writeFailure(errno);
    if (privateCopy)
        ::chmod(item.nativeTarget.constData(), 0700);
    return {};
}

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
        const QList<QByteArray> lines = note.read(4 * 4096).split('\n');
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

CopyResult copyFiles(const CopyPlan& plan, const CopyCallbacks& callbacks)
{
    CopyResult result;
    Copier copier(plan, callbacks);
    const int total = plan.fileCount();
    const QList<int> partners = cardPartners(plan);
    // Each pair copied from live sources, with its sources' state at the copy.
    QList<QPair<int, PairStamp>> copiedPairs;
    int done = 0;
    bool replaceAll = !callbacks.askReplace && !callbacks.askReplaceCard;
    auto fail = [&](const CopyItem& item, const CopyFailure& f) {
        result.status = CopyResult::Status::Failed;
        result.failedPath = f.atTarget ? item.target : item.source;
        result.errorCode = f.ec.value();
        result.errorDescription = errorDescription(f.ec);
        if (f.atTarget && f.ec.value() == EEXIST) {
            if (const QString why = whatHoldsTheName(item.nativeTarget); !why.isEmpty())
                result.errorDescription = why;
        }
    };
    auto cancelled = [&] {
        result.status = CopyResult::Status::Cancelled;
        return result;
    };
    auto ask = [&](const CopyItem& item, const CopyItem* partner) {
        if (!partner)
            return callbacks.askReplace ? callbacks.askReplace(item.target) : ReplaceAnswer::Yes;
        bool itemIsRecords = false;
        cardFileKey(item, &itemIsRecords);
        const CopyItem& records = itemIsRecords ? item : *partner;
        const CopyItem& slotMap = itemIsRecords ? *partner : item;
        if (callbacks.askReplaceCard)
            return callbacks.askReplaceCard(records.target, slotMap.target);
        return callbacks.askReplace ? callbacks.askReplace(records.target) : ReplaceAnswer::Yes;
    };
    auto copyPair = [&](int i, const CopyItem& item, const CopyItem& partner) {
        const CopyItem* failed = nullptr;
        CopyFailure failure;
        PairStamp stamp;
        const PairOutcome outcome = copyCardPair(
            copier, item, partner,
            [&] {
                return !callbacks.progress || callbacks.progress(done + 1, total, nameOf(partner.source));
            },
            &failed, &failure, plan.liveSources ? &stamp : nullptr);
        if (outcome == PairOutcome::Failed)
            fail(*failed, failure);
        else if (outcome == PairOutcome::Copied && plan.liveSources)
            copiedPairs.append({ i, stamp });
        return outcome;
    };
    for (int i = 0; i < plan.items.size(); ++i) {
        const CopyItem& item = plan.items[i];
        if (item.kind == CopyItem::Kind::Folder) {
            if (const CopyFailure f = makeFolder(item, plan.privateCopy)) {
                fail(item, f);
                return result;
            }
            continue;
        }
        const int other = partners[i];
        if (other >= 0 && other < i)
            continue; // went with the first file of its card folder
        const CopyItem* partner = other >= 0 ? &plan.items[other] : nullptr;
        const int files = partner ? 2 : 1;
        if (callbacks.progress && !callbacks.progress(done, total, nameOf(item.source)))
            return cancelled();
        // Looked at again: the plan may be older than the target folder.
        if (!replaceAll
            && (targetExists(item.nativeTarget) || (partner && targetExists(partner->nativeTarget)))) {
            switch (ask(item, partner)) {
            case ReplaceAnswer::YesToAll:
                replaceAll = true;
                break;
            case ReplaceAnswer::Yes:
                break;
            case ReplaceAnswer::No:
                result.declined += files;
                done += files;
                if (callbacks.declined) {
                    callbacks.declined(item);
                    if (partner)
                        callbacks.declined(*partner);
                }
                continue;
            case ReplaceAnswer::Cancel:
                return cancelled();
            }
        }
        if (partner) {
            const PairOutcome outcome = copyPair(i, item, *partner);
            if (outcome == PairOutcome::Cancelled)
                return cancelled();
            if (outcome == PairOutcome::Failed)
                return result;
            result.copied += 2;
            result.written << item.target << partner->target;
            done += 2;
            continue;
        }
        bool unsupported = false;
        const CopyFailure f
            = item.kind == CopyItem::Kind::Link ? copyLink(item, &unsupported) : copier.copyFile(item);
        if (copier.cancelled)
            return cancelled();
        if (f && unsupported) {
            result.skippedLinks << item.source;
        } else if (f) {
            fail(item, f);
            return result;
        } else {
            ++result.copied;
            result.written << item.target;
        }
        ++done;
    }
    // A folder that had no cards when it was planned may have got its first
    // (a card moved into it): its pair is copied now, and checked like the others.
    QList<CopyItem> appeared;
    if (plan.liveSources) {
        QSet<QByteArray> withPair;
        for (int i = 0; i < plan.items.size(); ++i)
            if (partners[i] >= 0)
                withPair.insert(folderOf(plan.items[i].nativeSource));
        for (const CopyItem& folder : plan.items) {
            if (folder.kind != CopyItem::Kind::Folder || withPair.contains(folder.nativeSource))
                continue;
            CopyItem records, map;
            records.nativeSource = folder.nativeSource + "/card.Crd";
            map.nativeSource = folder.nativeSource + "/card.Spc";
            struct stat st;
            if (::lstat(records.nativeSource.constData(), &st) != 0 || !S_ISREG(st.st_mode)
                || ::lstat(map.nativeSource.constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            for (CopyItem* item : { &records, &map }) {
                item->nativeTarget = folder.nativeTarget + '/' + nativeNameOf(item->nativeSource);
                item->source = QFile::decodeName(item->nativeSource);
                item->target = QFile::decodeName(item->nativeTarget);
            }
            appeared << records << map;
        }
    }
    for (qsizetype k = 0; k + 1 < appeared.size(); k += 2) {
        const CopyItem* failed = nullptr;
        CopyFailure failure;
        if (copyCardPair(
                copier, appeared[k], appeared[k + 1], [] { return true; }, &failed, &failure, nullptr)
            == PairOutcome::Failed) {
            fail(*failed, failure);
            return result;
        }
        result.copied += 2;
        result.written << appeared[k].target << appeared[k + 1].target;
    }
    // A pair changed after its copy (a card moved into a folder copied
    // earlier, say) is copied again, until a round finds nothing changed.
    for (int round = 0; round < 16 && !copiedPairs.isEmpty(); ++round) {
        QList<QPair<int, PairStamp>> changed;
        for (const auto& [i, stamp] : copiedPairs)
            if (stampPair(plan.items[i], plan.items[partners[i]]) != stamp)
                changed.append({ i, stamp });
        copiedPairs.clear();
        for (const auto& [i, stamp] : changed) {
            const PairOutcome outcome = copyPair(i, plan.items[i], plan.items[partners[i]]);
            if (outcome == PairOutcome::Cancelled)
                return cancelled();
            if (outcome == PairOutcome::Failed)
                return result;
        }
    }
    if (callbacks.progress)
        callbacks.progress(done, total, QString());
    return result;
}

QString whatHoldsTheName(QByteArray nativePath)
{
    while (nativePath.size() > 1 && nativePath.endsWith('/'))
        nativePath.chop(1);
    struct stat st;
    if (::lstat(nativePath.constData(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("这里是一个链接，名片不会写到链接指向的地方。");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("这里已有一个同名的文件，不是文件夹。");
    return {};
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
