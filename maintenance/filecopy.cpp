/*
 * Copies files, folders and links in two stages: planTree walks the sources into a flat CopyPlan,
 * and copyFiles then works through its items in order. Each file or link is written under a
 * temporary name beside its target and renamed into place, so a copy that breaks off leaves no
 * half-written target. The two files of a card folder are matched by name and replaced as a pair.
 * Planning reports trouble by throwing, copying by error codes that end up in the CopyResult; a
 * failure or a cancel ends the run, and what was copied before it stays.
 */
#include "maintenance/filecopy.h"

#include "platform/errors.h"

#include <QFile>
#include <QHash>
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

// Outside Windows the path gets the bytes Qt itself uses for the name. qPath must stay the
// inverse, because names read from a folder pass through both on their way into the plan and back
// to the disk.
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
    // The size test keeps a lone "/" from becoming the empty text.
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\')))
        p.chop(1);
    return p;
}

QString nameOf(const QString& path)
{
    // Without this step "/a/b/" would give an empty name; with it the result is "b".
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
    // The link itself is looked at, so a link that points nowhere still counts as existing: the
    // rename would replace it.
    return fs::exists(fs::symlink_status(fsPath(target), ec));
}

// The target lies below the source folder: the copy would take itself along.
bool isBelow(const QString& folder, const QString& destination)
{
    std::error_code ec;
    // weakly_canonical resolves the links in the part of a path that exists and keeps the rest as
    // text, so a destination that has not been created yet can be compared too.
    const fs::path f = fs::weakly_canonical(fsPath(folder), ec);
    if (ec)
        return false;
    const fs::path d = fs::weakly_canonical(fsPath(destination), ec);
    if (ec)
        return false;
    // Whole path components are compared, so /a/bc is not below /a/b. For /a/b and /a/b/c the
    // first loop uses up the folder, and the "c" left over makes the answer true. For two equal
    // paths nothing is left over and the answer is false.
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

// Adds a folder's own item before those of its contents; copyFiles relies on this order, since
// makeFolder creates one level only. Links are not followed: a link to a folder becomes a single
// Link item, so the walk cannot run in circles through it.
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
    // A failed increment turns the iterator into the end iterator, so the loop ends before its own
    // test sees the error. Without this check a folder read halfway would pass for a complete one.
    if (ec)
        throwError(ec);
    // The file system lists names in no fixed order; sorting gives the same plan for the same
    // tree.
    std::sort(names.begin(), names.end());
    for (const QString& name : names)
        planTree(plan, source / fsPath(name), joinPath(target, name));
}

// A name beside the target that no other file has, hidden from the folder lists.
fs::path temporaryBeside(const fs::path& target)
{
    // The name lies in the target's own folder so that the rename stays within one file system.
    // For "card.Crd" it is ".~card.Crd." followed by up to 13 random base-36 digits and ".tmp".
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
    // Saved before close, which may set errno anew.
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
    // Linux reports "operation not permitted" when a file system has no symbolic links, so that
    // code counts here as well. copyFiles skips such links instead of failing.
    return ec == std::errc::operation_not_permitted || ec == std::errc::not_supported
        || ec == std::errc::operation_not_supported || ec == std::errc::function_not_supported;
}

// Writes the file under a temporary name beside its target; the caller renames it.
std::error_code copyToTemporary(const CopyItem& item, fs::path* temp)
{
    std::error_code ec;
    const fs::path source = fsPath(item.source);
    *temp = temporaryBeside(fsPath(item.target));
    // With copy_options::none a file already bearing the temporary name is an error and is not
    // overwritten.
    fs::copy_file(source, *temp, fs::copy_options::none, ec);
    if (!ec) {
        std::error_code ignored;
        // Keeping the modification time is a best effort: an error here does not fail the copy.
        fs::last_write_time(*temp, fs::last_write_time(source, ignored), ignored);
        // Only a replacement is flushed; where the target is new there is no older content to
        // lose.
        if (targetExists(item.target))
            ec = flushFile(*temp);
    }
    if (ec) {
        // After an error no temporary file is left for the caller to deal with. After success the
        // caller owns it and must rename or remove it.
        std::error_code ignored;
        fs::remove(*temp, ignored);
    }
    return ec;
}

