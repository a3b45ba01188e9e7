#pragma once
// Takes away what setup installed into a folder, by the installer's own
// setup.ini: the listed program files (of a listed folder the files the kit
// has in it, then the folders left empty) and the desktop menu entry with its
// icons when they name the program in that folder. The user's things stay:
// Cards/, Photos/, what [New] lists, a Zip.Cod holding places the kit's one
// lacks, files the user put into a listed folder, and the settings.

#include "setup/installer.h"

#include <QString>
#include <QStringList>

namespace velmora {

struct UninstallReport
{
    QStringList removed; // files, links and folders removed, in order
    QStringList kept; // what was left on purpose, one text each
    QStringList problems; // what could not be removed, one text each

    bool ok() const { return problems.isEmpty() && !removed.isEmpty(); }
};

// True when `target` holds a program setup.ini lists: something to uninstall.
bool hasInstallation(const Installer& installer, const QString& target);

// dataHome: the user's data folder of the menu entry (XDG_DATA_HOME); empty = none looked at.
UninstallReport uninstall(const Installer& installer, const QString& target, const QString& dataHome);

// The message for a folder without an installation.
QString noInstallationText(const Installer& installer, const QString& target);

// What the end of an uninstall tells.
QString uninstallMessage(const UninstallReport& report, const QString& target);

} // namespace velmora
