#include "store/cardfolder.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posixfile.h"
#include "store/cardentry.h"
#include "store/carduids.h"
#include "store/writefaults.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <type_traits>
#include <unistd.h>

namespace velmora {

namespace {

constexpr const char* CrdName = "card.Crd";
constexpr const char* SpcName = "card.Spc";
// Records read at once by forEachCard.
constexpr int BlockRecords = 64;
// Records written by addAll before the disk is asked to start on them (3 MB).
constexpr qsizetype WritebackRecords = 512;
// Slots honoured past the end of the record file (they read as empty cards);
// beyond that a slot map is not read, however long it is.
constexpr qint64 SlotMargin = 1024;

[[noreturn]] void throwNotRegular(const QByteArray& path)
{
    throw FileError(QStringLiteral("名片文件“%1”不是普通文件（一个链接、管道或设备），不予打开。")
                        .arg(QFile::decodeName(path)),
        EINVAL);
}

// The entry of dir named `name` without regard to case; empty when there is
// none. Throws when the directory cannot be read.
QByteArray findEntry(const QByteArray& dir, const char* name)
{
    DIR* d = ::opendir(dir.constData());
    if (!d)
        throwErrno(errno);
    QByteArray found;
    while (const dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// An open card file that closes itself; its failures are thrown. Card files
// are opened without following a link and must be regular files (a FIFO would
// block every read).
class CardFile
{
public:
    // Opens dir's file `name` (matched without regard to case). Without
    // O_CREAT a missing file gives a closed CardFile; a missing folder throws.
    static CardFile open(const QString& dir, const char* name, int flags)
    {
        const QByteArray d = QFile::encodeName(dir);
        CardFile f;
        const int base = (flags & ~O_CREAT) | O_NOFOLLOW;
        if (f.tryOpen(d + name, base))
            return f;
        const QByteArray other = findEntry(d, name);
        if (!other.isEmpty() && f.tryOpen(d + other, base))
            return f;
        if ((flags & O_CREAT) && other.isEmpty() && f.tryOpen(d + name, base | O_CREAT))
            return f;
        return f;
    }

    bool isOpen() const { return m_file.isOpen(); }
    int fd() const { return m_file.fd(); }

    // Still the file at the name it was opened under: neither renamed over
    // nor removed since.
    bool isCurrent() const
    {
        struct stat there, open;
        return isOpen() && ::lstat(m_name.constData(), &there) == 0 && m_file.status(&open)
            && there.st_dev == open.st_dev && there.st_ino == open.st_ino;
    }

    qint64 size() const
    {
        const qint64 size = m_file.size();
        if (size < 0)
            throwErrno(m_file.error());
        return size;
    }

    void lock()
    {
        if (!m_file.lock(LOCK_EX))
            throwErrno(m_file.error());
    }

    // Reads up to size bytes at `at`; gives how many were read.
    size_t readAt(char* buf, size_t size, qint64 at) const
    {
        const qint64 n = m_file.readAt(buf, qint64(size), at);
        if (n < 0)
            throwErrno(m_file.error());
        return size_t(n);
    }

    void writeAt(const char* buf, size_t size, qint64 at, WriteStep step)
    {
        writeAt(QList<iovec> { iovec { const_cast<char*>(buf), size } }, at, step);
    }

    // Writes the pieces one after another from `at`, as one write step: few
    // system calls, and no copy of the pieces into one buffer first.
    void writeAt(QList<iovec> pieces, qint64 at, WriteStep step)
    {
        if (!checkFault(step, true)) {
            // Killed in the middle of the write: half of it reaches the file.
            size_t total = 0;
            for (const iovec& v : pieces)
                total += v.iov_len;
            for (size_t half = total / 2, done = 0; const iovec& v : pieces) {
                const size_t n = std::min(v.iov_len, half - done);
                (void)::pwrite(fd(), v.iov_base, n, off_t(at) + off_t(done));
                done += n;
            }
            ::_exit(137);
        }
        if (!m_file.writeAllAt(std::move(pieces), at))
            throwErrno(m_file.error());
    }

    void syncData(WriteStep step)
    {
        checkFault(step);
        if (!m_file.syncData())
            throwErrno(m_file.error());
    }

    // Closes now, so that a failing close (a full disk on some file systems) is seen.
    void close()
    {
        if (!m_file.close())
            throwErrno(m_file.error());
        checkFault(WriteStep::Close);
    }

private:
    bool tryOpen(const QByteArray& path, int flags)
    {
        if (m_file.openRegular(path, flags)) {
            m_name = path;
            return true;
        }
        switch (m_file.error()) {
        case ENOENT:
            return false;
        // O_NOFOLLOW answers a link with ELOOP; the link is what is wrong.
        case ELOOP:
        case ENXIO:
            throwNotRegular(path);
        default:
            throwErrno(m_file.error());
        }
    }

    PosixFile m_file;
    QByteArray m_name;
};

qint64 recordsIn(qint64 crdSize)
{
    return (crdSize + RecordSize - 1) / RecordSize;
}

// The slot map of an open card.Spc, no longer than `crdSize` needs.
QByteArray readSlotMap(const CardFile& spc, qint64 crdSize)
{
    if (!spc.isOpen())
        return {};
    const qint64 limit = recordsIn(crdSize) + SlotMargin;
    const qint64 size = std::min(spc.size(), limit);
    QByteArray map;
    try {
        map.resize(qsizetype(size));
    } catch (const std::bad_alloc&) {
        throwErrno(ENOMEM);
    }
    map.truncate(qsizetype(spc.readAt(map.data(), size_t(size), 0)));
    return map;
}

qint64 fileSize(const CardFile& f)
{
    return f.isOpen() ? f.size() : 0;
}

bool slotInUse(const QByteArray& map, int record)
{
    return record >= 1 && record <= map.size() && static_cast<unsigned char>(map[record - 1]) == 0xFF;
}

// The lowest free number; `alsoFree` counts as free.
int lowestFree(const QByteArray& map, int alsoFree)
{
    int n = 1;
    for (; n <= map.size(); ++n)
        if (map[n - 1] == 0 || n == alsoFree)
            break;
    return n;
}

void writeSlot(CardFile& spc, int record, bool inUse)
{
    const char b = inUse ? char(0xFF) : char(0);
    spc.writeAt(&b, 1, qint64(record - 1), WriteStep::Slot);
}

// Marks a slot in use durably, or leaves it free and throws.
void markUsed(CardFile& spc, int record)
{
    try {
        writeSlot(spc, record, true);
        spc.syncData(WriteStep::SlotSync);
    } catch (const FileError&) {
        // Give the number back; the record written under it is not in use.
        try {
            writeSlot(spc, record, false);
            spc.syncData(WriteStep::SlotSync);
        } catch (const FileError&) {
        }
        throw;
    }
}

// Frees a slot durably, or leaves it in use and throws.
void freeSlot(CardFile& spc, int record)
{
    try {
        writeSlot(spc, record, false);
        spc.syncData(WriteStep::SlotSync);
    } catch (const FileError&) {
        // The card is reported as not deleted: make that what the file says.
        try {
            writeSlot(spc, record, true);
            spc.syncData(WriteStep::SlotSync);
        } catch (const FileError&) {
        }
        throw;
    }
}

void writeRecord(CardFile& crd, int record, const CardRecord& card)
{
    crd.writeAt(card.bytes().data(), RecordSize, qint64(record - 1) * RecordSize, WriteStep::Record);
}

CardRecord readRecord(const CardFile& crd, int record)
{
    CardRecord card;
    if (crd.isOpen())
        crd.readAt(card.bytes().data(), RecordSize, qint64(record - 1) * RecordSize);
    return card;
}

// Under the folder's lock: the record still holds the card listed under that text.
void checkListed(const QByteArray& map, const CardFile& crd, int record, const std::optional<QString>& listed)
{
    if (listed && (!slotInUse(map, record) || cardListText(readRecord(crd, record)) != *listed))
        throw CardChanged();
}

// Ends a transaction whose change is already on disk (flushed): a failing
// close changes nothing about that, so it is not reported as a failure.
void closeAfterSync(CardFile& f)
{
    try {
        f.close();
    } catch (const FileError&) {
    }
}

// How often a writer opens the folder's files anew when they were replaced
// while it waited for the lock.
constexpr int ReopenAttempts = 8;

// Opens card.Spc and takes the folder's lock on it; with `crd`, card.Crd
// too, before it and both required. A writer that opened the files just
// before a backup's pair was renamed over them would write into the replaced
// files, unlinked by then, and lose the card though every write succeeded: so
// under the lock the files are checked against their names and opened anew
// while they are not the same. A card.Spc that is not there is left closed.
void openLocked(const QString& dir, int spcFlags, CardFile& spc, int crdFlags = 0, CardFile* crd = nullptr)
{
    for (int attempt = 1;; ++attempt) {
        if (crd)
            *crd = CardFile::open(dir, CrdName, crdFlags);
        spc = CardFile::open(dir, SpcName, spcFlags);
        if (crd && (!crd->isOpen() || !spc.isOpen()))
            throwErrno(ENOENT);
        if (!spc.isOpen())
            return;
        spc.lock();
        if (spc.isCurrent() && (!crd || crd->isCurrent()))
            return;
        if (attempt == ReopenAttempts)
            throw FileError(
                QStringLiteral("名片文件“%1”在写入前一再被替换（也许正在恢复备份），没有做任何更改。")
                    .arg(dir + QString::fromLatin1(SpcName)),
                ESTALE);
    }
}

int rewriteInPlace(
    CardFile& crd, CardFile& spc, const QByteArray& map, qint64 crdSize, int record, const CardRecord& card)
{
    // A record in use written over could be torn by a kill in the middle of the
    // write. So the new card first stands whole under a spare number, the old
    // one is given up, its record rewritten while free and taken again, and the
    // spare number given back.
    const int spare = lowestFree(map, 0);
    const bool appended = spare > map.size() && spc.size() == map.size();
    writeRecord(crd, spare, card);
    crd.syncData(WriteStep::RecordSync);
    markUsed(spc, spare);
    try {
        freeSlot(spc, record);
    } catch (const FileError&) {
        try {
            freeSlot(spc, spare);
        } catch (const FileError&) {
        }
        throw;
    }
    try {
        writeRecord(crd, record, card);
        crd.syncData(WriteStep::RecordSync);
        markUsed(spc, record);
    } catch (const FileError&) {
        // The edited card is stored, whole, under the spare number.
        return spare;
    }
    try {
        freeSlot(spc, spare);
        if (appended) {
            // The spare record was added at the end: the files get their old sizes
            // back, but never less than the record just rewritten (a record file
            // that ended inside it has it whole now).
            const qint64 keep = std::max(crdSize, qint64(record) * RecordSize);
            if (::ftruncate(spc.fd(), off_t(map.size())) == 0 && keep <= qint64(spare - 1) * RecordSize)
                (void)::ftruncate(crd.fd(), off_t(keep));
        }
    } catch (const FileError&) {
        // Both numbers hold the edited card: nothing is lost.
    }
    closeAfterSync(crd);
    closeAfterSync(spc);
    return record;
}

// Marks the slots of `numbers` in use or free and flushes the map; runs of
// neighbouring records are written at once.
void markSlots(CardFile& spc, const QList<int>& numbers, bool inUse)
{
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i + 1;
        while (j < numbers.size() && numbers[j] == numbers[j - 1] + 1)
            ++j;
        const QByteArray bytes(j - i, inUse ? char(0xFF) : char(0));
        spc.writeAt(bytes.constData(), size_t(bytes.size()), qint64(numbers[i] - 1), WriteStep::Slot);
        i = j;
    }
    spc.syncData(WriteStep::SlotSync);
}

} // namespace

CardChanged::CardChanged()
    : FileError(
        QStringLiteral(
            "这张名片已在磁盘上被改动或删除（也许是另一个程序），没有做任何更改；名片列表已重新读入。"),
        ESTALE)
{
}

WriteCancelled::WriteCancelled()
    : FileError(QStringLiteral("操作已取消。"), ECANCELED)
{
}

CardFolder::CardFolder(QString folder)
    : m_path(folder.isEmpty() ? std::move(folder) : withSlash(folder))
{
}

QString CardFolder::crdFile() const
{
    const QByteArray name = findEntry(QFile::encodeName(m_path), CrdName);
    return m_path + (name.isEmpty() ? QString::fromLatin1(CrdName) : QFile::decodeName(name));
}

QString CardFolder::spcFile() const
{
    const QByteArray name = findEntry(QFile::encodeName(m_path), SpcName);
    return m_path + (name.isEmpty() ? QString::fromLatin1(SpcName) : QFile::decodeName(name));
}

namespace {
// As CardFile::open finds the file: the exact name when there is one, else
// the first entry of that name in another case.
std::optional<CardFileStamp> stampOf(const QByteArray& dir, const char* name)
{
    struct stat st;
    if (::lstat((dir + name).constData(), &st) != 0) {
        if (errno != ENOENT)
            throwErrno(errno);
        const QByteArray other = findEntry(dir, name);
        if (other.isEmpty() || ::lstat((dir + other).constData(), &st) != 0)
            return std::nullopt;
    }
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    CardFileStamp s;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}
} // namespace

CardFolder::FileStamps CardFolder::fileStamps() const
{
    const QByteArray dir = QFile::encodeName(m_path);
    FileStamps s;
    s.crd = stampOf(dir, CrdName);
    s.spc = stampOf(dir, SpcName);
    return s;
}

QByteArray CardFolder::slotMap() const
{
    const CardFile spc = CardFile::open(m_path, SpcName, O_RDONLY);
    if (!spc.isOpen())
        return {};
    const CardFile crd = CardFile::open(m_path, CrdName, O_RDONLY);
    return readSlotMap(spc, fileSize(crd));
}

QList<int> CardFolder::usedRecords() const
{
    const QByteArray map = slotMap();
    QList<int> out;
    for (qsizetype i = 0; i < map.size(); ++i)
        if (static_cast<unsigned char>(map[i]) == 0xFF)
            out.append(int(i + 1));
    return out;
}

bool CardFolder::isUsed(int record) const
{
    return slotInUse(slotMap(), record);
}

void CardFolder::forEachCard(const std::function<void(int record, const CardRecord& card)>& visit) const
{
    const CardFile crd = CardFile::open(m_path, CrdName, O_RDONLY);
    const CardFile spc = CardFile::open(m_path, SpcName, O_RDONLY);
    const QByteArray map = readSlotMap(spc, fileSize(crd));
    int last = 0;
    for (qsizetype i = map.size(); i > 0; --i)
        if (static_cast<unsigned char>(map[i - 1]) == 0xFF) {
            last = int(i);
            break;
        }
    if (last == 0)
        return;

    // Records are read straight into a block of them: a card is its 6145 bytes.
    static_assert(sizeof(CardRecord) == RecordSize && alignof(CardRecord) == 1
        && std::is_trivially_copyable_v<CardRecord>);
    const int blockSize = std::min(BlockRecords, last);
    QByteArray block(qsizetype(blockSize) * RecordSize, Qt::Uninitialized);
    const auto* cards = reinterpret_cast<const CardRecord*>(block.constData());
    int first = 0, count = 0;
    for (int n = 1; n <= last; ++n) {
        if (static_cast<unsigned char>(map[n - 1]) != 0xFF)
            continue;
        if (n >= first + count) {
            // The block starts at the record wanted and reaches no further than the last one.
            first = n;
            count = std::min(blockSize, last - n + 1);
            const size_t size = size_t(count) * RecordSize;
            const size_t got
                = crd.isOpen() ? crd.readAt(block.data(), size, qint64(first - 1) * RecordSize) : 0;
            std::memset(block.data() + got, 0, size - got);
        }
        visit(n, cards[n - first]);
    }
}

CardRecord CardFolder::read(int record) const
{
    Q_ASSERT(record >= 1);
    return readRecord(CardFile::open(m_path, CrdName, O_RDONLY), record);
}

bool CardFolder::holds(int record, const QString& listText) const
{
    return isUsed(record) && cardListText(read(record)) == listText;
}

int CardFolder::add(const CardRecord& card, int replacing, const std::optional<QString>& listed)
{
    // The record file first: a folder whose cards cannot be written gets no slot byte.
    CardFile crd, spc;
    openLocked(m_path, O_RDWR | O_CREAT, spc, O_RDWR | O_CREAT, &crd);
    const qint64 crdSize = crd.size();
    const QByteArray map = readSlotMap(spc, crdSize);
    if (replacing > 0)
        checkListed(map, crd, replacing, listed);
    const bool replacingUsed = replacing > 0 && slotInUse(map, replacing);
    const int n = lowestFree(map, replacingUsed ? replacing : 0);
    if (n == replacing && replacingUsed) {
        const int stored = rewriteInPlace(crd, spc, map, crdSize, n, card);
        cardUidFollows(m_path, replacing, m_path, stored, card);
        return stored;
    }
    writeRecord(crd, n, card);
    crd.syncData(WriteStep::RecordSync);
    crd.close();
    markUsed(spc, n);
    if (replacingUsed) {
        // The card stands whole under its new number; a failure here leaves it twice, never lost.
        freeSlot(spc, replacing);
    }
    closeAfterSync(spc);
    if (replacingUsed)
        cardUidFollows(m_path, replacing, m_path, n, card);
    return n;
}

QList<int> CardFolder::addAll(
    const QList<const CardRecord*>& cards, const std::function<bool(qsizetype written)>& progress)
{
    QList<int> numbers;
    if (cards.isEmpty())
        return numbers;
    CardFile crd, spc;
    openLocked(m_path, O_RDWR | O_CREAT, spc, O_RDWR | O_CREAT, &crd);
    const QByteArray map = readSlotMap(spc, crd.size());
    int n = 0;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        ++n;
        while (n <= map.size() && map[n - 1] != 0)
            ++n;
        numbers << n;
    }
    // Consecutive numbers are written together: one write for their records, one for their slots.
    auto runEnd = [&](qsizetype i) {
        qsizetype j = i + 1;
        while (j < numbers.size() && numbers[j] == numbers[j - 1] + 1)
            ++j;
        return j;
    };
    for (qsizetype i = 0; i < cards.size();) {
        const qsizetype j = std::min(runEnd(i), i + WritebackRecords);
        QList<iovec> pieces;
        pieces.reserve(j - i);
        for (qsizetype k = i; k < j; ++k)
            pieces.append({ const_cast<char*>(cards[k]->bytes().data()), size_t(RecordSize) });
        crd.writeAt(std::move(pieces), qint64(numbers[i] - 1) * RecordSize, WriteStep::Record);
        // The disk starts on these while the next ones are written; the flush
        // below is what makes them safe.
        (void)::sync_file_range(
            crd.fd(), off_t(numbers[i] - 1) * RecordSize, off_t(j - i) * RecordSize, SYNC_FILE_RANGE_WRITE);
        i = j;
        // Stopped here, the records written lie under free slots: no card is added.
        if (progress && !progress(j))
            throw WriteCancelled();
    }
    crd.syncData(WriteStep::RecordSync);
    crd.close();
    auto markAll = [&](bool inUse) {
        for (qsizetype i = 0; i < numbers.size();) {
            const qsizetype j = runEnd(i);
            const QByteArray bytes(j - i, inUse ? char(0xFF) : char(0));
            spc.writeAt(bytes.constData(), size_t(bytes.size()), qint64(numbers[i] - 1), WriteStep::Slot);
            i = j;
        }
        spc.syncData(WriteStep::SlotSync);
    };
    try {
        markAll(true);
    } catch (const FileError&) {
        try {
            markAll(false);
        } catch (const FileError&) {
        }
        throw;
    }
    closeAfterSync(spc);
    return numbers;
}

struct CardBatch::Files
{
    CardFile crd;
    CardFile spc;
};

CardBatch::CardBatch(const CardFolder& folder)
    : m_files(std::make_unique<Files>())
{
    openLocked(folder.path(), O_RDWR | O_CREAT, m_files->spc, O_RDWR | O_CREAT, &m_files->crd);
    m_map = readSlotMap(m_files->spc, m_files->crd.size());
}

CardBatch::~CardBatch() = default;

QList<int> CardBatch::write(const QList<const CardRecord*>& cards)
{
    QList<int> numbers;
    numbers.reserve(cards.size());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        ++m_next;
        while (m_next <= m_map.size() && m_map[m_next - 1] != 0)
            ++m_next;
        numbers << m_next;
    }
    CardFile& crd = m_files->crd;
    for (qsizetype i = 0; i < cards.size();) {
        qsizetype j = i + 1;
        while (j < numbers.size() && j - i < WritebackRecords && numbers[j] == numbers[j - 1] + 1)
            ++j;
        QList<iovec> pieces;
        pieces.reserve(j - i);
        for (qsizetype k = i; k < j; ++k)
            pieces.append({ const_cast<char*>(cards[k]->bytes().data()), size_t(RecordSize) });
        crd.writeAt(std::move(pieces), qint64(numbers[i] - 1) * RecordSize, WriteStep::Record);
        (void)::sync_file_range(
            crd.fd(), off_t(numbers[i] - 1) * RecordSize, off_t(j - i) * RecordSize, SYNC_FILE_RANGE_WRITE);
        i = j;
    }
    m_numbers += numbers;
    return numbers;
}

