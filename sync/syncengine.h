#pragma once
// One card folder against one CardDAV address book. Remote changes are read
// first (sync token, else a listing of ETags), applied to the folder through
// the store's checked writes, then local changes go up. The state is saved
// before each step that a cut-off could leave half done, and every step that
// a rerun may repeat recognises its own earlier work, so a sync stopped at any
// moment leaves no duplicate on either side after the next one.

#include "store/cardstore.h"
#include "store/syncstate.h"
#include "sync/davclient.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora::sync {

struct SyncCounts
{
    int up = 0; // cards sent to the server
    int down = 0; // cards added or changed here from the server
    int deleted = 0; // cards deleted here or there
    int conflicts = 0;
};

struct SyncOutcome
{
    SyncCounts counts;
    bool ok = false;
    QString error; // why not, naming the server's answer
    int writes = 0; // PUT and DELETE requests sent
};

struct AddressBook
{
    QString url;
    QString name;
};

// The address books the URL leads to: the collection itself, or those below
// the user's home found through /.well-known/carddav and the principal.
// Empty with `error` set when none was found.
QList<AddressBook> findAddressBooks(DavClient& client, const QUrl& url, QString* error);

// The note of a conflict's server version, ahead of the server's own note.
QString conflictMark(const QDateTime& when);

// Called between steps: what is being done, and how far it is.
using SyncProgress = std::function<void(const QString& step, int done, int total)>;

// Syncs the account's folder; `state` is updated and saved as it goes.
SyncOutcome syncFolder(
    CardStore& store, SyncState& state, const QString& password, const SyncProgress& progress = {});

} // namespace velmora::sync
