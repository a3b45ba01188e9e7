#include "search/walkcache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <unicode/uversion.h>

namespace velmora {

namespace {

constexpr char kMagic[8] = { 'V', 'M', 'W', 'A', 'L', 'K', '0', '1' };

// Folder order follows the collation rules of the ICU in use: another ICU
// may sort differently, so its version is part of what a file must match.
QByteArray formatKey()
{
    return QByteArrayLiteral("1/") + QByteArray(U_ICU_VERSION);
}

} // namespace

WalkCache::WalkCache(const QString& cacheDirectory, const QString& start)
{
    if (cacheDirectory.isEmpty())
        return;
    const QByteArray key = QFile::encodeName(QDir::cleanPath(QDir(start).absolutePath()));
    m_file = cacheDirectory + QStringLiteral("/folders-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".cache");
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
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    constexpr qsizetype head = sizeof kMagic + 20;
    if (data.size() < head || std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0)
        return;
    const QByteArrayView payload = QByteArrayView(data).sliced(head);
    if (QCryptographicHash::hash(payload, QCryptographicHash::Sha1)
        != QByteArrayView(data).sliced(sizeof kMagic, 20))
        return;
    QDataStream in(payload.toByteArray());
    in.setVersion(QDataStream::Qt_6_0);
    QByteArray format;
    quint32 count = 0;
    in >> format >> count;
    if (format != formatKey())
        return;
    QHash<QString, Kept> kept;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString dir;
        Kept k;
        in >> dir >> k.stamp.mtimeNs >> k.stamp.ctimeNs >> k.stamp.inode >> k.stamp.device >> k.stamp.links
            >> k.names;
        kept.insert(dir, k);
    }
    if (in.status() == QDataStream::Ok && in.atEnd())
        m_kept = std::move(kept);
}

void WalkCache::save()
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        quint32 count = 0;
        for (const Kept& k : std::as_const(m_kept))
            count += k.used ? 1 : 0;
        out << formatKey() << count;
        for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
            if (it->used)
                out << it.key() << it->stamp.mtimeNs << it->stamp.ctimeNs << it->stamp.inode
                    << it->stamp.device << it->stamp.links << it->names;
    }
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return;
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(kMagic, sizeof kMagic);
    file.write(QCryptographicHash::hash(payload, QCryptographicHash::Sha1));
    file.write(payload);
    file.commit(); // a listing that cannot be kept is only a slower next walk
}

} // namespace velmora
