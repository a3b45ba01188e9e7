#pragma once
// The installer's description of what it installs: "setup.ini" beside the
// installer, in code page 936.
//
//   [Ini]        App (settings application of the installed program), Caption, Name
//   [SetUpFiles] File1, File2, ...      files or folders, relative to the installer's folder
//   [New]        NewFlag (relative to the target: missing = a new user), NewFile1, ...
//   [Run]        RunFile                program started afterwards, relative to the target
//   [Desktop]    Program, Name, GenericName, Comment, Categories: the desktop menu
//                entry written for the installed program (optional)

#include "setup/inifile.h"

#include <QString>
#include <QStringList>

namespace velmora {

struct SetupInfo
{
    QString previousPath; // the folder of an earlier installation, from the settings store
    QString caption;
    QString name;
    QString app;
};

// The file "setup.ini" in the installer's folder (ending in the separator),
// its name matched without regard to case.
QString setupIniPath(const QString& installerDir);

// "App", "Caption" and "Name" of section "Ini", and the path stored under
// ("setting", "path") of the "App" application. Anything missing reads as empty.
SetupInfo readSetupIni(const QString& installerDir);

// True for an "App" value the settings store can keep values under: not
// empty, no path separator, not starting with ".".
bool isSettingsName(const QString& app);

// The values of prefix 1, prefix 2, ... of the section, up to the first empty or missing one.
QStringList numberedList(const IniFile& ini, const QString& section, const QString& prefix);

// An entry of setup.ini as a path inside `base` (ending in the separator).
// "\" and "/" both separate names. False for an empty entry, an absolute path
// and any ".." step: such an entry would reach outside the folder.
bool entryPath(const QString& base, const QString& entry, QString* path);

} // namespace velmora
