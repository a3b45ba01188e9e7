#pragma once
// What backup, restore and import copy, and from where to where. The copying
// itself is maintenance/filecopy.h; the commands with their questions are in
// ui/backupcommands.h and the command line's cli/cmd_backup.cpp.
//
// A backup folder holds "Cards" (the card folders, the root folder's own
// pair included), "Photos" when the store has one, and a manifest
// (backupmanifest.h). A restore copies both back, after the store's own
// Cards and Photos were copied into a safety snapshot whenever anything
// would be replaced, so no card a backup lacks is ever lost.

#include "maintenance/filecopy.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velmora {

class CardStore;

// The sources as one text: each path followed by a NUL character, the list
// ended by one more NUL; the empty text for no paths.
QString joinPathList(const QStringList& paths);
// The paths of such a text, in order.
QStringList splitPathList(const QString& list);

// A backup: the Cards directory as "Cards" (its own name) inside `destination`,
// and the Photos directory beside it as "Photos" when there is one. Throws
// FileError with backupInsideCardsText() when the destination is the Cards
// directory or lies below it, since the copy would go on copying itself, and
// with backupOntoStoreText() when the destination is the folder holding the
// Cards directory: the backup would be the live files themselves.
CopyPlan backupPlan(const QString& cardsDir, const QString& destination, const QString& photosDir = {});
QString backupInsideCardsText();
QString backupOntoStoreText();

// The folder that holds the Cards directory (and Photos, and the safety snapshots).
QString dataFolder(const CardStore& store);

// A restore's sources: every immediate sub-folder of `folder` (links to
// folders included, to be copied as links), full paths, sorted like every
// folder list, then the root folder's own card.Crd and card.Spc. Throws
// FileError when the folder cannot be read.
QStringList restoreSources(const QString& folder);

struct RestoreSource
{
    QString cards; // the backup's Cards folder, ending in the separator
    QString photos; // its Photos folder; empty when the backup has none
    QString backup; // the folder holding both (and the manifest)
};
// Finds what a chosen folder holds: a backup's "Cards" folder, or the folder
// that holds one. Throws FileError with notABackupText() for anything else (a
// card folder, an empty folder, a folder inside the store's Cards directory).
RestoreSource findRestoreSource(const QString& folder, const QString& cardsDir);
QString notABackupText();

// The restore's copy into the store: the backup's card folders and the root
// folder's pair into `cardsDir`, its photos into `photosDir`. Card folders
// whose record file or slot map is missing in the backup are left out and
// named in `halfPairs`.
CopyPlan restorePlan(
    const RestoreSource& source, const QString& cardsDir, const QString& photosDir, QStringList* halfPairs);
// The line that names the card folders a restore left out.
QString halfPairsText(const QStringList& halfPairs);

// Copies the store's Cards and Photos into
// dataFolder/restore-safety/YYYY-MM-DD_HHMMSS/ (private) and gives that
// folder. Throws FileError when the copy fails: then nothing may be replaced.
QString makeSafetySnapshot(const CardStore& store, const QDateTime& now = QDateTime::currentDateTime());
// "恢复前的名片已保存在：…"
QString safetySnapshotText(const QString& snapshot);

// How many cards of the store's card folder `target` (ending in the
// separator) the backup's folder `source` lacks: cards in use in the first
// that no record in use in the second holds byte for byte.
int cardsLacking(const QString& target, const QString& source);

// An import's sources: every file matching "*.crd" or "*.spc" (any case,
// hidden ones too) in the sub-folder "cards" (any case) of `folder`. None when
// there is no such folder.
QStringList importSources(const QString& folder);
// The same as a plan into the Cards directory, names copied byte for byte.
CopyPlan importPlan(const QString& folder, const QString& cardsDir);

// A dated backup's folder name for `now`: "YYYY-MM-DD_HHMMSS".
QString datedName(const QDateTime& now);
// Removes all but the newest `keep` folders named like datedName() in `dir`;
// gives the ones removed. Throws FileError when one cannot be removed.
QStringList pruneDated(const QString& dir, int keep);

} // namespace velmora
