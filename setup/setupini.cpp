/*
 * Reads setup.ini into SetupInfo and numbered lists, and resolves its entries to paths below a
 * base folder. isSettingsName decides whether the settings store is asked for an earlier
 * installation, and entryPath is the check an entry must pass before its path is used.
 */
#include "setup/setupini.h"

#include "platform/paths.h"
#include "prefs/settingkeys.h"
#include "prefs/settings.h"

#include <QDir>

namespace velmora {

QString setupIniPath(const QString& installerDir)
{
    return findCaseInsensitive(withSlash(installerDir), QStringLiteral("setup.ini"));
}

bool isSettingsName(const QString& app)
{
    // The name becomes a file name of the settings store.
    return !app.isEmpty() && !app.contains(u'/') && !app.contains(u'\\') && !app.startsWith(u'.');
}

SetupInfo readSetupIni(const QString& installerDir)
{
    SetupInfo info;
    IniFile ini(setupIniPath(installerDir), QStringLiteral("Ini"));
    info.app = ini.value(QStringLiteral("App"));
    info.caption = ini.value(QStringLiteral("Caption"));
    info.name = ini.value(QStringLiteral("Name"));
    if (isSettingsName(info.app))
        info.previousPath = prefs::read(Settings(info.app), prefs::ProgramPath);
    return info;
}

QStringList numberedList(const IniFile& ini, const QString& section, const QString& prefix)
{
    IniFile in(ini.file(), section);
    QStringList values;
    for (int n = 1;; ++n) {
        const QString v = in.value(prefix + QString::number(n));
        if (v.isEmpty())
            break;
        values.append(v);
    }
    return values;
}

bool entryPath(const QString& base, const QString& entry, QString* path)
{
    QString e = entry;
    e.replace(u'\\', u'/');
    // The colon test refuses "C:\x" and "C:x" on every platform; isAbsolutePath alone would let
    // them through on Linux.
    if (e.isEmpty() || e.startsWith(u'/') || QDir::isAbsolutePath(e) || (e.size() >= 2 && e[1] == u':'))
        return false;
    const QStringList parts = e.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString& p : parts)
        if (p == u"..")
            return false;
    QString out = withSlash(base);
    for (const QString& p : parts)
        if (p != u".")
            out += p + Sep;
    // Removes the last separator: base "/kit/" with "Cards\a" gives "/kit/Cards/a".
    out.chop(1);
    // An entry of nothing but "." steps added no name, so the chop cut into the base itself. It is
    // refused, as it would mean the whole folder.
    if (out.size() < withSlash(base).size())
        return false;
    *path = QDir::toNativeSeparators(out);
    return true;
}

} // namespace velmora
