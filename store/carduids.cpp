/*
 * Keeps a lasting UID for cards, with a family name and a "no sex given" flag, in one text file
 * per card folder, apart from the card records. CardUids reads a folder's file once, collects
 * changes in memory and merges them into the file in save(). It honours an entry only while the
 * mark, a hash of the card's list text, fits the card asked about. The free functions keep the
 * files in step when cards or folders are moved, dropped or restored.
 */
#include "store/carduids.h"

#include "platform/durablefile.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardentry.h"
#include "store/cardfolders.h"
#include "store/folderwalk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// The first line of each file. parseEntries() ignores a file that starts otherwise, so changing
// this discards the stored UIDs.
constexpr char Magic[] = "velmora-card-uids 1";

std::optional<QString>& overridden()
{
    static std::optional<QString> dir;
    return dir;
}

// Works on the path text and resolves no links, so a folder already renamed or deleted still
// yields the key it had before.
QString cleanFolder(const QString& folder)
{
    return withSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

// The file is named by the SHA-1 of the folder path, 40 hex digits; the path itself stands in the
// second line, where readEntries() compares it.
QString fileOf(const QString& folder)
{
    const QByteArray key = QCryptographicHash::hash(cleanFolder(folder).toUtf8(), QCryptographicHash::Sha1);
    return CardUids::directory() + Sep + QString::fromLatin1(key.toHex()) + QStringLiteral(".uids");
}

// Eight bytes of the hash give 16 hex digits. An edit that leaves the list text alone keeps the
// mark, and with it the UID.
QByteArray markOf(const CardRecord& card)
{
    return QCryptographicHash::hash(cardListText(card).toUtf8(), QCryptographicHash::Sha1).left(8).toHex();
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool exists(const QString& path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0;
}

// The folder with its parent made when missing, private.
void makeDirectory(const QString& dir)
{
    const QString parent = parentPart(dir, false);
    if (!parent.isEmpty() && !exists(parent))
        makeDirectory(parent);
    // EEXIST is no failure: another program may have made the folder since the check.
    if (::mkdir(native(dir).constData(), 0700) != 0 && errno != EEXIST)
        throwErrno(errno);
}

// Every change to the files is made under this lock, so two programs on one
// store lose neither's UIDs.
class Lock
{
public:
    // Waits until the lock is free. flock() belongs to the open file, so a second Lock in a thread
    // that already holds one would wait for ever; writeEntries() therefore relies on its caller's
    // lock.
    Lock()
    {
        makeDirectory(CardUids::directory());
        const QString path = CardUids::directory() + QStringLiteral("/lock");
        m_fd = ::open(native(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throwErrno(errno);
        while (::flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR)
                throwErrno(errno);
    }
    // Closing the descriptor releases the lock; the lock file itself stays.
    ~Lock() { ::close(m_fd); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int m_fd = -1;
};

using Entries = QHash<int, CardUids::Entry>;

// A few hundred bytes per card; a file far beyond any folder is no UID file.
constexpr qint64 MaxFileSize = qint64(1) << 26;

// The entries of a file's bytes whose second line is `header`; none when the
// bytes are damaged or belong to another folder.
Entries parseEntries(const QByteArray& bytes, const QString& header)
{
    Entries out;
    // Checked here as well, since restoreCardUids() passes bytes that did not come through
    // readEntries().
    if (bytes.size() > MaxFileSize)
        return out;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2 || lines[0] != Magic || QString::fromUtf8(lines[1]) != header)
        return out;
    // The final newline leaves an empty last line, which drops out at the check for three columns.
    // When a record occurs twice, the later line wins.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // record, UID, mark of the list text, then what a later version adds:
        // family name, flags ("s": no sex given).
        const QList<QByteArray> parts = lines[i].split('\t');
        if (parts.size() < 3)
            continue;
        bool ok = false;
        const int record = parts[0].toInt(&ok);
        const QString uid = QString::fromUtf8(parts[1]);
        if (ok && record > 0 && CardUids::isValidUid(uid))
            out.insert(record,
                { uid, parts[2], parts.size() > 3 ? QString::fromUtf8(parts[3]) : QString(),
                    parts.size() > 4 && parts[4].contains('s') });
    }
    return out;
}

// The UIDs of the folder's file; none when there is no file, or when it is
// damaged or belongs to another folder.
Entries readEntries(const QString& folder)
{
    // Needs no lock: writeEntries() replaces the file by a rename, so a reader meets either the
    // old or the new one whole.
    QFile f(fileOf(folder));
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxFileSize)
        return {};
    return parseEntries(f.readAll(), cleanFolder(folder));
}

QByteArray fileBytes(const QString& header, const Entries& entries)
{
    // Sorted because a QHash has no stable order; equal entries thus give equal bytes.
    QList<int> records = entries.keys();
    std::sort(records.begin(), records.end());
    QByteArray bytes = QByteArray(Magic) + '\n' + header.toUtf8() + '\n';
    for (int r : records) {
        const CardUids::Entry& e = entries[r];
        bytes += QByteArray::number(r) + '\t' + e.uid.toUtf8() + '\t' + e.mark;
        // An empty family column is still written when the flag follows, so that the flag stays in
        // the fifth column, where parseEntries() looks for it.
        if (!e.family.isEmpty() || e.sexUnknown)
            bytes += '\t' + e.family.toUtf8();
        if (e.sexUnknown)
            bytes += "\ts";
        bytes += '\n';
    }
    return bytes;
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype at = 0;
    // write() may take less than asked, so the loop goes on from what was taken. A result of 0
    // becomes EIO, or the loop could spin.
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throwErrno(n < 0 ? errno : EIO);
        at += n;
    }
}

// Replaces the folder's file whole; no entries, no file. Called under the lock.
void writeEntries(const QString& folder, const Entries& entries)
{
    const QString path = fileOf(folder);
    if (entries.isEmpty()) {
        if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
            throwErrno(errno);
        return;
    }
    const QByteArray bytes = fileBytes(cleanFolder(folder), entries);
    makeDirectory(CardUids::directory());
    // Lies beside the real file, as rename() works only within one file system. Process id and
    // random number keep names apart, and O_EXCL refuses one that exists.
    const QString temp
        = path + QStringLiteral(".new-%1-%2").arg(::getpid()).arg(QRandomGenerator::global()->generate());
    const QByteArray tempName = native(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throwErrno(errno);
    try {
        writeAll(fd, bytes);
        // The contents must be on disk before the rename makes them the folder's file.
        if (::fsync(fd) != 0)
            throwErrno(errno);
    } catch (...) {
        ::close(fd);
        ::unlink(tempName.constData());
        throw;
    }
    if (::close(fd) != 0 || ::rename(tempName.constData(), native(path).constData()) != 0) {
        // Saved first, because unlink() can overwrite errno.
        const int err = errno;
        ::unlink(tempName.constData());
        throwErrno(err);
    }
    // The name too: a power cut must not take a card's UID back.
    if (const int err = syncFolder(CardUids::directory()))
        throwErrno(err);
}

} // namespace

CardUids::CardUids(const QString& folder)
    : m_folder(folder)
    , m_entries(readEntries(folder))
{
    indexHolders();
}

// Maps UIDs back to records, so that setUid() finds another holder without a scan. It must be
// rebuilt whenever m_entries is replaced.
void CardUids::indexHolders()
{
    m_holders.clear();
    m_holders.reserve(m_entries.size());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        m_holders.insert(it->uid, it.key());
}

void CardUids::change(int record, const Entry& e)
{
    // A pending entry is looked for first, as it is the one the holder index reflects. `was`
    // points into a hash, so it is used before the insert below.
    const Entry* was = nullptr;
    if (const auto it = m_changed.constFind(record); it != m_changed.cend())
        was = &*it;
    else if (const auto read = m_entries.constFind(record); read != m_entries.cend())
        was = &*read;
    if (was)
        m_holders.remove(was->uid, record);
    m_holders.insert(e.uid, record);
    m_changed.insert(record, e);
}

const CardUids::Entry* CardUids::current(int record, const CardRecord& card) const
{
    // A pending entry decides even when its mark does not fit; going on to the file's entry would
    // revive what it replaced. The pointer returned holds only until the next change().
    for (const Entries* from : { &m_changed, &m_entries }) {
        const auto it = from->constFind(record);
        if (it != from->cend())
            return it->mark == markOf(card) ? &*it : nullptr;
    }
    return nullptr;
}

QString CardUids::find(int record, const CardRecord& card) const
{
    const Entry* e = current(record, card);
    return e ? e->uid : QString();
}

QString CardUids::familyName(int record, const CardRecord& card) const
{
    const Entry* e = current(record, card);
    return e ? e->family : QString();
}

void CardUids::setFamilyName(int record, const CardRecord& card, const QString& family)
{
    // Kept on one line of the file: no control character.
    if (std::any_of(
            family.cbegin(), family.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return;
    const Entry* before = current(record, card);
    const bool unknown = before && before->sexUnknown; // read before uid() may add an entry
    change(record, { uid(record, card), markOf(card), family, unknown });
}

bool CardUids::sexUnknown(int record, const CardRecord& card) const
{
    const Entry* e = current(record, card);
    return e && e->sexUnknown;
}

void CardUids::setSexUnknown(int record, const CardRecord& card, bool unknown)
{
    const Entry* before = current(record, card);
    // Clearing a flag that is not set ends here, so that no entry and no UID are made for it.
    if (!unknown && !(before && before->sexUnknown))
        return;
    const QString family = before ? before->family : QString(); // read before uid() may add an entry
    change(record, { uid(record, card), markOf(card), family, unknown });
}

QString CardUids::uid(int record, const CardRecord& card)
{
    QString uid = find(record, card);
    // Empty without an entry, and also when the mark no longer fits; the new UUID then replaces
    // the old entry. It is lasting only after save().
    if (uid.isEmpty()) {
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        change(record, { uid, markOf(card), QString(), false });
    }
    return uid;
}

bool CardUids::isValidUid(const QString& uid)
{
    // The limit counts UTF-8 bytes, not characters: "é" counts as 2.
    if (uid.isEmpty() || uid.toUtf8().size() > MaxLength)
        return false;
    // A tab or newline would break the file's columns and lines; the replacement character is what
    // broken UTF-8 decodes to.
    for (QChar c : uid)
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return false;
    return true;
}

bool CardUids::setUid(int record, const CardRecord& card, const QString& uid)
{
    if (!isValidUid(uid))
        return false;
    // Equal keys lie side by side, so the walk ends at the first other UID. The record may already
    // hold the UID itself.
    for (auto it = m_holders.constFind(uid); it != m_holders.cend() && it.key() == uid; ++it)
        if (it.value() != record)
            return false;
    const Entry* before = current(record, card);
    change(record, { uid, markOf(card), before ? before->family : QString(), before && before->sexUnknown });
    return true;
}

void CardUids::save()
{
    if (m_changed.isEmpty())
        return;
    const Lock lock;
    // Read again under the lock: with record 3 changed here and 5 added by another program since,
    // both are kept. If writing throws, the changes stay pending for another save().
    Entries entries = readEntries(m_folder);
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        entries.insert(it.key(), *it);
    writeEntries(m_folder, entries);
    m_entries = std::move(entries);
    m_changed.clear();
    indexHolders();
}

QString CardUids::directory()
{
    if (overridden())
        return *overridden();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return (base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : base)
        + QStringLiteral("/velmora/uids");
}

void CardUids::setDirectory(const QString& dir)
{
    overridden() = dir;
}

void CardUids::resetDirectory()
{
    overridden().reset();
}

QByteArray cardUidsForBackup(const QString& folder, const QString& name)
{
    const Entries entries = readEntries(folder);
    // The given name stands in the header instead of the folder path, so restoreCardUids() finds
    // nothing unless it gets the same name.
    return entries.isEmpty() ? QByteArray() : fileBytes(name, entries);
}

void restoreCardUids(const QString& folder, const QString& name, const QByteArray& bytes)
{
    Entries carried = parseEntries(bytes, name);
    // Outside bytes: a UID held twice stays with the first card only.
    QSet<QString> uids;
    // In ascending order, so that of records 2 and 9 with the same UID, 2 keeps it.
    QList<int> records = carried.keys();
    std::sort(records.begin(), records.end());
    for (int r : records) {
        CardUids::Entry& e = carried[r];
        if (std::any_of(e.family.cbegin(), e.family.cend(),
                [](QChar c) { return c.category() == QChar::Other_Control; }))
            e.family.clear();
        if (uids.contains(e.uid))
            carried.remove(r); // `e` goes with it
        else
            uids.insert(e.uid);
    }
    if (carried.isEmpty())
        return;
    const Lock lock;
    Entries entries = readEntries(folder);
    // The folder's cards are the backup's now: what it carries wins.
    entries.removeIf(
        [&](const Entries::iterator& it) { return carried.contains(it.key()) || uids.contains(it->uid); });
    // Inserting alone would not do: an entry under another number could still hold a carried UID,
    // which is why the removal above tests both.
    entries.insert(carried);
    writeEntries(folder, entries);
}

void cardUidFollows(const QString& fromFolder, int fromRecord, const QString& toFolder, int toRecord,
    const CardRecord& card) noexcept
{
    cardUidsFollow(fromFolder, toFolder, { { fromRecord, toRecord, &card } });
}

void cardUidsFollow(
    const QString& fromFolder, const QString& toFolder, const QList<CardUidMove>& moves) noexcept
{
    try {
        // Without a source file there is nothing to carry, and neither directory nor lock file is
        // created.
        if (moves.isEmpty() || !exists(fileOf(fromFolder)))
            return;
        const Lock lock;
        Entries from = readEntries(fromFolder);
        const bool sameFolder = cleanFolder(fromFolder) == cleanFolder(toFolder);
        Entries taken;
        for (const CardUidMove& m : moves) {
            const auto it = from.constFind(m.fromRecord);
            if (it == from.cend())
                continue;
            // The mark is made afresh from the card handed in, since lookups in the target compare
            // against it.
            taken.insert(m.toRecord, { it->uid, markOf(*m.card), it->family, it->sexUnknown });
            from.remove(m.fromRecord);
        }
        if (taken.isEmpty())
            return;
        // Within one folder `from` already lacks the source numbers, so a single write covers both
        // sides; reading again would bring them back.
        Entries to = sameFolder ? from : readEntries(toFolder);
        to.insert(taken);
        // The target first: a failure between the two leaves a UID twice, never lost.
        writeEntries(toFolder, to);
        if (!sameFolder)
            writeEntries(fromFolder, from);
    } catch (...) {
        // The cards are stored; one without its UID gets a new one when next asked.
    }
}

void cardUidDropped(const QString& folder, int record) noexcept
{
    try {
        if (!exists(fileOf(folder)))
            return;
        const Lock lock;
        Entries entries = readEntries(folder);
        // A file without this record is not rewritten; when the last entry goes, writeEntries()
        // deletes the file.
        if (entries.remove(record))
            writeEntries(folder, entries);
    } catch (...) {
        // A UID left behind is not given to another card: its list text differs.
    }
}

void cardUidsFolderMoved(const QString& from, const QString& to) noexcept
{
    try {
        if (!exists(CardUids::directory()))
            return;
        const QString oldBase = cleanFolder(from), newBase = cleanFolder(to);
        QStringList moved { newBase };
        // Walks the new place, so the directory must already have been moved.
        moved += walkCardFolders(newBase);
        std::optional<Lock> lock;
        for (const QString& folder : moved) {
            // For a move from "/c/A/" to "/c/B/", the folder "/c/B/x/" loses its first 5
            // characters, and the old base plus "x/" gives "/c/A/x/".
            const QString old = oldBase + cleanFolder(folder).mid(newBase.size());
            if (!exists(fileOf(old)))
                continue;
            if (!lock)
                lock.emplace();
            // Written anew, not renamed, because the second line holds the folder's path. The old
            // file goes last, so a failure between the two loses no UID.
            writeEntries(folder, readEntries(old));
            writeEntries(old, {});
        }
    } catch (...) {
        // The folders are moved; cards whose UIDs did not follow get new ones.
    }
}

void cardUidsFoldersDropped(const QStringList& folders) noexcept
{
    try {
        std::optional<Lock> lock;
        for (const QString& folder : folders) {
            if (!exists(fileOf(folder)))
                continue;
            // Taken at the first file found and held to the end; folders without UID files cost no
            // lock.
            if (!lock)
                lock.emplace();
            // An empty set deletes the file. The folder may be gone by now, as the file name comes
            // from the path text alone.
            writeEntries(folder, {});
        }
    } catch (...) {
    }
}

} // namespace velmora
