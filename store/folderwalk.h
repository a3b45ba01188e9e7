#pragma once
// Listing and walking the card folders below a folder.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/stat.h>

namespace velmora {

struct SubFolder
{
    QString name; // display name
    QString path; // ending in the separator
    bool hasSubfolders; // whether a tree node gets a placeholder child
};
// The sub-folders of a folder, sorted, links and "."-names left out. Throws on failure.
QList<SubFolder> loadSubfolders(const QString& folder);

// Every folder below start (start itself excluded): a folder's children together,
// then the walk of each child in turn. `onFolder` runs once per directory visited
// (the window lets its pending events run there). Unreadable directories are
// skipped; `problems` gets a line for each, and for each name that is not UTF-8.
QStringList walkCardFolders(
    const QString& start, const std::function<void()>& onFolder = {}, QStringList* problems = nullptr);

// Shared by the store's folder operations and its conversion of the older layout.
// True when dir certainly has no sub-directory, told from its link count alone.
bool surelyLeaf(const QByteArray& dir, const struct stat* known);
bool isUtf8(const QByteArray& bytes);
// The entry of dir whose name matches `name` without regard to case, or empty.
QString existingName(const QString& dir, const QString& name);

} // namespace velmora
