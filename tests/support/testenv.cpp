/*
 * Gives tests surroundings of their own: settings, cache and data paths in temporary folders, a
 * settings file that refuses writes, and throwaway installation folders. Isolation works through
 * environment variables, so it has to run before anything looks up a path. The source and build
 * folders also come from the environment, and a full installation is a copy of the build folder.
 */
#include "tests/support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <unistd.h>

namespace velmora::test {

void isolateSettings()
{
    // Static, so the folder outlives this call and serves every test until the process ends.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("HOME", QFile::encodeName(config.path()));
    // The search cache too: no test reads a cache another test or the user wrote.
    static QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    // And the cards' UIDs, the data folder of a system installation and menu entries.
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // Qt's test mode would use folders of its own instead of those set above.
    QStandardPaths::setTestModeEnabled(false);
}

void clearSettings(const QString& application)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"), application.toLower());
    s.clear();
    s.sync();
}

UnwritableSettings::UnwritableSettings(const QString& application)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"), application.toLower());
    s.sync();
    m_file = s.fileName();
    m_readOnly = ::geteuid() != 0;
    if (m_readOnly) {
        // Permissions need a file to apply to, so an empty one is made if there is none.
        if (!QFile::exists(m_file)) {
            QFile f(m_file);
            (void)f.open(QIODevice::WriteOnly);
        }
        QFile::setPermissions(m_file, QFile::ReadOwner);
    } else {
        // The file has to go before a directory can take its name.
        QFile::remove(m_file);
        QDir().mkpath(m_file);
    }
}

UnwritableSettings::~UnwritableSettings()
{
    if (m_readOnly) {
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        QDir().rmdir(m_file);
    }
}

namespace {
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // A folder is listed before its contents, so it exists by the time its files are copied.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        if (it.fileInfo().isDir())
            QDir().mkpath(to + u'/' + rel);
        else if (!rel.startsWith(QStringLiteral("velmora")) && !rel.startsWith(QStringLiteral("setup")))
            QFile::copy(src, to + u'/' + rel);
    }
}
} // namespace

TempInstall::TempInstall(bool withData)
    : m_dir(std::make_unique<QTemporaryDir>())
{
    if (withData)
        copyTree(binDir(), m_dir->path());
}

QString TempInstall::appPath() const
{
    return m_dir->path() + u'/';
}

QString TempInstall::makeFolder(const QString& relation) const
{
    QString rel = relation;
    // Relations may use backslashes: A\B becomes Cards/A/B/.
    rel.replace(u'\\', u'/');
    const QString p = cardsPath() + rel + u'/';
    QDir().mkpath(p);
    return p;
}

QString sourceDir()
{
    return QString::fromLocal8Bit(qgetenv("VELMORA_SOURCE_DIR"));
}
QString binDir()
{
    return QString::fromLocal8Bit(qgetenv("VELMORA_BIN_DIR"));
}

} // namespace velmora::test
