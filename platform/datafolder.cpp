#include "platform/datafolder.h"

#include "platform/durablefile.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "search/zipcodes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace velmora {

namespace {

const QString kZipCod = QStringLiteral("Zip.Cod");

bool writePrivate(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()
        || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || !commitDurably(f)) {
        *error = QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

bool hasFile(const QString& dir, const QString& name)
{
    return QFileInfo(findCaseInsensitive(dir, name)).isFile();
}

} // namespace

QString userDataFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // Relative values are to be ignored, as the base directory rules say.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = withSlash(QDir::homePath()) + QStringLiteral(".local/share");
    return withSlash(QDir::cleanPath(base)) + QStringLiteral("velmora") + Sep;
}

DataFolders locateDataFolders(const QString& programDir)
{
    DataFolders f;
    f.shipped = f.data = withSlash(programDir);
    // Shipped files beside the program make it a private installation,
    // whoever may write there.
    if (hasFile(f.shipped, kZipCod))
        return f;
    const QString share = withSlash(QDir::cleanPath(f.shipped + QStringLiteral("../share/velmora")));
    if (QFileInfo(programDir).fileName() != u"bin" || !hasFile(share, kZipCod))
        return f;
    f.shipped = share;
    f.data = userDataFolder();
    f.system = true;
    return f;
}

DataFolders namedDataFolders(const QString& programDir, const QString& dataDir)
{
    DataFolders f;
    if (!programDir.isEmpty())
        f = locateDataFolders(programDir);
    f.data = withSlash(dataDir);
    if (f.shipped.isEmpty())
        f.shipped = f.data;
    f.system = false;
    return f;
}

bool prepareDataFolder(const DataFolders& folders, QString* error)
{
    if (!folders.system)
        return true;
    const QString dir = stripSlash(folders.data);
    if (!QFileInfo(dir).isDir()) {
        if (!QDir().mkpath(dir)) {
            *error = QStringLiteral("无法建立数据文件夹 %1：%2")
                         .arg(QDir::toNativeSeparators(dir), errorDescription(errno ? errno : EACCES));
            return false;
        }
        ::chmod(QFile::encodeName(dir).constData(), 0700);
    }
    // The card folder and the photos a private installation gets from setup.
    for (const QString& name : { QStringLiteral("Cards"), QStringLiteral("Photos") }) {
        const QString sub = findCaseInsensitive(folders.data, name);
        if (QFileInfo(sub).isDir())
            continue;
        if (!QDir().mkdir(sub)) {
            *error = QStringLiteral("无法建立文件夹 %1：%2")
                         .arg(QDir::toNativeSeparators(sub), errorDescription(errno ? errno : EACCES));
            return false;
        }
        ::chmod(QFile::encodeName(sub).constData(), 0700);
    }
    // The user's Zip.Cod: the shipped one with the places the user added,
    // made again when the shipped one changes (a new version of the package).
    QFile shipped(findCaseInsensitive(folders.shipped, kZipCod));
    if (!shipped.open(QIODevice::ReadOnly))
        return true; // nothing shipped: the directory starts empty, as in a private installation
    const QFileInfo shippedInfo(shipped.fileName());
    const QByteArray stamp = QByteArray::number(shippedInfo.size()) + ' '
        + QByteArray::number(shippedInfo.lastModified().toMSecsSinceEpoch()) + '\n';
    const QString stampPath = folders.data + QStringLiteral(".zipcod-shipped");
    const QString own = findCaseInsensitive(folders.data, kZipCod);
    QFile stampFile(stampPath);
    if (QFileInfo(own).isFile() && stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp)
        return true;
    stampFile.close();
    QByteArray users;
    QFile ownFile(own);
    if (ownFile.open(QIODevice::ReadOnly))
        users = ownFile.readAll();
    ownFile.close();
    const QByteArray bytes = withAddedPlaces(shipped.readAll(), users);
    if (bytes != users && !writePrivate(own, bytes, error))
        return false;
    // Without the stamp the work is done again at the next start, no harm.
    QString ignored;
    writePrivate(stampPath, stamp, &ignored);
    return true;
}

} // namespace velmora
