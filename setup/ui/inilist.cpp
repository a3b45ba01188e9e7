/*
 * Puts the section or key names of an INI file into a list widget, replacing the old rows, and
 * returns the number of rows.
 */
#include "setup/ui/inilist.h"

#include <QListWidget>

namespace velmora {

namespace {
int fill(QListWidget* list, const QStringList& names)
{
    list->clear();
    list->addItems(names);
    return list->count();
}
} // namespace

int showSectionNames(const IniFile& ini, QListWidget* list)
{
    return fill(list, ini.sectionNames());
}

int showKeyNames(const IniFile& ini, const QString& section, QListWidget* list)
{
    return fill(list, ini.keyNames(section));
}

} // namespace velmora
