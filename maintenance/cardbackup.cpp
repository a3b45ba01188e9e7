/*
 * Works out what a backup, a restore or an import copies and where each item goes, mostly as a
 * CopyPlan for the caller to run. A restore takes the folders found by findRestoreSource() into
 * restorePlan(), and makeSafetySnapshot() has to succeed before that plan replaces anything. The
 * snapshot runs its copy here, built from backupPlan() and with the UIDs carried along. Source
 * folders are read through listNative() as raw bytes, and a refused folder is reported as a
 * FileError.
 */
#include "maintenance/cardbackup.h"

#include "maintenance/backupuids.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/cardstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace velmora {

namespace {

struct Entry
{
    // Kept undecoded: a name that is not valid in the locale's encoding could come back as
    // different bytes after decoding and encoding, and then name no file.
    QByteArray name;
    bool isDir = false; // a folder, or a link to one
    bool isLink = false;
};

// The entries of a folder by their bytes, "." and ".." left out, in the
// order of their names as text.
QList<Entry> listNative(const QByteArray& dir)
{
    DIR* d = ::opendir(dir.constData());
    if (!d)
        throwErrno(errno);
    QList<Entry> out;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        Entry entry { name };
        struct stat st;
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.isLink = S_ISLNK(st.st_mode);
            entry.isDir = S_ISDIR(st.st_mode);
            // A second look, this time through the link, so a link to a folder has both flags set.
            // A dangling link fails here and stays a non-folder.
            if (entry.isLink && ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0)
                entry.isDir = S_ISDIR(st.st_mode);
        }
        out << entry;
    }
    ::closedir(d);
    // Two different byte names can decode to the same text; comparing the bytes then keeps the
    // order the same on every run.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        const QString qa = QFile::decodeName(a.name), qb = QFile::decodeName(b.name);
        return qa != qb ? qa < qb : a.name < b.name;
    });
    return out;
}

QByteArray native(const QString& path)
{
    // Callers append '/' and a name, so trailing slashes go: "/data/Cards//" becomes
    // "/data/Cards", while "/" itself stays.
    QByteArray b = QFile::encodeName(path);
    while (b.size() > 1 && b.endsWith('/'))
        b.chop(1);
    return b;
}

bool isRootPairFile(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower == "card.crd" || lower == "card.spc";
}

QString canonical(const QString& path)
{
    // Empty when the path does not exist, which callers use as their test for a missing folder.
    return QFileInfo(stripSlash(path)).canonicalFilePath();
}

bool holdsCards(const QString& folder)
{
    // One half of the pair is enough; whether a pair is complete is settled later, in
    // restorePlan().
    const QString dir = withSlash(folder);
    return QFileInfo::exists(findCaseInsensitive(dir, QStringLiteral("card.Crd")))
        || QFileInfo::exists(findCaseInsensitive(dir, QStringLiteral("card.Spc")));
}

} // namespace

QString joinPathList(const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    // For "a" and "bc" the text is a, NUL, b, c, NUL, NUL: six characters.
    QString list;
    for (const QString& p : paths)
        list += p + QChar(0);
    return list + QChar(0);
}

QStringList splitPathList(const QString& list)
{
    QStringList out;
    // The closing NULs only yield empty parts, which are dropped, so a text with or without the
    // final NUL gives the same paths.
    for (const QString& p : list.split(QChar(0)))
        if (!p.isEmpty())
            out << p;
    return out;
}

QString backupInsideCardsText()
{
    return QStringLiteral(
        "不能把名片备份到名片目录（Cards）之内：备份会不停地复制它自己。\n请另选一个文件夹。");
}

QString backupOntoStoreText()
{
    return QStringLiteral("不能把名片备份到名片目录（Cards）所在的文件夹：备份就是名片本身，"
                          "不会多出一份副本。\n请另选一个文件夹。");
}

