#include "search/cachefile.h"

#include "platform/errors.h"
#include "platform/privatefiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstdio>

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

QString usableCacheDirectory(const QString& directory)
{
    if (directory.isEmpty())
        return directory;
    QString why;
    if (!makePrivateFolder(directory))
        why = errorDescription(errno);
    else
        why = unsafeFolderReason(directory);
    if (why.isEmpty())
        return directory;
    static QMutex lock;
    static QSet<QString> told;
    const QMutexLocker locked(&lock);
    if (!told.contains(directory)) {
        told.insert(directory);
        const QByteArray line = QStringLiteral("velmora: 不使用搜索缓存文件夹 %1：%2\n")
                                    .arg(QDir::toNativeSeparators(directory), why)
                                    .toUtf8();
        (void)std::fputs(line.constData(), stderr);
    }
    return QString();
}

} // namespace velmora