std::error_code copyFile(const CopyItem& item)
{
    fs::path temp;
    std::error_code ec = copyToTemporary(item, &temp);
    if (ec)
        return ec;
    // The rename replaces an existing file in one step. If the target is a link, the link itself
    // is replaced and the file it points to stays as it is.
    fs::rename(temp, fsPath(item.target), ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return ec;
}

// The record file or slot map of a card folder: "card.Crd" / "card.Spc" in any
// case, or an older layout's NAME.crd / NAME.spc. The key names the folder the
// pair lives in; empty for any other item.
QString cardFileKey(const CopyItem& item, bool* records)
{
    if (item.kind != CopyItem::Kind::File)
        return {};
    const QString name = nameOf(item.target);
    // A name that is nothing but the four-character extension has no stem to pair by.
    if (name.size() <= 4)
        return {};
    const QString extension = name.right(4);
    if (extension.compare(QLatin1String(".crd"), Qt::CaseInsensitive) == 0)
        *records = true;
    else if (extension.compare(QLatin1String(".spc"), Qt::CaseInsensitive) == 0)
        *records = false;
    else
        return {};
    const QString target = withoutTrailingSeparator(item.target);
    // The folder part stays in the key, so equal names in different folders do not pair.
    // "/c/A/card.Crd" and "/c/A/CARD.spc" both give "/c/a/card".
    return target.left(target.size() - 4).toCaseFolded();
}

// For each item the index of the other file of its card folder, or -1.
QList<int> cardPartners(const CopyPlan& plan)
{
    // One pass finds the pairs: each card file looks for a waiting file of the other kind under
    // the same key, and waits itself if there is none. Either kind may come first, since
    // "card.Spc" sorts before "card.crd". The result is symmetric: for a folder, its card.Crd and
    // its card.Spc the list is -1, 2, 1.
    QList<int> partner(plan.items.size(), -1);
    QHash<QString, int> unpairedRecords, unpairedMaps;
    for (int i = 0; i < plan.items.size(); ++i) {
        bool records = false;
        const QString key = cardFileKey(plan.items[i], &records);
        if (key.isEmpty())
            continue;
        QHash<QString, int>& others = records ? unpairedMaps : unpairedRecords;
        const auto other = others.find(key);
        if (other != others.end()) {
            partner[i] = *other;
            partner[*other] = i;
            // A matched file leaves the map, so a third file with the same key cannot join the
            // pair.
            others.erase(other);
        } else {
            QHash<QString, int>& mine = records ? unpairedRecords : unpairedMaps;
            if (!mine.contains(key))
                mine.insert(key, i); // the first of a name wins
        }
    }
    return partner;
}

// Keeps the file that `target` names under a temporary name, so it can be put
// back. Nothing is kept (and `saved` stays empty) when there is no such file.
std::error_code keepAside(const fs::path& target, fs::path* saved)
{
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(target, ec);
    if (!fs::is_regular_file(st) && !fs::is_symlink(st))
        return {}; // nothing there, or a folder the rename will refuse
    const fs::path aside = temporaryBeside(target);
    // A second hard link keeps the old content without copying it, and the target stays under its
    // own name until the new file is renamed over it.
    fs::create_hard_link(target, aside, ec);
    if (ec) {
        // File systems without hard links: a copy does as well.
        ec.clear();
        // copy_symlinks keeps a link as a link, so putting it back restores what was there.
        fs::copy(target, aside, fs::copy_options::copy_symlinks, ec);
    }
    if (ec) {
        std::error_code ignored;
        fs::remove(aside, ignored);
        return ec;
    }
    *saved = aside;
    return {};
}

enum class PairOutcome { Copied, Cancelled, Failed };

// A card folder's two files are replaced together or not at all: both are
// written under temporary names, then renamed; when the second rename fails
// the first file is put back as it was. `between` is asked after the first
// file is written; false cancels with nothing changed.
PairOutcome copyCardPair(const CopyItem& first, const CopyItem& second, const std::function<bool()>& between,
    const CopyItem** failed, std::error_code* error)
{
    // Both new files are complete on the disk before either target is touched, so a full disk or
    // an unreadable source shows up while the old pair still stands. From then on only renames
    // remain.
    std::error_code ignored;
    fs::path firstTemp, secondTemp, saved;
    auto failWith = [&](const CopyItem& item, const std::error_code& ec) {
        *failed = &item;
        *error = ec;
        return PairOutcome::Failed;
    };
    if (const std::error_code ec = copyToTemporary(first, &firstTemp))
        return failWith(first, ec);
    if (!between()) {
        fs::remove(firstTemp, ignored);
        return PairOutcome::Cancelled;
    }
    if (const std::error_code ec = copyToTemporary(second, &secondTemp)) {
        fs::remove(firstTemp, ignored);
        return failWith(second, ec);
    }
    const fs::path firstTarget = fsPath(first.target);
    std::error_code ec = keepAside(firstTarget, &saved);
    if (!ec)
        fs::rename(firstTemp, firstTarget, ec);
    // Reached when the old file could not be kept or when the first rename failed. In both cases
    // the first target still holds its old content, so removing the helper files is enough.
    if (ec) {
        fs::remove(firstTemp, ignored);
        fs::remove(secondTemp, ignored);
        if (!saved.empty())
            fs::remove(saved, ignored);
        return failWith(first, ec);
    }
    fs::rename(secondTemp, fsPath(second.target), ec);
    // From here the first target is already the new file and has to be undone. An empty `saved`
    // means there was no file before, so the new one is removed.
    if (ec) {
        fs::remove(secondTemp, ignored);
        // Should putting it back fail too, the old file stays under its
        // temporary name rather than being lost.
        if (saved.empty())
            fs::remove(firstTarget, ignored);
        else
            fs::rename(saved, firstTarget, ignored);
        return failWith(second, ec);
    }
    // The kept old file goes only after both renames have succeeded; until then it is the way
    // back.
    if (!saved.empty())
        fs::remove(saved, ignored);
    return PairOutcome::Copied;
}

std::error_code copyLink(const CopyItem& item, bool* unsupported)
{
    std::error_code ec;
    const fs::path target = fsPath(item.target);
    // The link's text is copied unchanged, so a relative link is resolved from its new place.
    const fs::path points = fs::read_symlink(fsPath(item.source), ec);
    if (ec)
        return ec;
    const fs::path temp = temporaryBeside(target);
    fs::create_symlink(points, temp, ec);
    if (ec) {
        *unsupported = linksUnsupported(ec);
        return ec;
    }
    // A link cannot be created over an existing name, but a rename can replace one; hence the
    // detour through the temporary name.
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
    // Links are not followed here: a link to a folder that holds the name is refused below, so
    // nothing is written through it to another place.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (fs::is_directory(st))
        return {}; // merge with what is there
    if (fs::exists(st))
        return std::make_error_code(std::errc::file_exists); // a file or a link holds the name
    ec.clear();
    // Creates the last level only, so the parent must exist. Inside a copied tree the order of the
    // plan sees to that.
    fs::create_directory(target, ec);
    return ec;
}

} // namespace