void CardBatch::commit()
{
    if (m_numbers.isEmpty())
        return;
    m_files->crd.syncData(WriteStep::RecordSync);
    m_files->crd.close();
    CardFile& spc = m_files->spc;
    try {
        markSlots(spc, m_numbers, true);
    } catch (const FileError&) {
        try {
            markSlots(spc, m_numbers, false);
        } catch (const FileError&) {
        }
        throw;
    }
    closeAfterSync(spc);
    m_numbers.clear();
}

struct FolderWriteLock::File
{
    CardFile spc;
};

FolderWriteLock::FolderWriteLock(const QString& folder)
    : m_file(std::make_unique<File>())
{
    try {
        m_file->spc = CardFile::open(withSlash(folder), SpcName, O_RDONLY);
        if (m_file->spc.isOpen())
            m_file->spc.lock();
    } catch (const FileError&) {
        m_file->spc = CardFile();
    }
}

FolderWriteLock::~FolderWriteLock() = default;

void CardFolder::free(int record, const std::optional<QString>& listed)
{
    Q_ASSERT(record >= 1);
    CardFile spc;
    openLocked(m_path, O_RDWR, spc);
    if (!spc.isOpen()) {
        if (listed)
            throw CardChanged();
        return; // no slot map: nothing is in use
    }
    if (listed) {
        const CardFile crd = CardFile::open(m_path, CrdName, O_RDONLY);
        checkListed(readSlotMap(spc, fileSize(crd)), crd, record, listed);
    }
    if (qint64(record) > spc.size())
        return;
    freeSlot(spc, record);
    closeAfterSync(spc);
    cardUidDropped(m_path, record);
}

