/*
 * Works out which folder holds the shipped files and which the user's data, and creates the latter
 * where needed. The presence of Zip.Cod decides the kind of installation. The `system` flag set
 * here later tells prepareDataFolder() whether it has anything to create.
 */
#include "platform/datafolder.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace velmora {

namespace {

const QString kZipCod = QStringLiteral("Zip.Cod");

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

// Falls back to one folder for both when neither place has a Zip.Cod.
DataFolders locateDataFolders(const QString& programDir)
{
    DataFolders f;
    f.shipped = f.data = withSlash(programDir);
    // Shipped files beside the program make it a private installation,
    // whoever may write there.
    if (hasFile(f.shipped, kZipCod))
        return f;
    // For a program in /usr/bin this gives /usr/share/velmora/.
    const QString share = withSlash(QDir::cleanPath(f.shipped + QStringLiteral("../share/velmora")));
    // QFileInfo gives an empty file name for a path ending in a slash, so programDir must come
    // without one to match "bin".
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
    // Without a program folder, the named folder serves for the shipped files too.
    if (f.shipped.isEmpty())
        f.shipped = f.data;
    // Keeps prepareDataFolder() from creating anything in a folder the user named.
    f.system = false;
    return f;
}

bool prepareDataFolder(const DataFolders& folders, QString* error)
{
    if (!folders.system)
        return true;
    const QString dir = stripSlash(folders.data);
    if (!QFileInfo(dir).isDir()) {
        // Makes missing parents as well, but only the last folder gets mode 0700 below.
        if (!QDir().mkpath(dir)) {
            *error = QStringLiteral("无法建立数据文件夹 %1：%2")
                         .arg(QDir::toNativeSeparators(dir), errorDescription(errno ? errno : EACCES));
            return false;
        }
        ::chmod(QFile::encodeName(dir).constData(), 0700);
    }
    // The card folder and the photos a private installation gets from setup.
    for (const QString& name : { QStringLiteral("Cards"), QStringLiteral("Photos") }) {
        // Ignoring case lets an existing "cards" serve as Cards. A folder already there keeps its
        // mode; a plain file of that name makes mkdir fail and is reported.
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
    return true;
}

} // namespace velmora