int CopyPlan::fileCount() const
{
    // Links count as files and folders do not. `done` in copyFiles counts the same way, so the two
    // must change together.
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
    // Goes by what planTree saw when the plan was made. Folders are left out because they are
    // merged, not replaced.
    for (const CopyItem& i : items)
        if (i.kind != CopyItem::Kind::Folder && i.targetExists)
            out << i.target;
    return out;
}

void addToPlan(CopyPlan& plan, const QString& source, const QString& target)
{
    // With a trailing separator the system would follow a link to a folder, and the folder would
    // be planned instead of the link.
    const QString src = withoutTrailingSeparator(source);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(fsPath(src), ec);
    if (ec)
        throwError(ec);
    // Tested before the walk. A link needs no test, as it is copied as a link and its contents are
    // never entered.
    if (fs::is_directory(st) && isBelow(src, target))
        throw FileError(QStringLiteral("目标文件夹是源文件夹的子文件夹。"), EINVAL);
    planTree(plan, fsPath(src), withoutTrailingSeparator(target));
}

CopyPlan planCopy(const QStringList& sources, const QString& destination)
{
    CopyPlan plan;
    // Only the last part of each source is kept: /x/a and /y/a both go to "a" in the destination,
    // where two folders are merged.
    for (const QString& s : sources)
        addToPlan(plan, s, joinPath(destination, nameOf(s)));
    return plan;
}

