#pragma once
// Card folders are plain directories below the Cards directory; a folder's name
// is its directory name and its identity its path (ending in the separator).

#include "store/cardstore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// The line every folder-name prompt carries: the characters a name may not hold.
QString folderNameRule();
// Throws FileError ("文件名、目录名或卷标语法不正确。") for a name that cannot be
// a folder: a character of the rule line, a control character, ".", "..", or a
// leading ".". An empty name is left to the caller.
void checkFolderName(const QString& name);

// Creates parent + name. An empty name, or a folder that exists already, does nothing.
void createFolder(const QString& parent, const QString& name);
// Renames the folder in its parent; gives the new path.
QString renameFolder(const QString& folder, const QString& name);

// Deletes the folder with everything below it, permanently. Links are removed,
// never followed. Returns false and the errno value on failure.
bool deleteFolderTree(const QString& path, int* errorNumber);
// Deletes the folder; true when it is gone afterwards.
bool deleteFolder(const QString& folder, int* errorNumber = nullptr);

// True when `target` is `folder` itself or lies below it.
bool isInsideFolder(const QString& folder, const QString& target);
// Moves the folder with all it holds into target; gives the new path.
QString moveFolder(const QString& folder, const QString& target);

// Moves a card: written and marked in the target before it is freed in the
// source; gives its number in the target.
int moveCard(int record, const QString& source, const QString& target);

struct SubFolder
{
    QString name;         // display name
    QString path;         // ending in the separator
    bool hasSubfolders;   // whether a tree node gets a placeholder child
};
// The sub-folders of a folder, sorted, links and "."-names left out. Throws on failure.
QList<SubFolder> loadSubfolders(const QString& folder);

// Every folder below start (start itself excluded): a folder's children together,
// then the walk of each child in turn. `onFolder` runs once per directory visited
// (the window lets its pending events run there). Unreadable directories are skipped.
QStringList walkCardFolders(const QString& start, const std::function<void()>& onFolder = {});

// Converts the older layout of NAME.crd / NAME.spc pairs in the Cards directory
// into folders. Stops silently at the first error.
void convertOldCardFiles(const QString& cardsDir);

} // namespace velmora