bool CardFolder::freeIfSame(int record, const CardRecord& card)
{
    Q_ASSERT(record >= 1);
    CardFile spc;
    openLocked(m_path, O_RDWR, spc);
    if (!spc.isOpen())
        return false;
    const CardFile crd = CardFile::open(m_path, CrdName, O_RDONLY);
    if (!slotInUse(readSlotMap(spc, fileSize(crd)), record) || readRecord(crd, record) != card)
        return false;
    freeSlot(spc, record);
    closeAfterSync(spc);
    return true;
}

QList<int> CardFolder::freeAllIfSame(const QList<std::pair<int, const CardRecord*>>& cards)
{
    QList<int> freed;
    if (cards.isEmpty())
        return freed;
    CardFile spc;
    openLocked(m_path, O_RDWR, spc);
    if (!spc.isOpen())
        return freed;
    const CardFile crd = CardFile::open(m_path, CrdName, O_RDONLY);
    const QByteArray map = readSlotMap(spc, fileSize(crd));
    for (const auto& [record, card] : cards)
        if (slotInUse(map, record) && readRecord(crd, record) == *card)
            freed << record;
    std::sort(freed.begin(), freed.end());
    freed.erase(std::unique(freed.begin(), freed.end()), freed.end());
    try {
        markSlots(spc, freed, false);
    } catch (const FileError&) {
        // The cards are reported as not moved away: make that what the file says.
        try {
            markSlots(spc, freed, true);
        } catch (const FileError&) {
        }
        throw;
    }
    closeAfterSync(spc);
    return freed;
}

int CardFolder::findSame(const CardRecord& card, int except) const
{
    int found = 0;
    forEachCard([&](int n, const CardRecord& c) {
        if (!found && n != except && c == card)
            found = n;
    });
    return found;
}

} // namespace velmora
