/*
 * Creates, renames, moves and deletes card folders, and moves cards between them. For folders the
 * directory changes first; then the UID files and sync states are told which paths moved or went.
 * Card moves write the copy into the target before the source is freed, so an interruption can
 * leave a duplicate but no gap. The UIDs follow last, and only for cards that were freed.
 */
#include "store/cardfolders.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "store/cardentry.h"
#include "store/carduids.h"
#include "store/folderwalk.h"
#include "sync/syncstate.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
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

void renameDirectory(const QString& from, const QString& to)
{
    std::error_code ec;
    // symlink_status() looks at the name itself, so a dangling link at the target counts as taken
    // too.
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
    // Holds the same characters that folderNameRule() shows; change both together.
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
    // EEXIST is accepted when a folder stands there: another program may have made it since the
    // existingName() check.
    if (::mkdir(nativeName(stripSlash(p)).constData(), PrivateFolderMode) != 0
        && (errno != EEXIST || !isFolder(p)))
        throwErrno(errno);
}

QString renameFolder(const QString& folder, const QString& name)
{
    checkFolderName(name);
    const QString base = parentPart(stripSlash(folder), true);
    QString target = base + name + Sep;
    // An unchanged name must return here, as renameDirectory() would find the folder itself at the
    // target and throw EEXIST.
    if (stripSlash(target) == stripSlash(folder))
        return target;
    // A match with the folder's own name is let through, so that "work" can become "Work"; a match
    // with another name is refused.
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
    // In process 4321 "Cards/Work" becomes "Cards/.deleted-4321-Work". checkFolderName() refuses a
    // leading dot, so no name it accepts can clash with this one.
    const QString hidden = parentPart(path, true) + QStringLiteral(".deleted-") + QString::number(::getpid())
        + u'-' + lastPart(path);
    // Collected before the rename, because afterwards there is nothing left to walk at the old
    // path.
    QStringList folders { withSlash(path) };
    for (const QString& below : walkCardFolders(withSlash(path)))
        folders << below;
    if (::rename(nativeName(path).constData(), nativeName(hidden).constData()) == 0)
        deleteFolderTree(hidden, &err);
    else
        deleteFolderTree(path, &err);
    if (errorNumber)
        *errorNumber = err;
    // Judged by the visible path alone: the answer can be true beside a non-zero error number when
    // remnants stay under the hidden name.
    const bool gone = !isFolder(folder);
    if (gone) {
        cardUidsFoldersDropped(folders);
        sync::syncStatesFoldersDropped(folders);
    }
    return gone;
}

bool isInsideFolder(const QString& folder, const QString& target)
{
    // The closing separator keeps siblings apart: "Work2/" does not start with "Work/". Only the
    // text is compared; links are not resolved.
    const QString f = withSlash(stripSlash(folder));
    const QString t = withSlash(stripSlash(target));
    return t.startsWith(f);
}

QString moveFolder(const QString& folder, const QString& target)
{
    const QString name = lastPart(stripSlash(folder));
    // Unlike in renameFolder(), the folder's own name is no exception here, so a move into its
    // present parent ends in EEXIST.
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
    // In a same-folder move the source slot itself holds an identical card, so its number is
    // passed along. A result of 0 leads to a fresh copy.
    int m = options.reuseSame ? to.findSame(card, sameFolder ? record : 0) : 0;
    if (m == 0)
        m = to.add(card);
    try {
        // Freed only while it still holds what was copied: a card stored there since stays.
        if (!from.freeIfSame(record, card))
            throw MoveIncomplete(QStringLiteral("原名片已在磁盘上被改动"));
        cardUidFollows(source, record, target, m, card);
    } catch (const MoveIncomplete&) {
        // MoveIncomplete is itself a FileError; without this branch the next one would wrap it and
        // repeat its opening words.
        throw;
    } catch (const FileError& e) {
        throw MoveIncomplete(e.description());
    }
    return m;
}

// Keeps moved, records and numbers in step by index. For cards 4, 9, 4 and 12, with 9 changed
// meanwhile, moved is [4, 12] and changed is [9]; numbers[1] is then the target number of card 12.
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
    // These pointers lead into `now`, which must stay unaltered until the UIDs have followed.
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
    // Outside the try below: a failure here reaches the caller as it is, with no source card freed
    // yet.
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
    // A card that stayed in the source keeps its UID there. This runs before the throw below, so a
    // partly freed batch still takes along the UIDs of its freed cards.
    for (qsizetype i = 0; i < records.size(); ++i)
        if (freedSet.contains(result.moved[i]))
            uids.append({ result.moved[i], result.numbers[i], records[i] });
    cardUidsFollow(source, target, uids);
    if (freed.size() != records.size())
        throw MoveIncomplete(QStringLiteral("原名片已在磁盘上被改动"));
    return result;
}

bool settledSince(qint64 mtimeNs)
{
    // Milliseconds are scaled to nanoseconds. An age of 2.1 seconds gives true, exactly 2 seconds
    // false, and a time in the future false as well.
    return QDateTime::currentMSecsSinceEpoch() * 1000000 - mtimeNs > 2000000000LL;
}

} // namespace velmora
