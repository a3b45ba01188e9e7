#pragma once
// What backup, restore and import copy, and from where to where. The copying
// itself is maintenance/filecopy.h; the commands with their questions are in
// ui/backupcommands.h.

#include "maintenance/filecopy.h"

#include <QString>
#include <QStringList>

namespace velmora {

// The sources as one text: each path followed by a NUL character, the list
// ended by one more NUL; the empty text for no paths.
QString joinPathList(const QStringList& paths);
// The paths of such a text, in order.
QStringList splitPathList(const QString& list);

// A backup: the Cards directory as "Cards" (its own name) inside `destination`.
// Throws FileError with backupInsideCardsText() when the destination is the
// Cards directory or lies below it, since the copy would go on copying itself.
CopyPlan backupPlan(const QString& cardsDir, const QString& destination);
QString backupInsideCardsText();

// A restore's sources: every immediate sub-folder of `folder` (links to
// folders included, to be copied as links), full paths, sorted like every
// folder list. Throws FileError when the folder cannot be read.
QStringList restoreSources(const QString& folder);

// An import's sources: every file matching "*.crd" or "*.spc" (any case,
// hidden ones too) in the sub-folder "cards" (any case) of `folder`. None when
// there is no such folder.
QStringList importSources(const QString& folder);

} // namespace velmora
