#include "search/searchcache.h"

#include "platform/privatefiles.h"
#include "search/cachefile.h"
#include "store/cardfolders.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

using namespace searchcache_detail;

namespace {

constexpr char kMagic[8] = { 'V', 'M', 'S', 'C', 'A', 'C', 'H', 'E' };
constexpr quint32 kVersion = 7;
// The first read of the file: the head, the index of some 900 folders and
// the first sections; later reads take as much, so a search that walks the
// folders in the order they were written reads several at once. Below
// malloc's mapping threshold, and few pages: each new page is a fault.
constexpr qint64 kChunk = 112 * 1024;

// What a file was when it was read: any write changes one of these.
struct FileStamp
{
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampFrom(const struct stat& st)
{
    FileStamp s;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return stampFrom(st);
}

// Identifies the layout of the cached fields: a change of the list makes old files stale.
quint32 layoutKey()
{
    quint32 h = 2166136261u;
    for (Field f : searchedFields()) {
        const FieldInfo& i = fieldInfo(f);
        for (int v : { int(f), i.offset, i.width, i.count }) {
            h ^= quint32(v);
            h *= 16777619u;
        }
    }
    return h;
}

std::optional<QString>& overridden()
{
    static std::optional<QString> dir;
    return dir;
}

void putStamp(char* out, const FileStamp& s)
{
    std::memcpy(out, &s.size, 8);
    std::memcpy(out + 8, &s.mtimeNs, 8);
    std::memcpy(out + 16, &s.ctimeNs, 8);
    std::memcpy(out + 24, &s.inode, 8);
    std::memcpy(out + 32, &s.device, 8);
}

using Stamps = std::array<char, StampsSize>;

Stamps stampsOf(const FileStamp& crd, const FileStamp& spc)
{
    Stamps s;
    putStamp(s.data(), crd);
    putStamp(s.data() + 40, spc);
    return s;
}

constexpr int elementCount()
{
    return SearchedCard::Elements;
}

constexpr size_t PaddedElements = 48;
static_assert(PaddedElements >= size_t(elementCount()) && PaddedElements % 8 == 0);

// The element widths in cache order, then as many zeros as pad to PaddedElements.
const std::array<quint16, PaddedElements>& elementWidths()
{
    static const std::array<quint16, PaddedElements> widths = [] {
        std::array<quint16, PaddedElements> w {};
        size_t k = 0;
        for (Field f : searchedFields())
            for (int e = 0; e < fieldInfo(f).count; ++e)
                w[k++] = quint16(fieldInfo(f).width);
        return w;
    }();
    return widths;
}

// Each card is its record number (4 bytes), where each of its elements ends
// (2 bytes each, in cache order, counted from the first element's start),
// then the elements' bytes.
constexpr qsizetype kCardHead = 4 + 2 * elementCount();

// A card file of the folder as the folder opens it: the exact name when that
// is a file, else the first entry of that name in another case.
struct CardFileStamp
{
    QString path;
    std::optional<FileStamp> stamp;
};

// Both card files of the folder with their stamps; the folder is listed only
// when a file is not there under its exact name. nullopt when it cannot be listed.
std::optional<std::pair<CardFileStamp, CardFileStamp>> cardFilesOf(const CardFolder& folder)
{
    const QByteArray dir = QFile::encodeName(folder.path());
    const char* const names[2] = { "card.Crd", "card.Spc" };
    CardFileStamp files[2];
    bool listed = false;
    QByteArray other[2];
    for (int i = 0; i < 2; ++i) {
        struct stat st
        {
        };
        if (::lstat((dir + names[i]).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            files[i] = { folder.path() + QLatin1StringView(names[i]), stampFrom(st) };
            continue;
        }
        if (!listed) {
            DIR* d = ::opendir(dir.constData());
            if (!d)
                return std::nullopt;
            while (const dirent* e = ::readdir(d))
                for (int k = 0; k < 2; ++k)
                    if (other[k].isEmpty() && ::strcasecmp(e->d_name, names[k]) == 0)
                        other[k] = e->d_name;
            ::closedir(d);
            listed = true;
        }
        const QString path = folder.path()
            + (other[i].isEmpty() ? QString::fromLatin1(names[i]) : QFile::decodeName(other[i]));
        files[i] = { path, stampOf(path) };
    }
    return std::pair { files[0], files[1] };
}

// Whether `count` cards fill [q, end) exactly, each element within its
// field's width. Checked whole before the first visit, so a damaged section
// never yields half a folder.
bool cardsFit(const char* q, const char* const end, quint32 count)
{
    const std::array<quint16, PaddedElements>& widths = elementWidths();
    for (quint32 i = 0; i < count; ++i) {
        if (end - q < kCardHead)
            return false;
        quint32 record;
        std::memcpy(&record, q, 4);
        if (record == 0 || record > quint32(INT_MAX))
            return false;
        // Each element's length from its end and the one before, without
        // branches and padded to whole vectors, so the compiler checks many at
        // once; an end before the one before wraps round to too long.
        std::array<quint16, PaddedElements> ends {};
        std::array<quint16, PaddedElements> before {};
        std::memcpy(ends.data(), q + 4, 2 * elementCount());
        std::memcpy(before.data() + 1, q + 4, 2 * (elementCount() - 1));
        quint16 tooLong = 0;
        for (size_t k = 0; k < ends.size(); ++k)
            tooLong |= quint16(quint16(ends[k] - before[k]) > widths[k]);
        if (tooLong)
            return false;
        const quint16 bytes = ends[size_t(elementCount() - 1)];
        q += kCardHead;
        if (end - q < qsizetype(bytes))
            return false;
        q += bytes;
    }
    return q == end;
}

void visitCards(const char* q, quint32 count, const std::function<void(int, const SearchedCard&)>& visit)
{
    SearchedCard card;
    for (quint32 i = 0; i < count; ++i) {
        quint32 record;
        std::memcpy(&record, q, 4);
        quint16 bytes;
        std::memcpy(&bytes, q + 4 + 2 * (elementCount() - 1), 2);
        card.point(q + kCardHead, q + 4);
        q += kCardHead + bytes;
        visit(int(record), card);
    }
}

// Serves a section whose key and stamps are `key` and `stamps`; false (and
// nothing visited) when it does not pass every check.
bool visitSection(const char* p, qint64 length, quint64 sum, const QByteArray& key, const Stamps& stamps,
    const std::function<void(int, const SearchedCard&)>& visit)
{
    if (length < SectionHead || cacheChecksum(p, length) != sum
        || std::memcmp(p, key.constData(), KeySize) != 0
        || std::memcmp(p + KeySize, stamps.data(), StampsSize) != 0)
        return false;
    quint32 count;
    std::memcpy(&count, p + KeySize + StampsSize, 4);
    if (!cardsFit(p + SectionHead, p + length, count))
        return false;
    visitCards(p + SectionHead, count, visit);
    return true;
}

bool isOldCacheFileName(const char* name)
{
    // Format 6 kept a file per folder: 40 hexadecimal digits and ".cache".
    if (std::strlen(name) != 46 || std::strcmp(name + 40, ".cache") != 0)
        return false;
    return std::all_of(
        name, name + 40, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

struct SearchCache::State
{
    // A section of the file read at the start.
    struct Entry
    {
        QByteArray key;
        Stamps stamps;
        qint64 offset;
        qint64 length;
        quint64 sum;
    };
    // A folder read afresh in this search.
    struct Fresh
    {
        Stamps stamps;
        QByteArray bytes;
    };

    QString dir;
    QString file;
    Reach reach = Reach::SomeFolders;
    bool opened = false;
    // The file opened held a valid index: an earlier write of this layout
    // has already removed the older layout's files.
    bool indexed = false;
    bool finished = false;
    int fd = -1;
    qint64 fileSize = 0;
    std::vector<Entry> entries; // in file order
    QHash<QByteArray, qsizetype> entryOf;
    QHash<QByteArray, Fresh> fresh;
    QList<QByteArray> visitOrder;
    QSet<QByteArray> visited;

    // One buffer for every read of a search: the bytes [windowAt, windowAt + windowSize) of the file.
    std::unique_ptr<char[]> buffer;
    qint64 capacity = 0;
    qint64 windowAt = 0;
    qint64 windowSize = 0;

    ~State()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // The file's bytes [at, at + length), at least `length` of them read at
    // once; nullptr when they cannot be read.
    const char* bytes(qint64 at, qint64 length)
    {
        if (at >= windowAt && length <= windowSize && at - windowAt <= windowSize - length)
            return buffer.get() + (at - windowAt);
        if (at < 0 || length < 0 || at > fileSize || length > fileSize - at)
            return nullptr;
        const qint64 want = std::min(std::max(length, kChunk), fileSize - at);
        // The start of what is asked may have come with the last piece: it is kept, not read again.
        const qint64 got0 = at >= windowAt && at < windowAt + windowSize ? windowAt + windowSize - at : 0;
        if (want > capacity) {
            std::unique_ptr<char[]> grown(new char[size_t(want)]);
            if (got0 > 0)
                std::memcpy(grown.get(), buffer.get() + (at - windowAt), size_t(got0));
            buffer = std::move(grown);
            capacity = want;
        } else if (got0 > 0) {
            std::memmove(buffer.get(), buffer.get() + (at - windowAt), size_t(got0));
        }
        qint64 got = got0;
        windowSize = 0;
        while (got < want) {
            const ssize_t n = ::pread(fd, buffer.get() + got, size_t(want - got), off_t(at + got));
            if (n <= 0)
                break;
            got += n;
        }
        windowAt = at;
        windowSize = got;
        return got >= length ? buffer.get() : nullptr;
    }

    void open();
    bool readIndex();
    void save(bool prune);
    void removeOldFiles() const;
};

void SearchCache::State::open()
{
    if (opened)
        return;
    opened = true;
    fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        fileSize = st.st_size;
        indexed = readIndex();
        if (indexed)
            return;
    }
    // Nothing of a file that does not pass is used or kept.
    entries.clear();
    entryOf.clear();
    ::close(fd);
    fd = -1;
}

bool SearchCache::State::readIndex()
{
    if (fileSize < FileHead + 8)
        return false;
    const char* p = bytes(0, FileHead);
    if (!p || std::memcmp(p, kMagic, 8) != 0)
        return false;
    quint32 version, layout, count;
    std::memcpy(&version, p + 8, 4);
    std::memcpy(&layout, p + 12, 4);
    std::memcpy(&count, p + 16, 4);
    if (version != kVersion || layout != layoutKey() || count > quint64(fileSize - FileHead - 8) / EntrySize)
        return false;
    const qint64 indexEnd = FileHead + qint64(count) * EntrySize;
    p = bytes(0, indexEnd + 8);
    if (!p)
        return false;
    quint64 sum;
    std::memcpy(&sum, p + indexEnd, 8);
    if (sum != cacheChecksum(p, indexEnd))
        return false;
    entries.reserve(count);
    entryOf.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const char* e = p + FileHead + qint64(i) * EntrySize;
        Entry entry;
        entry.key = QByteArray(e, KeySize);
        std::memcpy(entry.stamps.data(), e + KeySize, StampsSize);
        quint64 at, length;
        std::memcpy(&at, e + KeySize + StampsSize, 8);
        std::memcpy(&length, e + KeySize + StampsSize + 8, 8);
        std::memcpy(&entry.sum, e + KeySize + StampsSize + 16, 8);
        // A section must lie after the index and inside the file; one that
        // does not, or names a folder twice, is left out.
        if (at < quint64(indexEnd + 8) || length < quint64(SectionHead) || at > quint64(fileSize)
            || length > quint64(fileSize) - at || entryOf.contains(entry.key))
            continue;
        entry.offset = qint64(at);
        entry.length = qint64(length);
        entryOf.insert(entry.key, qsizetype(entries.size()));
        entries.push_back(std::move(entry));
    }
    return true;
}

void SearchCache::State::save(bool prune)
{
    // The sections of the new file: the visited folders in the order of this
    // search, so the next one reads them in a row, then those not visited.
    struct Out
    {
        const QByteArray* key;
        const Stamps* stamps;
        const Fresh* fresh;
        const Entry* kept;
    };
    std::vector<Out> out;
    out.reserve(size_t(visitOrder.size()) + entries.size());
    for (const QByteArray& key : std::as_const(visitOrder)) {
        if (auto f = fresh.constFind(key); f != fresh.cend())
            out.push_back({ &key, &f->stamps, &*f, nullptr });
        else if (auto e = entryOf.constFind(key); e != entryOf.cend())
            out.push_back({ &key, &entries[size_t(*e)].stamps, nullptr, &entries[size_t(*e)] });
    }
    bool dropped = false;
    for (const Entry& e : entries) {
        if (visited.contains(e.key))
            continue;
        if (prune)
            dropped = true;
        else
            out.push_back({ &e.key, &e.stamps, nullptr, &e });
    }
    if (fresh.isEmpty() && !dropped)
        return;

    const qint64 indexEnd = FileHead + qint64(out.size()) * EntrySize;
    QByteArray head(indexEnd + 8, Qt::Uninitialized);
    char* h = head.data();
    std::memcpy(h, kMagic, 8);
    std::memcpy(h + 8, &kVersion, 4);
    const quint32 layout = layoutKey();
    std::memcpy(h + 12, &layout, 4);
    const quint32 count = quint32(out.size());
    std::memcpy(h + 16, &count, 4);
    quint64 at = quint64(head.size());
    for (size_t i = 0; i < out.size(); ++i) {
        char* e = h + FileHead + qint64(i) * EntrySize;
        const quint64 length = quint64(out[i].fresh ? out[i].fresh->bytes.size() : out[i].kept->length);
        const quint64 sum = out[i].fresh ? cacheChecksum(out[i].fresh->bytes.constData(), qsizetype(length))
                                         : out[i].kept->sum;
        std::memcpy(e, out[i].key->constData(), KeySize);
        std::memcpy(e + KeySize, out[i].stamps->data(), StampsSize);
        std::memcpy(e + KeySize + StampsSize, &at, 8);
        std::memcpy(e + KeySize + StampsSize + 8, &length, 8);
        std::memcpy(e + KeySize + StampsSize + 16, &sum, 8);
        at += length;
    }
    const quint64 sum = cacheChecksum(h, indexEnd);
    std::memcpy(h + indexEnd, &sum, 8);

    PrivateFileWriter save(file);
    if (!save.open() || !save.write(head))
        return;
    for (const Out& o : out) {
        // A kept section is copied from the file this search opened, as it was.
        const char* p = o.fresh ? o.fresh->bytes.constData() : bytes(o.kept->offset, o.kept->length);
        const qint64 length = o.fresh ? o.fresh->bytes.size() : o.kept->length;
        if (!p || !save.write(p, length))
            return; // a cache that cannot be written is only a slower next search
    }
    if (save.commit() && !indexed)
        removeOldFiles();
}

void SearchCache::State::removeOldFiles() const
{
    const QByteArray path = QFile::encodeName(dir);
    DIR* d = ::opendir(path.constData());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d))
        if (isOldCacheFileName(e->d_name))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    ::closedir(d);
}

QString SearchCache::directory()
{
    if (overridden())
        return *overridden();
    if (qEnvironmentVariableIsSet("VELMORA_SEARCH_CACHE"))
        return qEnvironmentVariable("VELMORA_SEARCH_CACHE");
    // The user's cache location stays put.
    static const QString standard = [] {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        return base.isEmpty() ? QString() : base + QStringLiteral("/velmora/search");
    }();
    return standard;
}

void SearchCache::setDirectory(const QString& dir)
{
    overridden() = dir;
}

void SearchCache::resetDirectory()
{
    overridden().reset();
}

SearchCache::SearchCache(const QString& cacheDirectory, const QString& cards, Reach reach)
    : d(std::make_unique<State>())
{
    d->reach = reach;
    d->dir = usableCacheDirectory(cacheDirectory);
    if (d->dir.isEmpty())
        return;
    d->file = cacheFileOf(d->dir, QLatin1StringView("cards"), cards);
}

SearchCache::~SearchCache()
{
    if (d->finished || d->file.isEmpty())
        return;
    try {
        d->save(false);
    } catch (...) {
        // Out of memory while unwinding: the cache only stays as it was.
    }
}

void SearchCache::finish()
{
    if (d->finished || d->file.isEmpty())
        return;
    d->finished = true;
    d->save(d->reach == Reach::WholeStore);
    if (d->fd >= 0) {
        ::close(d->fd);
        d->fd = -1;
    }
}

void SearchCache::forEachCard(
    const CardFolder& folder, const std::function<void(int record, const SearchedCard& card)>& visit)
{
    std::optional<std::pair<CardFileStamp, CardFileStamp>> files;
    if (!d->file.isEmpty() && !d->finished) {
        files = cardFilesOf(folder);
        if (!files)
            folder.crdFile(); // throws why the folder cannot be listed
    }
    const std::optional<FileStamp> crd = files ? files->first.stamp : std::nullopt;
    const std::optional<FileStamp> spc = files ? files->second.stamp : std::nullopt;
    if (!crd || !spc) {
        folder.forEachCard([&](int record, const CardRecord& card) { visit(record, SearchedCard(card)); });
        return;
    }
    d->open();
    const QByteArray key = cacheKeyOf(folder.path());
    const Stamps stamps = stampsOf(*crd, *spc);
    if (!d->visited.contains(key)) {
        d->visited.insert(key);
        d->visitOrder.append(key);
    }
    if (auto f = d->fresh.constFind(key); f != d->fresh.cend() && f->stamps == stamps) {
        const QByteArray& b = f->bytes;
        quint32 count;
        std::memcpy(&count, b.constData() + KeySize + StampsSize, 4);
        visitCards(b.constData() + SectionHead, count, visit);
        return;
    }
    if (auto e = d->entryOf.constFind(key); e != d->entryOf.cend()) {
        const State::Entry& entry = d->entries[size_t(*e)];
        if (entry.stamps == stamps) {
            const char* p = d->bytes(entry.offset, entry.length);
            if (p && visitSection(p, entry.length, entry.sum, key, stamps, visit))
                return;
        }
    }

    // Read the folder as usual and keep what the searches read.
    QByteArray out;
    out.append(key);
    out.append(stamps.data(), StampsSize);
    quint32 count = 0;
    out.append(reinterpret_cast<const char*>(&count), 4);
    folder.forEachCard([&](int record, const CardRecord& stored) {
        const SearchedCard card(stored);
        const quint32 r = quint32(record);
        out.append(reinterpret_cast<const char*>(&r), 4);
        const qsizetype endsAt = out.size();
        out.resize(out.size() + 2 * elementCount());
        quint16 at = 0;
        for (int k = 0; k < elementCount(); ++k) {
            const QByteArrayView b = card.element(k);
            at = quint16(at + b.size());
            std::memcpy(out.data() + endsAt + 2 * k, &at, 2);
            out.append(b.data(), b.size());
        }
        ++count;
        visit(record, card);
    });
    std::memcpy(out.data() + KeySize + StampsSize, &count, 4);

    // Kept only when the folder stood still while it was read and has not
    // just been written (a later write could then keep the same times).
    if (!settledSince(crd->mtimeNs) || !settledSince(spc->mtimeNs) || stampOf(files->first.path) != crd
        || stampOf(files->second.path) != spc) {
        d->fresh.remove(key);
        return;
    }
    d->fresh.insert(key, State::Fresh { stamps, std::move(out) });
}

} // namespace velmora