CopyPlan backupPlan(const QString& cardsDir, const QString& destination, const QString& photosDir)
{
    const QString cards = stripSlash(cardsDir);
    // Through links on either side: the folder that is really meant.
    const QString realCards = QFileInfo(cards).canonicalFilePath();
    const QString realDestination = QFileInfo(destination).canonicalFilePath();
    if (realCards.isEmpty())
        throwErrno(ENOENT);
    if (!realDestination.isEmpty() && isInsideFolder(withSlash(realCards), withSlash(realDestination)))
        throw FileError(backupInsideCardsText(), EINVAL);
    // With Cards at /data/Cards and /data as the destination, the target would be /data/Cards
    // again, the source itself.
    if (!realDestination.isEmpty() && withSlash(realDestination) == withSlash(QFileInfo(realCards).path()))
        throw FileError(backupOntoStoreText(), EINVAL);
    CopyPlan plan;
    plan.privateCopy = true;
    // The sources are the store's own files, which its writers may change during the copy; the
    // restore and import plans leave this unset.
    plan.liveSources = true;
    const QString target = withSlash(stripSlash(destination));
    // Contents come from the resolved folder, but the name from the path as given, so a linked
    // Cards directory keeps its own name in the backup.
    addToPlan(plan, realCards, target + lastPart(cards));
    if (!photosDir.isEmpty() && isFolder(photosDir))
        addToPlan(plan, stripSlash(photosDir), target + QStringLiteral("Photos"));
    return plan;
}

QString dataFolder(const CardStore& store)
{
    // The slash has to go first: QFileInfo takes "/data/Cards/" as a path whose folder is
    // "/data/Cards", not "/data".
    return withSlash(QFileInfo(stripSlash(store.existingCardsPath())).path());
}

QStringList restoreSources(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        throwErrno(ENOENT);
    QStringList paths;
    for (const Entry& e : listNative(native(folder)))
        if (e.isDir)
            paths << withSlash(folder) + QFile::decodeName(e.name);
    for (const Entry& e : listNative(native(folder)))
        if (!e.isDir && isRootPairFile(e.name))
            paths << withSlash(folder) + QFile::decodeName(e.name);
    return paths;
}

QString notABackupText()
{
    return QStringLiteral("这不是名片备份。\n名片备份是一个文件夹，里面有存放名片夹的“Cards”文件夹"
                          "（还可能有“Photos”文件夹和备份清单）；请选择这个文件夹或其中的“Cards”。");
}

RestoreSource findRestoreSource(const QString& folder, const QString& cardsDir)
{
    const QString chosen = canonical(folder);
    if (chosen.isEmpty())
        throwErrno(ENOENT);
    // Empty when the store has no Cards directory yet; the comparisons with it are then skipped.
    const QString realCards = canonical(cardsDir);
    // The store's own Cards, or a folder in it: nothing a restore can bring back.
    if (!realCards.isEmpty() && isInsideFolder(withSlash(realCards), withSlash(chosen)))
        throw FileError(notABackupText(), EINVAL);
    RestoreSource source;
    if (lastPart(chosen).compare(QStringLiteral("Cards"), Qt::CaseInsensitive) == 0) {
        source.cards = withSlash(chosen);
        source.backup = withSlash(QFileInfo(chosen).path());
    } else {
        const QString inner = findCaseInsensitive(withSlash(chosen), QStringLiteral("Cards"));
        // A folder with card files of its own is a card folder, even if it also has a sub-folder
        // called Cards.
        if (!isFolder(inner) || holdsCards(chosen))
            throw FileError(notABackupText(), EINVAL);
        source.cards = withSlash(inner);
        source.backup = withSlash(chosen);
    }
    // Catches what the first check cannot: the store's data folder lies outside Cards, yet the
    // Cards found in it is the store's own.
    if (!realCards.isEmpty() && withSlash(canonical(source.cards)) == withSlash(realCards))
        throw FileError(notABackupText(), EINVAL);
    // One card folder or one half of the root pair is enough; a Cards folder with neither is
    // refused.
    bool anything = holdsCards(source.cards);
    for (const Entry& e : listNative(native(source.cards)))
        anything |= e.isDir;
    if (!anything)
        throw FileError(notABackupText(), EINVAL);
    const QString photos = findCaseInsensitive(source.backup, QStringLiteral("Photos"));
    if (isFolder(photos))
        source.photos = withSlash(photos);
    return source;
}

