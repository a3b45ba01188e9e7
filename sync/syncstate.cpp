/*
 * Stores the sync state of each card folder as a JSON file of its own, named by a hash of the
 * folder's path. Saving converts the state to JSON and replaces the file through QSaveFile;
 * loading checks size, syntax and folder before handing a state on. loadFile, saveState and
 * removeState report trouble by throwing FileError, while the two noexcept functions for moved and
 * dropped folders swallow it so that one bad file does not stop the rest.
 */
#include "sync/syncstate.h"

#include "platform/durablefile.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace velmora::sync {

namespace {

// A state file of 10 000 cards is about 2 MiB; far more is not ours.
constexpr qint64 MaxStateFile = 64 << 20;

void makePrivateFolder(const QString& path)
{
    // Each missing step is created 0700; existing ones are left as the user has them.
    QString sofar;
    // Skipping empty parts drops the leading and closing slashes; each round puts one separator
    // back, so the path must be absolute.
    for (const QString& part : path.split(Sep, Qt::SkipEmptyParts)) {
        sofar += Sep + part;
        // Creating first and accepting EEXIST leaves no gap between a test and the creation.
        if (::mkdir(QFile::encodeName(sofar).constData(), 0700) != 0 && errno != EEXIST)
            throwErrno(errno);
    }
}

// The keys must match those in fromJson: a key that is not found there reads as an empty value,
// not as an error. Of the password only the path of its file is written.
QJsonObject toJson(const SyncState& s)
{
    QJsonObject account {
        { QStringLiteral("folder"), s.account.folder },
        { QStringLiteral("url"), s.account.url },
        { QStringLiteral("addressBook"), s.account.addressBook },
        { QStringLiteral("user"), s.account.user },
        { QStringLiteral("passwordFile"), s.account.passwordFile },
        { QStringLiteral("allowPlainHttp"), s.account.allowPlainHttp },
        { QStringLiteral("lastSync"),
            s.account.lastSync.isValid() ? s.account.lastSync.toUTC().toString(Qt::ISODate) : QString() },
    };
    QJsonArray entries;
    for (const Entry& e : s.entries)
        entries.append(QJsonObject {
            { QStringLiteral("record"), e.record },
            { QStringLiteral("uid"), e.uid },
            { QStringLiteral("path"), e.path },
            { QStringLiteral("etag"), QString::fromUtf8(e.etag) },
            { QStringLiteral("hash"), QString::fromLatin1(e.hash) },
        });
    // The copies are raw record bytes, which a JSON string cannot hold, hence base64.
    QJsonArray copies;
    for (const QByteArray& c : s.pendingCopies)
        copies.append(QString::fromLatin1(c.toBase64()));
    return QJsonObject {
        { QStringLiteral("account"), account },
        { QStringLiteral("syncToken"), s.syncToken },
        { QStringLiteral("entries"), entries },
        { QStringLiteral("pendingCopies"), copies },
    };
}

// Missing or mistyped values become empty strings, 0 or false; loadFile insists on the folder
// alone.
SyncState fromJson(const QJsonObject& o)
{
    SyncState s;
    const QJsonObject a = o.value(u"account").toObject();
    s.account.folder = a.value(u"folder").toString();
    s.account.url = a.value(u"url").toString();
    s.account.addressBook = a.value(u"addressBook").toString();
    s.account.user = a.value(u"user").toString();
    s.account.passwordFile = a.value(u"passwordFile").toString();
    s.account.allowPlainHttp = a.value(u"allowPlainHttp").toBool();
    // An empty text stands for a folder not synced yet and leaves lastSync invalid.
    const QString last = a.value(u"lastSync").toString();
    if (!last.isEmpty())
        s.account.lastSync = QDateTime::fromString(last, Qt::ISODate);
    s.syncToken = o.value(u"syncToken").toString();
    const QJsonArray entries = o.value(u"entries").toArray();
    for (const auto& v : entries) {
        const QJsonObject e = v.toObject();
        s.entries << Entry { e.value(u"record").toInt(), e.value(u"uid").toString(),
            e.value(u"path").toString(), e.value(u"etag").toString().toUtf8(),
            e.value(u"hash").toString().toLatin1() };
    }
    const QJsonArray copies = o.value(u"pendingCopies").toArray();
    for (const auto& v : copies) {
        const QByteArray bytes = QByteArray::fromBase64(v.toString().toLatin1());
        // Damaged base64 still decodes to something, so a copy that is not exactly one record long
        // is dropped.
        if (bytes.size() == RecordSize)
            s.pendingCopies << bytes;
    }
    return s;
}

// Gives nullopt only when there is no file. A file that is there but unusable throws, so callers
// can tell "no account" from "account unreadable".
std::optional<SyncState> loadFile(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("同步状态 %1 读不出：%2").arg(path, f.errorString()));
    if (f.size() > MaxStateFile)
        throw FileError(QStringLiteral("同步状态 %1 太大，不像是本程序写的").arg(path));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(MaxStateFile), &error);
    // Text such as [] parses without an error, so the object check is needed as well.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw FileError(QStringLiteral("同步状态 %1 已损坏：%2").arg(path, error.errorString()));
    SyncState s = fromJson(doc.object());
    if (s.account.folder.isEmpty())
        throw FileError(QStringLiteral("同步状态 %1 没有名片夹").arg(path));
    return s;
}

} // namespace

