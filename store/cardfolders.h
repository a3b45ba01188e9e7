#pragma once
// Card folders are plain directories below the Cards directory; a folder's name
// is its directory name and its identity its path (ending in the separator).

#include "store/cardstore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

// A move whose card now stands in the target but could not be freed in the
// source: the card is in both folders.
class MoveIncomplete : public FileError
{
public:
    explicit MoveIncomplete(const QString& reason);
};

struct MoveOptions
{
    // The list text under which the card was listed: the move is refused
    // (CardChanged) when the record no longer holds that card.
    std::optional<QString> listed;
    // A card that already stands whole in the target (left by an earlier move
    // that could not free its source) is not written a second time.
    bool reuseSame = false;
};

// Moves a card: written and marked in the target before it is freed in the
// source; gives its number in the target. Throws CardChanged before anything
// is written, MoveIncomplete when only the source could not be freed.
int moveCard(int record, const QString& source, const QString& target, const MoveOptions& options = {});

// A card of a batch move: its number in the source and the text it was listed under.
struct ListedCard
{
    int record = 0;
    QString listed;
};

struct BatchMove
{
    QList<int> moved; // source numbers of the cards that now stand in the target
    QList<int> numbers; // their numbers in the target, in the same order
    QList<int> changed; // cards no longer as listed: left where they were
};

// Moves many cards of one folder into another (or the same) folder as one
// batch: every record is written into the target and flushed, then their
// slots marked there, then freed in the source with one flush, so a kill or a
// failure leaves each card whole in one folder at least. The cards take the
// target's lowest free numbers in the order given. `progress` hears how many
// of them are written so far; when it answers false nothing is moved and
// WriteCancelled is thrown. Throws FileError when the target could not take
// them (nothing moved), MoveIncomplete when the source could not be freed
// (the cards stand in both folders).
BatchMove moveCards(const QString& source, const QString& target, const QList<ListedCard>& cards,
    const std::function<bool(qsizetype written)>& progress = {});

// Whether something last modified at `mtimeNs` (since the epoch) has stood
// still past the file system's timestamp granularity: written again now, its
// time would move. Only such states are kept in a cache.
bool settledSince(qint64 mtimeNs);

} // namespace velmora
