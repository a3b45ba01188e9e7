/*
 * Carries out a copy plan and holds the path helpers the other copy steps share. copyFiles() walks
 * the items in plan order: folders are made, links recreated here, single files go to
 * Copier::copyFile() and card folder pairs to copyCardPair(). The first failure or cancel ends the
 * walk with the counts reached so far in the result. With live sources two more passes follow the
 * walk: one for pairs that have since appeared, one for pairs that changed after their copy.
 */
#include "maintenance/filecopy.h"

#include "maintenance/copysteps.h"

#include "platform/errors.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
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
    // Stops at one character so that the root "/" stays "/" and does not become an empty path.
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
    // "/a/b" gives "/a" and "/a" gives "/". A path without any slash also gives "/", so callers
    // need to pass absolute paths.
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

bool targetExists(const QByteArray& target)
{
    struct stat st;
    // lstat() looks at the name itself, so a link pointing nowhere still counts as existing. Any
    // failure, a missing permission included, reads as "not there".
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
    // 64 random bits in base 36 are at most 13 characters. The name lies in the target's own
    // folder because rename() cannot cross file systems, and its ".~" start and ".tmp" end are
    // what isCopyLeftover() in the planning matches.
    const QByteArray suffix = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return folderOf(target) + "/.~" + nativeNameOf(target) + '.' + suffix + ".tmp";
}

std::error_code syncFolder(const QByteArray& folder)
{
    PosixFile dir;
    // Syncing the folder itself makes a rename in it durable; syncing a file's data does not cover
    // its name.
    if (!dir.open(folder, O_RDONLY | O_DIRECTORY) || !dir.sync())
        return errnoCode(dir.error());
    return {};
}

} // namespace filecopy_detail

namespace {

bool linksUnsupported(const std::error_code& ec)
{
    return ec == std::errc::operation_not_permitted || ec == std::errc::not_supported
        || ec == std::errc::operation_not_supported || ec == std::errc::function_not_supported;
}

CopyFailure copyLink(const CopyItem& item, bool* unsupported)
{
    std::error_code ec;
    // The link's text is taken over unchanged, so a relative link is resolved from its new place.
    const fs::path points = fs::read_symlink(nativePath(item.nativeSource), ec);
    if (ec)
        return { ec, false };
    const QByteArray temp = temporaryBeside(item.nativeTarget);
    // symlink() refuses a name that is taken, so the link is made under a temporary name and the
    // rename below replaces an old file or link in one step.
    if (::symlink(points.c_str(), temp.constData()) != 0) {
        const std::error_code e = errnoCode(errno);
        *unsupported = linksUnsupported(e);
        return { e, true };
    }
    if (::rename(temp.constData(), item.nativeTarget.constData()) != 0) {
        // Kept before unlink(), which may change errno.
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
    // Created with 0700 from the start, so a private folder is at no moment open to others. An
    // existing folder returned above and keeps its permissions.
    if (::mkdir(item.nativeTarget.constData(), privateCopy ? 0700 : 0755) != 0)
        return writeFailure(errno);
    // The umask can take bits away from mkdir()'s mode; this sets exactly 0700.
    if (privateCopy)
        ::chmod(item.nativeTarget.constData(), 0700);
    return {};
}

} // namespace

CopyResult copyFiles(const CopyPlan& plan, const CopyCallbacks& callbacks)
{
    CopyResult result;
    Copier copier(plan, callbacks);
    const int total = plan.fileCount();
    // Indexes into plan.items, worked out once; the plan must not change during the copy, since
    // copiedPairs holds such indexes as well.
    const QList<int> partners = cardPartners(plan);
    // Each pair copied from live sources, with its sources' state at the copy.
    QList<QPair<int, PairStamp>> copiedPairs;
    int done = 0;
    // With neither question callback there is nobody to ask, so existing targets are replaced from
    // the start.
    bool replaceAll = !callbacks.askReplace && !callbacks.askReplaceCard;
    // Only fills in the result; the caller still has to return it.
    auto fail = [&](const CopyItem& item, const CopyFailure& f) {
        result.status = CopyResult::Status::Failed;
        result.failedPath = f.atTarget ? item.target : item.source;
        result.errorCode = f.ec.value();
        result.errorDescription = errorDescription(f.ec);
        if (f.atTarget && f.ec.value() == EEXIST) {
            // Empty when a folder holds the name or nothing does any more; the plain errno text
            // then stays.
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
        // The pair may come in either order in the plan, but the question needs the record file
        // first.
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
                // Runs between the two files and announces the second one; returning false cancels
                // the pair as a whole.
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
        // If items 1 and 2 are a pair, partners[1] is 2 and partners[2] is 1: item 1 copies both
        // and item 2 is passed over here. Values of -1 and -2 go on as single files.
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
                // Declined files count as done too, so the progress still reaches the total.
                done += files;
                if (callbacks.declined) {
                    callbacks.declined(item);
                    if (partner)
                        callbacks.declined(*partner);
                }
                // Inside the switch this continues the walk over the items, leaving both files of
                // a pair untouched.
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
        // Tested before the failure, so a cancel within a file is reported as a cancel and not as
        // an error.
        if (copier.cancelled)
            return cancelled();
        // A file system without links costs only the link: it is listed and the walk goes on.
        // Every other failure stops the copy.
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
            // Both files must be there as regular files; a link or a lone half does not make a
            // pair.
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
    // Records and map were appended together, so the list is read two at a time: 0 and 1, 2 and 3,
    // and so on.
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
        // Emptied only after the comparison, because copyPair() adds each repeated pair again with
        // its new stamp. If pairs 4, 9 and 12 were copied and 9 changed, the next round checks
        // only 9. The repeats do not raise result.copied, so a pair counts once.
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
    // With a trailing slash lstat() would follow a link to its folder, and the link holding the
    // name would go unnoticed.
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

} // namespace velmora
