#include "search/cachefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

// Inlined: one function of the library, and no library to load at the start.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace velmora {

QByteArray cacheKeyOf(const QString& path)
{
    const QByteArray key = QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath()));
    return QCryptographicHash::hash(key, QCryptographicHash::Sha1);
}

QString cacheFileOf(const QString& directory, QLatin1StringView kind, const QString& path)
{
    return directory + u'/' + kind + u'-' + QString::fromLatin1(cacheKeyOf(path).toHex())
        + QStringLiteral(".cache");
}

quint64 cacheChecksum(const char* data, qsizetype size)
{
    return XXH3_64bits(data, size_t(size));
}

} // namespace velmora
