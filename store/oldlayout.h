#pragma once
// Card folders of an older program version, brought to today's layout.

#include <QString>
#include <QStringList>

namespace velmora {

// The start's conversion step. Folder names (and old card file names) held in
// code page 936 become their UTF-8 form; the older layout's NAME.crd / NAME.spc
// pairs in the Cards directory become folders, a NAME.crd without its slot map
// getting one built from the records that hold a name. Each step leaves the old
// or the new state; a run that was cut short is finished by the next one. A
// pair that cannot be converted (a hidden name, a file that is not plain) is
// named in a notice and the others are still converted; a name a folder holds
// already gets the first free "NAME (n)". Gives the notices for the user.
QStringList convertOldCardFiles(const QString& cardsDir);

} // namespace velmora
