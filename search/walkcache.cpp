#include "search/walkcache.h"

#include "platform/privatefiles.h"
#include "search/cachefile.h"
#include "search/searchcache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uversion.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr char kMagic[8] = { 'V', 'M', 'W', 'A', 'L', 'K', '0', '2' };

// Folder order follows the collation rules of the ICU in use: another ICU
// may sort differently, so its version is part of what a file must match.
QString formatKey()
{
    return QStringLiteral("1/") + QString::fromLatin1(U_ICU_VERSION);
}

// The file after its magic: a checksum (XXH3) of the rest, then the format
// key, the count of directories and per directory its path, stamp and
// sub-folder names. Numbers in the machine's order, texts as a count of
// UTF-16 units and the units: the file never leaves this machine.
void putNumber(QByteArray& out, quint64 v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void putText(QByteArray& out, const QString& text)
{
    putNumber(out, quint64(text.size()));
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
}

// Reads what putNumber and putText wrote; any read past the end fails the
// whole file.
class Reader
{
public:
    explicit Reader(QByteArrayView data)
        : m_p(data.data())
        , m_end(data.data() + data.size())
    {
    }
    bool number(quint64& v)
    {
        if (m_end - m_p < qsizetype(sizeof v))
            return false;
        std::memcpy(&v, m_p, sizeof v);
        m_p += sizeof v;
        return true;
    }
    bool text(QString& out)
    {
        quint64 units = 0;
        if (!number(units) || units > quint64(m_end - m_p) / sizeof(char16_t))
            return false;
        out.resize(qsizetype(units));
        std::memcpy(out.data(), m_p, size_t(units) * sizeof(char16_t));
        m_p += units * sizeof(char16_t);
        return true;
    }
    bool atEnd() const { return m_p == m_end; }

private:
    const char* m_p;
    const char* m_end;
};

// The whole file, read with one status call; empty when it cannot be read.
QByteArray readWhole(const QString& file)
{
    const int fd
        = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        data.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (n <= 0)
                break;
            got += n;
        }
        if (got != data.size())
            data.clear();
    }
    ::close(fd);
    return data;
}

} // namespace

WalkCache::WalkCache(const QString& cacheDirectory, const QString& start)
{
    const QString dir = usableCacheDirectory(cacheDirectory);
    if (dir.isEmpty())
        return;
    m_file = cacheFileOf(dir, QLatin1StringView("folders"), start);
}

WalkCache::~WalkCache()
{
    if (m_file.isEmpty())
        return;
    // Directories gone from the store are dropped with the next write.
    for (const Kept& k : std::as_const(m_kept))
        if (!k.used)
            m_changed = true;
    if (m_changed)
        save();
}

std::optional<QStringList> WalkCache::recall(const QString& dir, const DirStamp& stamp)
{
    if (m_file.isEmpty())
        return std::nullopt;
    load();
    auto it = m_kept.find(dir);
    if (it == m_kept.end() || !(it->stamp == stamp))
        return std::nullopt;
    it->used = true;
    return it->names;
}

void WalkCache::remember(const QString& dir, const DirStamp& stamp, const QStringList& names)
{
    if (m_file.isEmpty())
        return;
    load();
    m_kept.insert(dir, Kept { stamp, names, true });
    m_changed = true;
}

void WalkCache::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const QByteArray data = readWhole(m_file);
    constexpr qsizetype head = sizeof kMagic + sizeof(quint64);
    if (data.size() < head || std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0)
        return;
    const QByteArrayView payload = QByteArrayView(data).sliced(head);
    quint64 sum = 0;
    std::memcpy(&sum, data.constData() + sizeof kMagic, sizeof sum);
    if (sum != cacheChecksum(payload.data(), payload.size()))
        return;
    Reader in(payload);
    QString format;
    quint64 count = 0;
    if (!in.text(format) || format != formatKey() || !in.number(count))
        return;
    QHash<QString, Kept> kept;
    for (quint64 i = 0; i < count; ++i) {
        QString dir;
        Kept k;
        quint64 mtime = 0, ctime = 0, names = 0;
        if (!in.text(dir) || !in.number(mtime) || !in.number(ctime) || !in.number(k.stamp.inode)
            || !in.number(k.stamp.device) || !in.number(k.stamp.links) || !in.number(names))
            return;
        k.stamp.mtimeNs = qint64(mtime);
        k.stamp.ctimeNs = qint64(ctime);
        // Each name takes a count at least: a larger number is a damaged file.
        if (names > quint64(payload.size()) / sizeof(quint64))
            return;
        k.names.resize(qsizetype(names));
        for (QString& n : k.names)
            if (!in.text(n))
                return;
        kept.insert(dir, k);
    }
    if (in.atEnd())
        m_kept = std::move(kept);
}

void WalkCache::save()
{
    QByteArray payload;
    putText(payload, formatKey());
    quint64 count = 0;
    for (const Kept& k : std::as_const(m_kept))
        count += k.used ? 1 : 0;
    putNumber(payload, count);
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it) {
        if (!it->used)
            continue;
        putText(payload, it.key());
        putNumber(payload, quint64(it->stamp.mtimeNs));
        putNumber(payload, quint64(it->stamp.ctimeNs));
        putNumber(payload, it->stamp.inode);
        putNumber(payload, it->stamp.device);
        putNumber(payload, it->stamp.links);
        putNumber(payload, quint64(it->names.size()));
        for (const QString& n : it->names)
            putText(payload, n);
    }
    PrivateFileWriter file(m_file);
    const quint64 sum = cacheChecksum(payload.data(), payload.size());
    (void)(file.open() && file.write(kMagic, sizeof kMagic)
        && file.write(reinterpret_cast<const char*>(&sum), sizeof sum) && file.write(payload)
        && file.commit()); // a listing that cannot be kept is only a slower next walk
}

QStringList walkCardFoldersRemembered(
    const QString& cards, const std::function<void()>& onFolder, QStringList* problems)
{
    WalkCache memory(SearchCache::directory(), cards);
    return walkCardFolders(cards, onFolder, problems, &memory);
}

} // namespace velmora
