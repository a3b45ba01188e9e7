/*
 * Compares the shipped directory's size and modification time with a stamp kept in the data
 * folder, and merges shipped and user records only when they differ or the user's copy is gone.
 * The merged file is written before the stamp, so an interrupted run leaves no new stamp and is
 * repeated.
 */
#include "search/userzipcodes.h"

#include "platform/datafolder.h"
#include "platform/durablefile.h"
#include "search/zipcodes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmora {

namespace {

bool writePrivate(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    // Permissions are set before the commit, so the file never carries its final name with wider
    // rights.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()
        || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || !commitDurably(f)) {
        *error = QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

} // namespace

bool prepareUserZipCodes(const DataFolders& folders, QString* error)
{
    if (!folders.system)
        return true;
    QFile shipped(zipFilePath(folders.shipped));
    if (!shipped.open(QIODevice::ReadOnly))
        return true; // nothing shipped: the directory starts empty, as in a private installation
    const QFileInfo shippedInfo(shipped.fileName());
    // 5120 bytes modified at 1700000000000 ms give "5120 1700000000000" and a line feed.
    const QByteArray stamp = QByteArray::number(shippedInfo.size()) + ' '
        + QByteArray::number(shippedInfo.lastModified().toMSecsSinceEpoch()) + '\n';
    const QString stampPath = folders.data + QStringLiteral(".zipcod-shipped");
    const QString own = zipFilePath(folders.data);
    QFile stampFile(stampPath);
    if (QFileInfo(own).isFile() && stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp)
        return true;
    stampFile.close();
    QByteArray users;
    QFile ownFile(own);
    if (ownFile.open(QIODevice::ReadOnly))
        users = ownFile.readAll();
    ownFile.close();
    // The previous merged copy counts as the user's, so places a new shipped file drops are kept
    // too.
    const QByteArray bytes = withAddedPlaces(shipped.readAll(), users);
    if (bytes != users && !writePrivate(own, bytes, error))
        return false;
    // Without the stamp the work is done again at the next start, no harm.
    QString ignored;
    writePrivate(stampPath, stamp, &ignored);
    return true;
}

} // namespace velmora
