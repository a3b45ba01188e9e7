#pragma once
// Path helpers. Paths are native ("/" on Linux); a folder path ends in the
// separator. Program file names are matched without regard to case.

#include <QString>
#include <QStringList>

namespace velmora {

inline constexpr QChar Sep = u'/';

// The path with a trailing separator added when it has none.
QString withSlash(const QString& path);
// Leading and trailing spaces removed, then one trailing separator.
QString stripSlash(const QString& path);
// Text before the last separator, or up to and including it with keepSlash;
// empty when there is none.
QString parentPart(const QString& path, bool keepSlash);
// Text after the last separator; the whole path when there is none.
QString lastPart(const QString& path);
// True for an existing directory; false for an empty or all-space path and on any error.
bool isFolder(const QString& path);

// The entry of `dir` (ending in the separator) named `name` without regard to
// case, as dir + the stored name; dir + name when there is none.
QString findCaseInsensitive(const QString& dir, const QString& name);

// A folder's path relative to the Cards directory, "\" between names, no
// trailing "\" (so the Cards directory itself gives the empty text).
QString relationPath(const QString& cardsDir, const QString& folder);
// The folder path (ending in the separator) for a relation path that uses "\"
// or "/" between names. Refuses ".." and similar steps out of the tree.
bool folderFromRelation(const QString& cardsDir, const QString& relation, QString* folder);

// Sorts folder names the way every list of folders in the program shows them.
void sortFolderNames(QStringList& names);

} // namespace velmora
