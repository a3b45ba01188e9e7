#include "prefs/settings.h"

#include "platform/durablefile.h"
#include "platform/errors.h"
#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// The one spelling used for writing: "Setting" and "AddTab" give "setting/addtab".
QString keyPath(const QString& section, const QString& key)
{
    return section.toLower() + u'/' + key.toLower();
}

// Every stored spelling of section and key: a file written by hand or by an
// older version holds "[Setting] AddTab=1", while this program writes lower case.
QStringList storedPaths(QSettings& s, const QString& section, const QString& key)
{
    QStringList out;
    for (const QString& group : s.childGroups()) {
        if (group.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // childKeys lists the keys of the open group only. The matching endGroup is needed, or the
        // next group would be opened beneath this one.
        s.beginGroup(group);
        for (const QString& k : s.childKeys())
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                out.append(group + u'/' + k);
        s.endGroup();
    }
    return out;
}

// Where the settings store keeps the application's values: its per-user
// INI file, named without opening it.
QString settingsFile(const QString& application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/velmora/") + application.toLower() + QStringLiteral(".ini");
}

std::unique_ptr<QSettings> open(const QString& application)
{
    // Only a regular file is read: the store reads its file as it opens it,
    // and a FIFO there would block the start for good. Anything else reads as
    // no values and takes no write.
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(settingsFile(application)).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return std::make_unique<QSettings>(
            QStringLiteral("/proc/velmora-no-settings/x.ini"), QSettings::IniFormat);
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"), application.toLower());
}

// The settings file is created private (its folder 0700, itself 0600) before
// the store writes it, since the store keeps the mode of the file it
// replaces; one left readable by others loses that access.
void prepareFile(const QString& fileName)
{
    if (!makePrivateFolder(QFileInfo(fileName).absolutePath()))
        return;
    const QByteArray file = QFile::encodeName(fileName);
    const int fd
        = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateFileMode);
    if (fd >= 0)
        ::close(fd);
    else
        makeFilePrivate(fileName);
}

struct Default
{
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
};

// Section and key must be in lower case here, because defaultValue lowers only the names it is
// asked for.
constexpr Default kDefaults[] = {
    { u"setting", u"addtab", u"7" },
    { u"setting", u"viewtab", u"6" },
    { u"setting", u"startuppw", u"" },
    { u"options", u"showtipsatstartup", u"1" },
    { u"options", u"curtip", u"1" },
};

bool stored(QSettings& s)
{
    s.sync();
    // QSettings replaces the file by a rename: the folder is synced for it to last.
    return s.status() == QSettings::NoError && syncFolder(QFileInfo(s.fileName()).absolutePath()) == 0;
}

} // namespace

Settings::Settings(const QString& application)
    : m_application(application)
{
}

QString Settings::defaultValue(const QString& section, const QString& key)
{
    const QString s = section.toLower(), k = key.toLower();
    for (const Default& d : kDefaults)
        if (s == QStringView(d.section) && k == QStringView(d.key))
            return QString::fromUtf16(d.value);
    return QString();
}

QString Settings::value(const QString& section, const QString& key, const QString& fallback) const
{
    auto s = open(m_application);
    const QStringList paths = storedPaths(*s, section, key);
    if (!paths.isEmpty()) {
        // What this program wrote last wins over an older spelling.
        const QString own = keyPath(section, key);
        return s->value(paths.contains(own) ? own : paths.first()).toString();
    }
    // Null means the table has no entry, as for "path"; only then does the caller's fallback
    // count.
    const QString d = defaultValue(section, key);
    return d.isNull() ? fallback : d;
}

bool Settings::setValue(const QString& section, const QString& key, const QString& value)
{
    auto s = open(m_application);
    const QStringList paths = storedPaths(*s, section, key);
    const QString own = keyPath(section, key);
    // The start stores the program's folder every time; an unchanged value
    // leaves the file, its lock and its temporary copy alone.
    if (paths == QStringList { own } && s->value(own).toString() == value)
        return true;
    prepareFile(s->fileName());
    QList<QVariant> before;
    for (const QString& p : paths) {
        before << s->value(p);
        s->remove(p);
    }
    s->setValue(own, value);
    if (stored(*s))
        return true;
    // What this process reads again is what the file holds.
    s->remove(own);
    for (qsizetype i = 0; i < paths.size(); ++i)
        s->setValue(paths[i], before[i]);
    return false;
}

bool Settings::remove(const QString& section, const QString& key)
{
    auto s = open(m_application);
    const QStringList paths = storedPaths(*s, section, key);
    if (paths.isEmpty())
        return true;
    prepareFile(s->fileName());
    QList<QVariant> before;
    for (const QString& p : paths) {
        before << s->value(p);
        s->remove(p);
    }
    if (stored(*s))
        return true;
    for (qsizetype i = 0; i < paths.size(); ++i)
        s->setValue(paths[i], before[i]);
    return false;
}

QString Settings::writeFailure() const
{
    const QString file = fileName();
    struct stat st
    {
    };
    QString why = QStringLiteral("拒绝访问。");
    if (::stat(QFile::encodeName(file).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        why = QStringLiteral("它不是普通文件。");
    else if (::access(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), W_OK) != 0
        && errno != EACCES)
        why = errorDescription(errno);
    return QStringLiteral("设置没有保存：无法写入设置文件“%1”，%2").arg(QDir::toNativeSeparators(file), why);
}

int Settings::intValue(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    // No fallback is passed on, so an absent AddTab gives the table's 7. Text such as "abc" or a
    // number too large for int gives `fallback`; " 3 " gives 3.
    const int v = value(section, key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString Settings::fileName() const
{
    return settingsFile(m_application);
}

} // namespace velmora