CopyPlan restorePlan(
    const RestoreSource& source, const QString& cardsDir, const QString& photosDir, QStringList* halfPairs)
{
    CopyPlan plan;
    plan.privateCopy = true;
    const QByteArray from = native(source.cards), to = native(cardsDir);
    const QList<Entry> entries = listNative(from);
    // The entries are planned one by one rather than Cards as a whole, so loose files other than
    // the root pair stay behind.
    for (const Entry& e : entries)
        if (e.isDir)
            addNativeToPlan(plan, from + '/' + e.name, to + '/' + e.name);
    // The root folder's own cards.
    for (const Entry& e : entries)
        if (!e.isDir && isRootPairFile(e.name))
            addNativeToPlan(plan, from + '/' + e.name, to + '/' + e.name);
    // A half pair would pair the backup's records with the store's slot map.
    const QStringList half = halfCardPairs(plan);
    if (halfPairs)
        *halfPairs = half;
    // The list above must be taken first, as no halves remain to be named after this. The photos
    // are added later because pairs are recognised by extension alone, and a lone ".crd" among
    // them would be dropped too.
    dropHalfCardPairs(plan);
    if (!source.photos.isEmpty() && !photosDir.isEmpty()) {
        const QByteArray photosFrom = native(source.photos), photosTo = native(photosDir);
        for (const Entry& e : listNative(photosFrom))
            addNativeToPlan(plan, photosFrom + '/' + e.name, photosTo + '/' + e.name);
    }
    return plan;
}

QString halfPairsText(const QStringList& halfPairs)
{
    if (halfPairs.isEmpty())
        return {};
    QString text = QStringLiteral(
        "\n\n以下名片文件在备份中缺少另一半（card.Crd 和 card.Spc 只能一起恢复），没有恢复：");
    for (const QString& p : halfPairs)
        text += u'\n' + QDir::toNativeSeparators(p);
    return text;
}

QString makeSafetySnapshot(const CardStore& store, const QDateTime& now)
{
    const QString base = dataFolder(store) + QStringLiteral("restore-safety/");
    QString folder = base + datedName(now);
    // A taken name gets "_2", then "_3" and so on. The link test is needed because exists() is
    // false for a dangling link.
    for (int n = 2; QFileInfo::exists(folder) || QFileInfo(folder).isSymLink(); ++n)
        folder = base + datedName(now) + QStringLiteral("_%1").arg(n);
    // The base comes first, since mkdir creates one level only. The chmod also narrows a base
    // folder that already existed with wider access.
    for (const QString& dir : { base, folder }) {
        if (!isFolder(dir) && ::mkdir(QFile::encodeName(dir).constData(), 0700) != 0)
            throwErrno(errno);
        ::chmod(QFile::encodeName(dir).constData(), 0700);
    }
    const QString cards = store.existingCardsPath();
    CopyPlan plan = backupPlan(cards, folder, store.photosPath());
    // The UIDs too: restored from the snapshot, the cards are the same cards.
    BackupUids uids(cards, folder, withSlash(folder) + lastPart(stripSlash(cards)));
    CopyCallbacks callbacks;
    // Must precede the copy: write() knows only the card folders these callbacks noted.
    uids.attach(callbacks);
    const CopyResult r = copyFiles(plan, callbacks);
    if (!r.ok())
        throw FileError(QStringLiteral("恢复前的安全副本没有做成，什么也没有恢复。\n%1\n%2")
                            .arg(r.errorDescription, QDir::toNativeSeparators(r.failedPath)),
            r.errorCode);
    // A snapshot has no manifest to list the UID files in. A failure here throws as well, so the
    // caller gets no folder back.
    uids.write(nullptr);
    return withSlash(folder);
}

