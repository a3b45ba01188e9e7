#pragma once
// What the sync keeps per card folder, beside the store and never in Cards/:
// the account (server, user, address book; the password lives elsewhere) and
// which record is which resource on the server at which ETag, with a hash of
// the card as it was then. One private file per folder under
// $XDG_DATA_HOME/velmora/sync/, replaced whole on every save. Part of the
// core (no network), so that the store can carry it when a folder moves.

#include "store/cardrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::sync {

struct Account
{
    QString folder; // the card folder's absolute path, ending in the separator
    QString url; // as the user gave it
    QString addressBook; // the collection found there; empty until the first sync
    QString user;
    QString passwordFile; // empty: the secret service holds the password
    bool allowPlainHttp = false;
    QDateTime lastSync; // invalid: never

    bool operator==(const Account&) const = default;
};

struct Entry
{
    int record = 0;
    QString uid;
    QString path; // the resource's decoded path on the server
    QByteArray etag; // empty: sent but not yet confirmed
    QByteArray hash; // of the card when it last matched the server; empty for none

    bool operator==(const Entry&) const = default;
};

// The server's version of a conflict, to be added as a card.
struct PendingCopy
{
    QByteArray record; // the record's bytes
    bool sexUnknown = false; // it came without a sex, which the record cannot hold

    bool operator==(const PendingCopy&) const = default;
};

struct SyncState
{
    Account account;
    QString syncToken;
    QList<Entry> entries;
    // Server versions of conflicts, to be added as cards: kept here first so
    // that a cut-off sync neither loses nor doubles them.
    QList<PendingCopy> pendingCopies;

    bool operator==(const SyncState&) const = default;
};

// The folder that holds the state files.
QString stateFolder();
// The state file of a card folder.
QString stateFile(const QString& folder);

// The folder's state; nothing when it has no account. Throws FileError when
// the file is there but cannot be read or is not ours.
std::optional<SyncState> loadState(const QString& folder);
// Every account, sorted by folder.
QList<SyncState> loadAllStates();
// The file's bytes for the state: compact JSON.
QByteArray stateBytes(const SyncState& state);
// The bytes the folder's state file holds now; empty when it has none or
// cannot be read.
QByteArray savedStateBytes(const QString& folder);
// Writes the file whole (temporary file, then renamed), 0600 in a 0700 folder.
// With `onDisk`, the bytes the file holds: a state that would write them
// again is not written, and they become what was written. True when written.
bool saveState(const SyncState& state, QByteArray* onDisk = nullptr);
// Forgets the folder's account and state; false when there was none.
bool removeState(const QString& folder);

// The store calls these after a folder operation, as it does for the card UIDs,
// so that an account stays with its folder. Neither throws: the folder
// operation is done, and a state that cannot follow stays where it was.
//
// A folder and all below it now stands at `to`.
void syncStatesFolderMoved(const QString& from, const QString& to) noexcept;
// The folders (each with its path ending in the separator) are deleted.
void syncStatesFoldersDropped(const QStringList& folders) noexcept;

QByteArray cardHash(const CardRecord& card);

} // namespace velmora::sync
