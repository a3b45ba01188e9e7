#pragma once
// The cards' UIDs in a backup. The store keeps them outside Cards/, keyed by
// each card folder's path (store/carduids.h), so a copy of Cards/ alone would
// give every card a new UID on another machine, and a sync afterwards would
// put every card on the server a second time. A backup carries them in
// "UIDs" beside its "Cards": one private file per card folder, named by a
// hash of the folder's path within the backup and listed in the manifest. A
// restore gives each card folder whose files it copied the UIDs the backup
// carries for it; from a backup without them the cards get new UIDs, as
// before. The sync's accounts and state are never carried.
//
//     BackupUids uids(store.cardsPath(), backupFolder, backupFolder + "Cards/");
//     uids.attach(callbacks);              // before the copy
//     CopyResult r = copyFiles(plan, callbacks);
//     uids.write(&manifest);               // a backup; throws FileError
//     uids.restore();                      // a restore; throws FileError

#include "maintenance/filecopy.h"

#include <QSet>
#include <QString>

namespace velmora {

class ManifestWriter;

QString backupUidsName(); // "UIDs"

class BackupUids final
{
public:
    // The store's Cards directory, the backup folder and its Cards folder
    // (each ending in the separator), whichever way the copy goes.
    BackupUids(const QString& cardsDir, const QString& backupFolder, const QString& backupCards);
    // Notes the card folders whose files the copy wrote, or left as they were (否).
    void attach(CopyCallbacks& callbacks);
    // A backup: the UIDs of each card folder it wrote, into the backup, and
    // listed in `manifest` when there is one (those of a folder left as it
    // was stay, and are listed too).
    void write(ManifestWriter* manifest) const;
    // A restore: each card folder it wrote gets the UIDs the backup carries for it.
    void restore() const;

private:
    QString fileFor(const QString& name) const;

    QString m_cards, m_backup, m_backupCards;
    QSet<QString> m_written, m_declined; // folders within Cards, "" for its root
};

} // namespace velmora