QString safetySnapshotText(const QString& snapshot)
{
    return QStringLiteral("恢复前的名片已保存在：%1").arg(QDir::toNativeSeparators(snapshot));
}

int cardsLacking(const QString& target, const QString& source)
{
    QSet<QByteArray> inBackup;
    try {
        CardFolder(withSlash(source)).forEachCard([&](int, const CardRecord& card) {
            // Copies the bytes, so the set does not depend on the record once the callback
            // returns.
            inBackup.insert(QByteArray(card.bytes().data(), RecordSize));
        });
    } catch (const FileError&) {
        // An unreadable backup folder holds nothing the store's cards could be found in.
    }
    int lacking = 0;
    try {
        CardFolder(withSlash(target)).forEachCard([&](int, const CardRecord& card) {
            // Counts each occurrence: a card held twice in the target and not at all in the source
            // adds two.
            lacking += !inBackup.contains(QByteArray(card.bytes().data(), RecordSize));
        });
    } catch (const FileError&) {
    }
    return lacking;
}

QStringList importSources(const QString& folder)
{
    const QString cards = findCaseInsensitive(withSlash(folder), QStringLiteral("cards"));
    QStringList paths;
    if (!isFolder(cards))
        return paths;
    for (const Entry& e : listNative(native(cards))) {
        const QByteArray lower = e.name.toLower();
        if (!e.isDir && (lower.endsWith(".crd") || lower.endsWith(".spc")))
            paths << withSlash(cards) + QFile::decodeName(e.name);
    }
    return paths;
}

CopyPlan importPlan(const QString& folder, const QString& cardsDir)
{
    CopyPlan plan;
    plan.privateCopy = true;
    const QString cards = findCaseInsensitive(withSlash(folder), QStringLiteral("cards"));
    if (!isFolder(cards))
        return plan;
    const QByteArray from = native(cards), to = native(cardsDir);
    for (const Entry& e : listNative(from)) {
        const QByteArray lower = e.name.toLower();
        // The same test as in importSources(); the two must stay alike, or the files listed would
        // differ from those copied.
        if (!e.isDir && (lower.endsWith(".crd") || lower.endsWith(".spc")))
            addNativeToPlan(plan, from + '/' + e.name, to + '/' + e.name);
    }
    return plan;
}

QString datedName(const QDateTime& now)
{
    // Fixed width with the largest unit first, so text order is time order. pruneDated() depends
    // on these 17 characters.
    return now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

QStringList pruneDated(const QString& dir, int keep)
{
    // Folders with other names are neither counted towards `keep` nor deleted.
    static const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(_\\d+)?$"));
    QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    names.removeIf([](const QString& n) { return !dated.match(n).hasMatch(); });
    // The name is the time (and a second backup within the same second's number): oldest first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // The first 17 characters are the time, the 18th is "_", and the number follows. A name
        // without one reads as 0 and sorts first; comparing numbers puts "_10" after "_9".
        const QString ta = a.left(17), tb = b.left(17);
        return ta != tb ? ta < tb : a.mid(18).toInt() < b.mid(18).toInt();
    });
    QStringList removed;
    // With five names and `keep` 3, only indexes 0 and 1 pass, the two oldest; with `keep` at or
    // above the count nothing is removed.
    for (qsizetype i = 0; i + keep < names.size(); ++i) {
        int err = 0;
        const QString path = withSlash(dir) + names[i];
        // Stops at the first failure; older folders already deleted stay deleted.
        if (!deleteFolderTree(path, &err))
            throw FileError(errorDescription(err) + u'\n' + QDir::toNativeSeparators(path), err);
        removed << path;
    }
    return removed;
}

} // namespace velmora
