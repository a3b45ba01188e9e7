#include "search/searchcache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <climits>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace velmora {

namespace {

constexpr Field kSearched[] = {
    Field::Name,    Field::WebName, Field::EName,   Field::PinYin,  Field::Sex,       Field::Birthday,
    Field::Note,    Field::Tele,    Field::ComTele, Field::Fax,     Field::ComFax,    Field::EMail,
    Field::ComEMail, Field::Letter, Field::Address, Field::ComAddress, Field::ComLetter,
};

constexpr char kMagic[8] = {'V', 'M', 'S', 'C', 'A', 'C', 'H', 'E'};
constexpr quint32 kVersion = 1;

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

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    FileStamp s;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

// A file written within the file system's timestamp granularity of "now"
// could be written again without its time moving: such a state is not cached.
bool settled(const FileStamp& s)
{
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    return nowNs - s.mtimeNs > 2000000000LL;
}

// Identifies the layout of the cached fields: a change of the list makes old files stale.
quint32 layoutKey()
{
    quint32 h = 2166136261u;
    for (Field f : kSearched) {
        const FieldInfo& i = fieldInfo(f);
        for (int v : {int(f), i.offset, i.width, i.count}) {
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

// The bytes of a field element that any reader looks at: up to the first NUL,
// trailing space padding dropped (the sex flag is a number, kept whole).
QByteArrayView keptBytes(const CardRecord& card, Field f, int element)
{
    const char* p = card.fieldBytes(f, element);
    const int width = fieldInfo(f).width;
    if (f == Field::Sex)
        return QByteArrayView(p, width);
    const void* nul = std::memchr(p, 0, size_t(width));
    qsizetype end = nul ? static_cast<const char*>(nul) - p : width;
    while (end > 0 && p[end - 1] == ' ')
        --end;
    return QByteArrayView(p, end);
}

// Reads a cache file; nothing when it is missing, damaged or of another state of the folder.
class CacheReader
{
public:
    explicit CacheReader(QByteArray data)
        : m_data(std::move(data))
    {
    }
    bool take(void* into, qsizetype n)
    {
        if (n < 0 || m_at + n > m_data.size())
            return false;
        std::memcpy(into, m_data.constData() + m_at, size_t(n));
        m_at += n;
        return true;
    }
    bool takeStamp(FileStamp& s)
    {
        return take(&s.size, 8) && take(&s.mtimeNs, 8) && take(&s.ctimeNs, 8) && take(&s.inode, 8)
            && take(&s.device, 8);
    }
    const char* here() const { return m_data.constData() + m_at; }
    bool skip(qsizetype n)
    {
        if (n < 0 || m_at + n > m_data.size())
            return false;
        m_at += n;
        return true;
    }
    bool atEnd() const { return m_at == m_data.size(); }

private:
    QByteArray m_data;
    qsizetype m_at = 0;
};

struct CachedCard
{
    int record;
    qsizetype offset; // of its first field in the file's data
};

// Visits the cached cards; false (and nothing visited) when the file cannot serve.
bool visitCached(const QString& file, const FileStamp& crd, const FileStamp& spc,
                 const std::function<void(int, const CardRecord&)>& visit)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    CacheReader r(f.readAll());
    char magic[8];
    quint32 version = 0, layout = 0, count = 0;
    FileStamp c, s;
    if (!r.take(magic, 8) || std::memcmp(magic, kMagic, 8) != 0 || !r.take(&version, 4) || version != kVersion
        || !r.take(&layout, 4) || layout != layoutKey() || !r.takeStamp(c) || !r.takeStamp(s) || !(c == crd)
        || !(s == spc) || !r.take(&count, 4))
        return false;
    // Checked whole before the first visit, so a damaged file never yields half a folder.
    struct Element
    {
        const char* bytes;
        quint16 length;
    };
    QList<int> records;
    QList<Element> elements;
    records.reserve(count);
    int perCard = 0;
    for (Field fld : kSearched)
        perCard += fieldInfo(fld).count;
    elements.reserve(qsizetype(count) * perCard);
    for (quint32 i = 0; i < count; ++i) {
        quint32 record = 0;
        if (!r.take(&record, 4) || record == 0 || record > quint32(INT_MAX))
            return false;
        records.append(int(record));
        for (Field fld : kSearched) {
            const int width = fieldInfo(fld).width;
            for (int e = 0; e < fieldInfo(fld).count; ++e) {
                quint16 len = 0;
                if (!r.take(&len, 2) || len > width)
                    return false;
                const char* at = r.here();
                if (!r.skip(len))
                    return false;
                elements.append({at, len});
            }
        }
    }
    if (!r.atEnd())
        return false;
    CardRecord card;
    qsizetype k = 0;
    for (int record : records) {
        char* bytes = card.bytes().data();
        for (Field fld : kSearched) {
            const FieldInfo& info = fieldInfo(fld);
            for (int e = 0; e < info.count; ++e, ++k) {
                char* p = bytes + info.offset + e * info.width;
                std::memcpy(p, elements[k].bytes, elements[k].length);
                std::memset(p + elements[k].length, 0, size_t(info.width - elements[k].length));
            }
        }
        visit(record, card);
    }
    return true;
}

} // namespace

std::span<const Field> searchedFields() { return kSearched; }

QString SearchCache::directory()
{
    if (overridden())
        return *overridden();
    if (qEnvironmentVariableIsSet("VELMORA_SEARCH_CACHE"))
        return qEnvironmentVariable("VELMORA_SEARCH_CACHE");
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/velmora/search");
}

void SearchCache::setDirectory(const QString& dir) { overridden() = dir; }

void SearchCache::resetDirectory() { overridden().reset(); }

void SearchCache::forEachCard(const CardFolder& folder,
                              const std::function<void(int record, const CardRecord& card)>& visit)
{
    const QString dir = directory();
    const std::optional<FileStamp> crd = dir.isEmpty() ? std::nullopt : stampOf(folder.crdFile());
    const std::optional<FileStamp> spc = crd ? stampOf(folder.spcFile()) : std::nullopt;
    if (!crd || !spc) {
        folder.forEachCard(visit);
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
    folder.forEachCard([&](int record, const CardRecord& card) {
        const quint32 r = quint32(record);
        out.append(reinterpret_cast<const char*>(&r), 4);
        for (Field f : kSearched)
            for (int e = 0; e < fieldInfo(f).count; ++e) {
                const QByteArrayView b = keptBytes(card, f, e);
                const quint16 len = quint16(b.size());
                out.append(reinterpret_cast<const char*>(&len), 2);
                out.append(b.data(), b.size());
            }
        ++count;
        visit(record, card);
    });
    std::memcpy(out.data() + countAt, &count, 4);

    // Written only when the folder stood still while it was read and has not
    // just been written (a later write could then keep the same times).
    if (!settled(*crd) || !settled(*spc) || stampOf(folder.crdFile()) != crd || stampOf(folder.spcFile()) != spc)
        return;
    if (!QDir().mkpath(dir))
        return;
    QSaveFile save(file);
    if (save.open(QIODevice::WriteOnly) && save.write(out) == out.size())
        save.commit(); // a cache that cannot be written is only a slower next search
}

} // namespace velmora
