#pragma once
// The INI file's name lists into a list box, as the settings pages of a
// window show them.

#include "setup/inifile.h"

class QListWidget;

namespace velmora {

// Clears the list, adds every section name in file order; gives their number.
int showSectionNames(const IniFile& ini, QListWidget* list);
// Clears the list, adds every key name of the section in file order; gives their number.
int showKeyNames(const IniFile& ini, const QString& section, QListWidget* list);

} // namespace velmora
