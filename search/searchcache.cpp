#include "search/searchcache.h"

#include "store/cardfolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

// Inlined: one function of the library, and no library to load at the start.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace velmora {

namespace {

constexpr char kMagic[8] = { 'V', 'M', 'S', 'C', 'A', 'C', 'H', 'E' };
constexpr quint32 kVersion = 6;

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

QString cacheFileOf(const QString& dir, const CardFolder& folder)
{
    const QByteArray key = QFile::encodeName(QDir::cleanPath(QDir(folder.path()).absolutePath()));
    return dir + u'/' + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".cache");
}

void putStamp(QByteArray& out, const FileStamp& s)
{
    out.append(reinterpret_cast<const char*>(&s.size), 8);
    out.append(reinterpret_cast<const char*>(&s.mtimeNs), 8);
    out.append(reinterpret_cast<const char*>(&s.ctimeNs), 8);
    out.append(reinterpret_cast<const char*>(&s.inode), 8);
    out.append(reinterpret_cast<const char*>(&s.device), 8);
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

// A checksum over the file's bytes, so a damaged file is never taken for a
// changed card; XXH3 reads it at memory speed, so a search barely notices it.
quint64 checksumOf(const char* p, qsizetype n)
{
    return XXH3_64bits(p, size_t(n));
}

// After the header, each card is its record number (4 bytes), where each of
// its elements ends (2 bytes each, in cache order, counted from the first
// element's start), then the elements' bytes.
constexpr qsizetype kCardHead = 4 + 2 * elementCount();
constexpr qsizetype kFileHead = 8 + 4 + 4 + 2 * 40 + 4;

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

// The whole file, read with one status call; nullopt when it cannot be read.
std::optional<QByteArray> readWhole(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> out;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (n <= 0)
                break;
            got += n;
        }
        if (got == data.size())
            out = std::move(data);
    }
    ::close(fd);
    return out;
}

// Visits the cached cards; false (and nothing visited) when the file cannot serve.
bool visitCached(const QString& file, const FileStamp& crd, const FileStamp& spc,
    const std::function<void(int, const SearchedCard&)>& visit)
{
    const std::optional<QByteArray> whole = readWhole(file);
    if (!whole)
        return false;
    const QByteArray& data = *whole;
    if (data.size() < kFileHead + 8)
        return false;
    const char* p = data.constData();
    const char* const end = p + data.size() - 8;
    quint64 sum;
    std::memcpy(&sum, end, 8);
    if (std::memcmp(p, kMagic, 8) != 0 || sum != checksumOf(p, end - p))
        return false;
    quint32 version, layout, count;
    std::memcpy(&version, p + 8, 4);
    std::memcpy(&layout, p + 12, 4);
    QByteArray stamps;
    putStamp(stamps, crd);
    putStamp(stamps, spc);
    if (version != kVersion || layout != layoutKey() || std::memcmp(p + 16, stamps.constData(), 80) != 0)
        return false;
    std::memcpy(&count, p + 96, 4);
    const std::array<quint16, PaddedElements>& widths = elementWidths();

    // Checked whole before the first visit, so a damaged file never yields half a folder.
    const char* q = p + kFileHead;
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
    if (q != end)
        return false;

    SearchedCard card;
    q = p + kFileHead;
    for (quint32 i = 0; i < count; ++i) {
        quint32 record;
        std::memcpy(&record, q, 4);
        quint16 bytes;
        std::memcpy(&bytes, q + 4 + 2 * (elementCount() - 1), 2);
        card.point(q + kCardHead, q + 4);
        q += kCardHead + bytes;
        visit(int(record), card);
    }
    return true;
}

} // namespace

quint64 searchcache_detail::checksum(const char* data, qsizetype size)
{
    return checksumOf(data, size);
}

QString SearchCache::directory()
{
    if (overridden())
        return *overridden();
    if (qEnvironmentVariableIsSet("VELMORA_SEARCH_CACHE"))
        return qEnvironmentVariable("VELMORA_SEARCH_CACHE");
    // Asked once per folder searched; the user's cache location stays put.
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

void SearchCache::forEachCard(
    const CardFolder& folder, const std::function<void(int record, const SearchedCard& card)>& visit)
{
    const QString dir = directory();
    std::optional<std::pair<CardFileStamp, CardFileStamp>> files;
    if (!dir.isEmpty()) {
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
    const QString file = cacheFileOf(dir, folder);
    if (visitCached(file, *crd, *spc, visit))
        return;

    // Read the folder as usual and keep what the searches read.
    QByteArray out;
    out.append(kMagic, 8);
    out.append(reinterpret_cast<const char*>(&kVersion), 4);
    const quint32 layout = layoutKey();
    out.append(reinterpret_cast<const char*>(&layout), 4);
    putStamp(out, *crd);
    putStamp(out, *spc);
    const qsizetype countAt = out.size();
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
    std::memcpy(out.data() + countAt, &count, 4);
    const quint64 sum = checksumOf(out.constData(), out.size());
    out.append(reinterpret_cast<const char*>(&sum), 8);

    // Written only when the folder stood still while it was read and has not
    // just been written (a later write could then keep the same times).
    if (!settledSince(crd->mtimeNs) || !settledSince(spc->mtimeNs) || stampOf(files->first.path) != crd
        || stampOf(files->second.path) != spc)
        return;
    if (!QDir().mkpath(dir))
        return;
    QSaveFile save(file);
    if (save.open(QIODevice::WriteOnly) && save.write(out) == out.size())
        save.commit(); // a cache that cannot be written is only a slower next search
}

} // namespace velmora