CopyResult copyFiles(const CopyPlan& plan, const CopyCallbacks& callbacks)
{
    CopyResult result;
    const int total = plan.fileCount();
    const QList<int> partners = cardPartners(plan);
    int done = 0;
    // With neither question set, existing files are replaced without asking.
    bool replaceAll = !callbacks.askReplace && !callbacks.askReplaceCard;
    // Only records the error; the caller must return the result itself. The path reported is the
    // source, even when the trouble was at the target.
    auto fail = [&](const CopyItem& item, const std::error_code& ec) {
        result.status = CopyResult::Status::Failed;
        result.failedPath = item.source;
        result.errorCode = ec.value();
        result.errorDescription = errorDescription(ec);
    };
    // A pair gets a single question, with the record file named first whichever file the plan
    // lists first. Without askReplaceCard the plain question is put for the record file and its
    // answer holds for both; with no fitting callback the answer is Yes.
    auto ask = [&](const CopyItem& item, const CopyItem* partner) {
        if (!partner)
            return callbacks.askReplace ? callbacks.askReplace(item.target) : ReplaceAnswer::Yes;
        bool itemIsRecords = false;
        // Called for the flag alone; the key is not needed here.
        cardFileKey(item, &itemIsRecords);
        const CopyItem& records = itemIsRecords ? item : *partner;
        const CopyItem& slotMap = itemIsRecords ? *partner : item;
        if (callbacks.askReplaceCard)
            return callbacks.askReplaceCard(records.target, slotMap.target);
        return callbacks.askReplace ? callbacks.askReplace(records.target) : ReplaceAnswer::Yes;
    };
    for (int i = 0; i < plan.items.size(); ++i) {
        const CopyItem& item = plan.items[i];
        if (item.kind == CopyItem::Kind::Folder) {
            if (const std::error_code ec = makeFolder(item)) {
                fail(item, ec);
                return result;
            }
            continue;
        }
        const int other = partners[i];
        // Partners point at each other, so the earlier one has already settled both, also when the
        // user declined them.
        if (other >= 0 && other < i)
            continue; // went with the first file of its card folder
        const CopyItem* partner = other >= 0 ? &plan.items[other] : nullptr;
        const int files = partner ? 2 : 1;
        if (callbacks.progress && !callbacks.progress(done, total, nameOf(item.source))) {
            result.status = CopyResult::Status::Cancelled;
            return result;
        }
        // Looked at again: the plan may be older than the target folder.
        if (!replaceAll && (targetExists(item.target) || (partner && targetExists(partner->target)))) {
            switch (ask(item, partner)) {
            case ReplaceAnswer::YesToAll:
                replaceAll = true;
                break;
            case ReplaceAnswer::Yes:
                break;
            case ReplaceAnswer::No:
                // Declined files still count as done, or the progress would never reach the total:
                // a declined pair takes 2 of 5 to 4 of 5.
                result.declined += files;
                done += files;
                continue;
            case ReplaceAnswer::Cancel:
                result.status = CopyResult::Status::Cancelled;
                return result;
            }
        }
        if (partner) {
            const CopyItem* failed = nullptr;
            std::error_code ec;
            const PairOutcome outcome = copyCardPair(
                item, *partner,
                [&] {
                    // One more than `done`, because the first file is already written, though only
                    // under its temporary name. A cancel here leaves both targets untouched.
                    return !callbacks.progress
                        || callbacks.progress(done + 1, total, nameOf(partner->source));
                },
                &failed, &ec);
            if (outcome == PairOutcome::Cancelled) {
                result.status = CopyResult::Status::Cancelled;
                return result;
            }
            if (outcome == PairOutcome::Failed) {
                // `failed` points at whichever of the two files caused the error, so the message
                // names the right one.
                fail(*failed, ec);
                return result;
            }
            result.copied += 2;
            result.written << item.target << partner->target;
            done += 2;
            continue;
        }
        bool unsupported = false;
        const std::error_code ec
            = item.kind == CopyItem::Kind::Link ? copyLink(item, &unsupported) : copyFile(item);
        // A link the target file system cannot hold is noted and the run goes on; other errors end
        // it.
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
    // A last report with an empty name, when `done` has reached `total`. Its answer is ignored,
    // since nothing is left to cancel.
    if (callbacks.progress)
        callbacks.progress(done, total, QString());
    return result;
}

} // namespace velmora