QString stateFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        + QStringLiteral("velmora/sync/");
}

// The first 32 hex digits are 128 of the hash's 256 bits. Changing this rule would leave the
// states already saved under names nobody looks up.
QString stateFile(const QString& folder)
{
    const QByteArray key = QCryptographicHash::hash(withSlash(folder).toUtf8(), QCryptographicHash::Sha256);
    return stateFolder() + QString::fromLatin1(key.toHex().left(32)) + QStringLiteral(".json");
}

// The stored folder must end in a slash, since it is compared with the slashed form.
std::optional<SyncState> loadState(const QString& folder)
{
    std::optional<SyncState> s = loadFile(stateFile(folder));
    // Two folders never share a file name; a file naming another folder is not this one's.
    if (s && s->account.folder != withSlash(folder))
        return std::nullopt;
    return s;
}

// One unusable file ends the whole call with its FileError.
QList<SyncState> loadAllStates()
{
    QList<SyncState> out;
    const QDir dir(stateFolder());
    for (const QString& name : dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name))
        if (std::optional<SyncState> s = loadFile(dir.filePath(name)))
            out << *s;
    // File names are hashes, so their order says nothing to a reader; the folder paths give the
    // useful one.
    std::sort(out.begin(), out.end(),
        [](const SyncState& a, const SyncState& b) { return a.account.folder < b.account.folder; });
    return out;
}

void saveState(const SyncState& state)
{
    makePrivateFolder(stateFolder());
    const QString path = stateFile(state.account.folder);
    QSaveFile f(path);
    const QByteArray bytes = QJsonDocument(toJson(state)).toJson(QJsonDocument::Compact);
    // Cleared so that an older errno is not reported as this failure's cause. An error from
    // commitDurably takes precedence, and with neither set Qt's own text is used.
    errno = 0;
    int error = 0;
    // Permissions are narrowed before the first byte is written, and a short write counts as a
    // failure.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || f.write(bytes) != bytes.size() || !commitDurably(f, &error)) {
        if (error != 0)
            errno = error;
        if (errno != 0)
            throw FileError(
                QStringLiteral("同步状态 %1 没有写成：%2").arg(path, errorDescription(errno)), errno);
        throw FileError(QStringLiteral("同步状态 %1 没有写成：%2").arg(path, f.errorString()));
    }
}

bool removeState(const QString& folder)
{
    QFile f(stateFile(folder));
    if (!f.exists())
        return false;
    if (!f.remove())
        throw FileError(QStringLiteral("同步状态 %1 删不掉：%2").arg(f.fileName(), f.errorString()));
    return true;
}

// States of subfolders move too. With /c/a/ moved to /c/b/, the state of /c/a/x/ becomes that of
// /c/b/x/; the closing slash keeps /c/ab/ from matching.
void syncStatesFolderMoved(const QString& from, const QString& to) noexcept
{
    const QString oldBase = withSlash(from), newBase = withSlash(to);
    if (oldBase == newBase)
        return;
    const QDir dir(stateFolder());
    // The names are listed once before the loop, so files saved under new names are not visited
    // again.
    for (const QString& name : dir.entryList({ QStringLiteral("*.json") }, QDir::Files)) {
        try {
            std::optional<SyncState> s = loadFile(dir.filePath(name));
            if (!s || !s->account.folder.startsWith(oldBase))
                continue;
            const QString old = s->account.folder;
            s->account.folder = newBase + old.mid(oldBase.size());
            // The new file first: a failure between the two leaves the state twice, never lost.
            saveState(*s);
            removeState(old);
        } catch (...) {
            // Left under the old path: `sync list` still shows it there.
        }
    }
}

// Removes the states of exactly the folders given; unlike a move it does not reach subfolders, so
// the caller lists those as well.
void syncStatesFoldersDropped(const QStringList& folders) noexcept
{
    for (const QString& folder : folders) {
        try {
            removeState(folder);
        } catch (...) {
            // A state left behind names a folder that is gone; a sync of it says so.
        }
    }
}

QByteArray cardHash(const CardRecord& card)
{
    // Run over every card of the folder at each sync: a fast hash, not a
    // cryptographic one (bench/sync_bench: 10 000 cards in a fraction of SHA-256's time).
    const auto& b = card.bytes();
    const XXH128_hash_t h = XXH3_128bits(b.data(), b.size());
    // Both halves are padded to 16 digits, giving 32 in all. Unpadded, the halves 1 and 23 would
    // read the same as 12 and 3.
    return QByteArray::number(quint64(h.high64), 16).rightJustified(16, '0')
        + QByteArray::number(quint64(h.low64), 16).rightJustified(16, '0');
}

} // namespace velmora::sync
