#include "sync/syncengine.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardentry.h"
#include "store/cardfolder.h"
#include "store/carduids.h"
#include "sync/davxml.h"
#include "vcard/vcardexport.h"
#include "vcard/vcardimport.h"
#include "vcard/vcardreader.h"
#include "vcard/vcardsyntax.h"
#include "vcard/vcardwriter.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <optional>

namespace velmora::sync {

namespace {

// Cards fetched per addressbook-multiget and sent between two saves of the state.
constexpr int FetchBatch = 200;
constexpr int SaveEvery = 200;

struct Stop
{
    QString message;
};

QString collectionPath(const QUrl& url)
{
    return withSlash(url.path(QUrl::FullyDecoded));
}

// A server's vCard as a card of this folder. The UID comes along for the entry.
struct RemoteCard
{
    vcard::ImportedCard card;
    QString uid;
};

std::optional<RemoteCard> readRemote(const QByteArray& vcardText)
{
    const vcard::ReadResult read = vcard::readVcards(vcardText, 1);
    if (read.cards.size() != 1)
        return std::nullopt;
    return RemoteCard { read.cards.first(), read.cards.first().uid };
}

// A name for a new resource: the UID where it is plain, else a fresh one.
QString resourceName(const QString& uid)
{
    for (QChar c : uid)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.')
            return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".vcf");
    return uid + QStringLiteral(".vcf");
}

class Run
{
public:
    Run(CardStore& store, SyncState& state, const QString& password, const SyncProgress& progress)
        : m_store(store)
        , m_state(state)
        , m_folder(state.account.folder)
        , m_client(state.account.user, password, state.account.allowPlainHttp)
        , m_progress(progress)
        , m_onDisk(savedStateBytes(m_folder))
    {
    }

    SyncOutcome run()
    {
        SyncOutcome out;
        try {
            step(QStringLiteral("正在连接服务器"));
            findCollection();
            applyPendingCopies();
            step(QStringLiteral("正在比较服务器上的名片"));
            listRemote();
            scanLocal();
            fetchRemote();
            step(QStringLiteral("正在更新本地名片"));
            applyRemote();
            upload();
            if (!m_keepToken)
                takeTokenOfOwnWrites();
            m_state.account.lastSync = QDateTime::currentDateTimeUtc();
            if (!m_keepToken)
                m_state.syncToken = m_newToken;
            save();
            out.ok = m_failures.isEmpty();
            out.error = m_failures.join(QStringLiteral("；"));
        } catch (const Stop& s) {
            out.error = s.message;
            saveQuietly();
        } catch (const FileError& e) {
            out.error = e.description();
            saveQuietly();
        }
        out.counts = m_counts;
        out.writes = m_client.writes();
        return out;
    }

private:
    struct Remote
    {
        QByteArray etag;
        std::optional<RemoteCard> card;
    };

    void step(const QString& what, int done = 0, int total = 0)
    {
        if (m_progress)
            m_progress(what, done, total);
    }

    // The folder's UIDs, read once while no card of the folder is written.
    CardUids& folderUids()
    {
        if (!m_uids)
            m_uids.emplace(m_folder);
        return *m_uids;
    }

    // A step that changed nothing writes nothing: told by the state as last
    // saved (its entries are shared until changed), or by the file's bytes.
    void save()
    {
        if (m_saved && *m_saved == m_state)
            return;
        saveState(m_state, &m_onDisk);
        m_saved = m_state;
    }

    void saveQuietly()
    {
        try {
            save();
        } catch (const FileError&) {
            // The failure that stopped the sync is the one the user hears of.
        }
    }

    [[noreturn]] void fail(const QString& what, const DavResponse& r)
    {
        if (r.status == 0)
            throw Stop { QStringLiteral("%1：%2").arg(what, answerText(r)) };
        if (r.status == 207)
            throw Stop { QStringLiteral("%1：服务器回答 207，但不是一份完整的 XML").arg(what) };
        throw Stop { QStringLiteral("%1：服务器回答 %2").arg(what, answerText(r)) };
    }

    void findCollection()
    {
        if (m_state.account.addressBook.isEmpty()) {
            QString error;
            const QList<AddressBook> books = findAddressBooks(m_client, QUrl(m_state.account.url), &error);
            if (books.isEmpty())
                throw Stop { error };
            m_state.account.addressBook = books.first().url;
            save();
        }
        m_collection = QUrl(m_state.account.addressBook);
        m_collectionPath = collectionPath(m_collection);
        m_relation = relationPath(m_store.existingCardsPath(), m_folder);
    }

    // Conflict copies a cut-off sync kept but did not add.
    void applyPendingCopies()
    {
        if (m_state.pendingCopies.isEmpty())
            return;
        CardFolder folder(m_folder);
        addPendingCopies(folder);
        save();
    }

    // Adds the conflict copies not added yet, with what their record cannot
    // hold; the records added.
    QList<std::pair<int, CardRecord>> addPendingCopies(CardFolder& folder)
    {
        QList<std::pair<int, CardRecord>> added;
        QList<std::pair<int, CardRecord>> sexless;
        for (const PendingCopy& pending : std::as_const(m_state.pendingCopies)) {
            CardRecord copy;
            std::memcpy(copy.bytes().data(), pending.record.constData(), RecordSize);
            int record = folder.findSame(copy);
            if (record == 0) {
                record = folder.add(copy);
                added.append({ record, copy });
            }
            // Also on a copy a cut-off sync added before it kept the flag.
            if (pending.sexUnknown)
                sexless.append({ record, copy });
        }
        if (!sexless.isEmpty()) {
            m_uids.reset(); // the adds above moved UIDs in the file
            CardUids uids(m_folder);
            for (const auto& [record, copy] : std::as_const(sexless))
                uids.setSexUnknown(record, copy);
            uids.save();
        }
        m_state.pendingCopies.clear();
        return added;
    }

    bool onOwnServer(const DavResource& res) const
    {
        if (res.origin.isEmpty())
            return true;
        const QUrl origin(res.origin);
        const int port = m_collection.scheme() == u"https" ? 443 : 80;
        return origin.scheme() == m_collection.scheme()
            && origin.host().compare(m_collection.host(), Qt::CaseInsensitive) == 0
            && origin.port(port) == m_collection.port(port);
    }

    // A listed resource is a card of the collection the account was set up
    // for, on its own server; anything else in an answer is the server's
    // fault, and nothing of that answer is used.
    void checkListed(const DavResource& res, const QSet<QString>& seen)
    {
        const QString name = res.path.mid(m_collectionPath.size());
        const bool ours = onOwnServer(res) && res.path.startsWith(m_collectionPath) && !name.isEmpty()
            && !name.contains(u'/') && name != u"." && name != u"..";
        if (!ours)
            throw Stop { QStringLiteral("服务器的回答里有通讯簿 %1 以外的地址 %2，不予接受")
                             .arg(m_collectionPath, res.origin + res.path) };
        if (seen.contains(res.path))
            throw Stop { QStringLiteral("服务器的回答两次列出 %1，不予接受").arg(res.path) };
        if (res.status / 100 == 2 && res.etag.isEmpty())
            throw Stop { QStringLiteral("服务器没有给出 %1 的 ETag，无法同步").arg(res.path) };
    }

    void listRemote()
    {
        bool full = m_state.syncToken.isEmpty();
        if (!full) {
            const DavResponse r = m_client.report(m_collection, 1, syncCollectionBody(m_state.syncToken));
            const Multistatus ms = r.status == 207 ? parseMultistatus(r.body) : Multistatus();
            if (ms.valid) {
                m_newToken = ms.syncToken;
                QSet<QString> seen;
                for (const DavResource& res : ms.resources) {
                    if (withSlash(res.path) == m_collectionPath)
                        continue;
                    checkListed(res, seen);
                    seen.insert(res.path);
                    if (res.status == 404)
                        m_gone.insert(res.path);
                    else if (res.status / 100 == 2)
                        m_listed.insert(res.path, Remote { res.etag, {} });
                }
            } else if (isInvalidTokenAnswer(r.status, r.body) || r.status == 207) {
                full = true;
            } else {
                fail(QStringLiteral("服务器上的变化读不出"), r);
            }
        }
        if (full) {
            m_listed.clear();
            m_gone.clear();
            // The full listing with a token to start from; a server without
            // sync tokens gets asked for its ETags instead.
            DavResponse r = m_client.report(m_collection, 1, syncCollectionBody(QString()));
            Multistatus ms = r.status == 207 ? parseMultistatus(r.body) : Multistatus();
            if (!ms.valid) {
                if (r.status == 401 || r.status == 0 || r.status == 507)
                    fail(QStringLiteral("服务器上的名片列不出"), r);
                r = m_client.propfind(m_collection, 1, etagListingBody());
                ms = r.status == 207 ? parseMultistatus(r.body) : Multistatus();
                if (!ms.valid)
                    fail(QStringLiteral("服务器上的名片列不出"), r);
                ms.syncToken.clear();
            }
            m_newToken = ms.syncToken;
            m_fullListing = true;
            QSet<QString> seen;
            for (const DavResource& res : ms.resources) {
                if (withSlash(res.path) == m_collectionPath || res.collection || res.status / 100 != 2)
                    continue;
                checkListed(res, seen);
                seen.insert(res.path);
                m_listed.insert(res.path, Remote { res.etag, {} });
            }
            for (const Entry& e : std::as_const(m_state.entries))
                if (!e.etag.isEmpty() && !m_listed.contains(e.path))
                    m_gone.insert(e.path);
        }
    }

    // Each card here by its UID, which follows it when an edit stores it
    // under another number; an entry whose UID no card holds was deleted here.
    void scanLocal()
    {
        CardUids& uids = folderUids();
        QHash<QString, int> byUid;
        CardFolder(m_folder).forEachCard([&](int record, const CardRecord& card) {
            m_local.insert(record, cardHash(card));
            byUid.insert(uids.uid(record, card), record);
        });
        QSet<int> known;
        QList<Entry*> lost;
        for (Entry& e : m_state.entries) {
            const int record = byUid.value(e.uid, 0);
            if (record)
                known.insert(record);
            else
                lost << &e;
            e.record = record ? record : -e.record;
        }
        // A card unchanged in its record since the last sync whose UID was
        // lost (its UID file gone, the folder restored) is still that card:
        // it takes the entry's UID back rather than going up as a new card.
        for (Entry* e : std::as_const(lost)) {
            const int record = -e->record;
            e->record = 0;
            if (record <= 0 || known.contains(record) || m_local.value(record) != e->hash
                || e->hash.isEmpty())
                continue;
            const CardRecord card = CardFolder(m_folder).read(record);
            const QString had = uids.find(record, card);
            if (byUid.value(had) == record && uids.setUid(record, card, e->uid)) {
                byUid.remove(had);
                byUid.insert(e->uid, record);
                e->record = record;
                known.insert(record);
            }
        }
        // The UIDs made now are kept before any of them names a resource.
        uids.save();
        for (auto it = byUid.cbegin(); it != byUid.cend(); ++it)
            if (!known.contains(it.value()))
                m_newLocal.insert(it.value(), it.key());
    }

    // Which listed resources need their vCard: those new here and those whose
    // ETag moved. A resource sent by a cut-off sync is ours; its ETag is kept
    // and the card goes up again.
    void fetchRemote()
    {
        QHash<QString, qsizetype> byPath;
        for (qsizetype i = 0; i < m_state.entries.size(); ++i)
            byPath.insert(m_state.entries[i].path, i);
        QStringList wanted;
        for (auto it = m_listed.begin(); it != m_listed.end(); ++it) {
            const auto found = byPath.constFind(it.key());
            if (found == byPath.cend()) {
                wanted << it.key();
                continue;
            }
            Entry& e = m_state.entries[*found];
            if (e.etag.isEmpty()) {
                e.etag = it->etag;
                e.hash.clear();
            } else if (e.etag != it->etag) {
                wanted << it.key();
            }
        }
        QSet<QString> unreadable;
        for (qsizetype i = 0; i < wanted.size(); i += FetchBatch) {
            step(QStringLiteral("正在下载名片"), int(i), int(wanted.size()));
            const QStringList batch = wanted.mid(i, FetchBatch);
            const DavResponse r = m_client.report(m_collection, 1, multigetBody(batch));
            const Multistatus ms = r.status == 207 ? parseMultistatus(r.body) : Multistatus();
            if (!ms.valid)
                fail(QStringLiteral("服务器上的名片取不到"), r);
            QSet<QString> seen;
            for (const DavResource& res : ms.resources) {
                if (res.status / 100 != 2)
                    continue;
                if (seen.contains(res.path) || !batch.contains(res.path) || !onOwnServer(res))
                    throw Stop { QStringLiteral("服务器送来了没有要的 %1，或送了两次，不予接受")
                                     .arg(res.origin + res.path) };
                auto it = m_listed.find(res.path);
                seen.insert(res.path);
                it->card = readRemote(res.addressData);
                if (!res.etag.isEmpty())
                    it->etag = res.etag;
                if (!it->card) {
                    unreadable.insert(res.path);
                    m_failures
                        << QStringLiteral("服务器上的 %1 不是一张可读的 vCard，没有同步").arg(res.path);
                    m_keepToken = true;
                }
            }
        }
        for (const QString& p : wanted)
            if (!m_listed.value(p).card) {
                if (!unreadable.contains(p))
                    m_failures << QStringLiteral("服务器没有送来 %1，没有同步").arg(p);
                m_listed.remove(p);
                m_keepToken = true;
            }
    }

    // The server's version of an entry's card, keeping this folder's photo
    // file name when the picture is the same.
    CardRecord remoteCard(RemoteCard& remote, const CardRecord* local)
    {
        if (local && !remote.card.photo.isEmpty()
            && vcard::cardPhoto(m_store.photosPath(), *local) == remote.card.photo) {
            remote.card.card.setText(Field::Photo, local->text(Field::Photo));
            remote.card.photo.clear();
        }
        return remote.card.card;
    }

    // A card of the folder not yet tied to the server that is this one: it
    // has its UID (a cut-off sync added it here), or, from another program, it
    // holds exactly this card. Taken off the new list.
    int unclaimedSame(const RemoteCard& remote)
    {
        const QByteArray hash = cardHash(remote.card.card);
        for (auto it = m_newLocal.begin(); it != m_newLocal.end(); ++it)
            if ((!remote.uid.isEmpty() && it.value() == remote.uid) || m_local.value(it.key()) == hash) {
                const int record = it.key();
                m_newLocal.erase(it);
                return record;
            }
        return 0;
    }

    // The UID of a card found to be the server's: the server's, where it can have it.
    QString linkedUid(int record, const RemoteCard& remote)
    {
        m_uids.reset();
        CardUids uids(m_folder);
        const CardRecord card = CardFolder(m_folder).read(record);
        QString uid = uids.find(record, card);
        if (!remote.uid.isEmpty() && uid != remote.uid && uids.setUid(record, card, remote.uid))
            uid = remote.uid;
        if (uid.isEmpty())
            uid = uids.uid(record, card);
        uids.save();
        return uid;
    }

    void applyRemote()
    {
        CardFolder folder(m_folder);
        QHash<QString, qsizetype> byPath;
        for (qsizetype i = 0; i < m_state.entries.size(); ++i)
            byPath.insert(m_state.entries[i].path, i);

        struct Add
        {
            vcard::ImportedCard card;
            QString path, uid;
            QByteArray etag;
            qsizetype entry = -1; // the entry whose card comes back, or a new one
        };
        QList<Add> adds;
        struct Change
        {
            qsizetype entry;
            vcard::ImportedCard card;
            QByteArray etag;
            QString listed;
        };
        QList<Change> changes;
        QList<qsizetype> frees;
        QSet<qsizetype> dropped;
        const QDateTime now = QDateTime::currentDateTime();

        for (auto it = m_listed.begin(); it != m_listed.end(); ++it) {
            if (!it->card)
                continue;
            const auto found = byPath.constFind(it.key());
            if (found == byPath.cend()) {
                const CardRecord card = it->card->card.card;
                if (const int same = unclaimedSame(*it->card)) {
                    m_state.entries << Entry { same, linkedUid(same, *it->card), it.key(), it->etag,
                        cardHash(card) };
                } else {
                    adds << Add { it->card->card, it.key(), it->card->uid, it->etag };
                }
                continue;
            }
            Entry& e = m_state.entries[*found];
            if (!m_local.contains(e.record)) {
                // Deleted here, changed there: the server's version comes back.
                const CardRecord card = remoteCard(*it->card, nullptr);
                if (const int same = unclaimedSame(*it->card)) {
                    e.record = same;
                    e.uid = linkedUid(same, *it->card);
                    e.etag = it->etag;
                    e.hash = cardHash(card);
                } else {
                    adds << Add { it->card->card, e.path, e.uid, it->etag, *found };
                }
                continue;
            }
            const CardRecord local = folder.read(e.record);
            const CardRecord remote = remoteCard(*it->card, &local);
            if (m_local.value(e.record) == e.hash) {
                changes << Change { *found, it->card->card, it->etag, cardListText(local) };
            } else if (local == remote) {
                // Both sides hold the same card: an earlier sync was cut off after its write.
                e.etag = it->etag;
                e.hash = cardHash(local);
            } else {
                // Changed on both sides: the local card goes up over the server's
                // version, which stays here as a card of its own.
                CardRecord copy = remote;
                QString note = conflictMark(now);
                if (const QString theirs = remote.text(Field::Note); !theirs.isEmpty())
                    note += QStringLiteral("\r\n") + theirs;
                copy.setText(Field::Note, note);
                m_state.pendingCopies
                    << PendingCopy { QByteArray(copy.bytes().data(), RecordSize), it->card->card.sexUnknown };
                e.etag = it->etag;
                ++m_counts.conflicts;
            }
        }
        for (const QString& path : std::as_const(m_gone)) {
            const auto found = byPath.constFind(path);
            if (found == byPath.cend())
                continue;
            Entry& e = m_state.entries[*found];
            if (!m_local.contains(e.record)) {
                dropped.insert(*found);
            } else if (m_local.value(e.record) == e.hash) {
                frees << *found;
            } else {
                // Deleted there, changed here: the local card goes up again.
                e.etag.clear();
                e.hash.clear();
            }
        }

        // Conflict copies and entries' new ETags are kept before any card is written.
        save();
        if (!adds.isEmpty() || !changes.isEmpty() || !frees.isEmpty() || !m_state.pendingCopies.isEmpty())
            m_uids.reset(); // the writes below move UIDs in the file

        if (!adds.isEmpty()) {
            QList<vcard::ImportedCard> cards;
            for (Add& a : adds) {
                if (a.card.uid.isEmpty())
                    a.card.uid = a.uid; // the card that comes back keeps the UID it had here
                cards << a.card;
            }
            const QList<int> records = vcard::storeCards(m_store, m_folder, cards);
            CardUids uids(m_folder);
            for (qsizetype i = 0; i < adds.size(); ++i) {
                const Add& a = adds[i];
                // The server's UID, unless another card here holds it already.
                const Entry entry { records[i], uids.uid(records[i], a.card.card), a.path, a.etag,
                    cardHash(a.card.card) };
                if (a.entry >= 0)
                    m_state.entries[a.entry] = entry;
                else
                    m_state.entries << entry;
                m_local.insert(records[i], entry.hash);
                ++m_counts.down;
            }
            uids.save();
        }
        QList<std::pair<int, const vcard::ImportedCard*>> changed;
        for (Change& c : changes) {
            Entry& e = m_state.entries[c.entry];
            vcard::storePhoto(m_store.photosPath(), c.card);
            try {
                const int record = folder.add(c.card.card, e.record, c.listed);
                m_local.remove(e.record);
                e.record = record;
                e.etag = c.etag;
                e.hash = cardHash(c.card.card);
                m_local.insert(record, e.hash);
                changed.append({ record, &c.card });
                ++m_counts.down;
            } catch (const CardChanged&) {
                // Edited here while we synced: the next sync sees both changes.
                m_keepToken = true;
            }
        }
        if (!changed.isEmpty()) {
            // What the record cannot hold comes with the server's version, as
            // an import keeps it: the family name and a sex not given.
            CardUids uids(m_folder);
            for (const auto& [record, card] : std::as_const(changed)) {
                uids.setFamilyName(record, card->card, card->family);
                uids.setSexUnknown(record, card->card, card->sexUnknown);
            }
            uids.save();
        }
        for (qsizetype i : std::as_const(frees)) {
            const Entry& e = m_state.entries[i];
            const CardRecord local = folder.read(e.record);
            if (cardHash(local) == e.hash && folder.freeIfSame(e.record, local)) {
                m_local.remove(e.record);
                dropped.insert(i);
                ++m_counts.deleted;
            } else {
                m_keepToken = true;
            }
        }
        removeEntries(dropped);

        for (const auto& [record, copy] : addPendingCopies(folder)) {
            m_local.insert(record, cardHash(copy));
            m_newLocal.insert(record, QString());
        }
        save();
    }

    void removeEntries(const QSet<qsizetype>& dropped)
    {
        if (dropped.isEmpty())
            return;
        QList<Entry> kept;
        for (qsizetype i = 0; i < m_state.entries.size(); ++i)
            if (!dropped.contains(i))
                kept << m_state.entries[i];
        m_state.entries = kept;
    }

    void upload()
    {
        CardFolder folder(m_folder);
        // New cards get their resource address before their first PUT, so a
        // rerun after a cut-off sends the same card to the same place.
        if (!m_newLocal.isEmpty()) {
            QList<int> records = m_newLocal.keys();
            std::sort(records.begin(), records.end());
            CardUids& uids = folderUids();
            for (int record : records) {
                const QString uid = uids.uid(record, folder.read(record));
                m_state.entries << Entry { record, uid, m_collectionPath + resourceName(uid), {}, {} };
            }
            uids.save();
            m_newLocal.clear();
            save();
        }

        QList<qsizetype> puts, deletes;
        for (qsizetype i = 0; i < m_state.entries.size(); ++i) {
            const Entry& e = m_state.entries[i];
            if (!m_local.contains(e.record))
                deletes << i;
            else if (m_local.value(e.record) != e.hash)
                puts << i;
        }
        const int total = int(puts.size() + deletes.size());
        int done = 0;
        const CardUids& uids = folderUids();
        for (qsizetype i : std::as_const(puts)) {
            if (done % 20 == 0)
                step(QStringLiteral("正在上传名片"), done, total);
            if (++done % SaveEvery == 0)
                save();
            Entry& e = m_state.entries[i];
            const CardRecord card = folder.read(e.record);
            const QByteArray text = vcard::writeVcard(card, vcard::Version::V30, m_relation,
                vcard::cardPhoto(m_store.photosPath(), card),
                { e.uid, uids.familyName(e.record, card), uids.sexUnknown(e.record, card) });
            const QUrl url = urlForPath(m_collection, e.path);
            DavResponse r = m_client.put(url, text, e.etag);
            if (r.status == 412 && e.etag.isEmpty()) {
                // There already: sent by a sync that was cut off before it kept the ETag.
                const QByteArray etag = currentEtag(url);
                if (!etag.isEmpty())
                    r = m_client.put(url, text, etag);
            }
            if (r.ok()) {
                e.etag = r.etag.isEmpty() ? currentEtag(url) : r.etag;
                e.hash = cardHash(card);
                ++m_counts.up;
            } else if (r.status == 412) {
                // Changed on the server since we listed it: the next sync sees a conflict.
                m_failures << QStringLiteral("%1 在同步当中被别人改了：服务器回答 %2")
                                  .arg(cardListText(card), answerText(r));
                m_keepToken = true;
            } else {
                fail(QStringLiteral("“%1”没有上传").arg(cardListText(card)), r);
            }
        }
        QSet<qsizetype> dropped;
        for (qsizetype i : std::as_const(deletes)) {
            step(QStringLiteral("正在删除服务器上的名片"), done++, total);
            const Entry& e = m_state.entries[i];
            if (e.etag.isEmpty()) {
                dropped.insert(i); // never reached the server
                continue;
            }
            const DavResponse r = m_client.remove(urlForPath(m_collection, e.path), e.etag);
            if (r.ok() || r.status == 404) {
                dropped.insert(i);
                ++m_counts.deleted;
            } else if (r.status == 412) {
                m_failures << QStringLiteral("服务器上的 %1 在同步当中被别人改了：服务器回答 %2")
                                  .arg(e.path, answerText(r));
                m_keepToken = true;
            } else {
                removeEntries(dropped);
                fail(QStringLiteral("服务器上的 %1 没有删除").arg(e.path), r);
            }
        }
        removeEntries(dropped);
        step(QStringLiteral("同步完成"), total, total);
    }

    // The token of a full listing predates every card this sync sent after
    // it: the next sync would be told of each of them again (of the whole
    // address book after a first sync). The changes since are asked for
    // once; when each is a write of this sync, their token is kept instead.
    void takeTokenOfOwnWrites()
    {
        if (!m_fullListing || m_newToken.isEmpty() || m_client.writes() == 0)
            return;
        const DavResponse r = m_client.report(m_collection, 1, syncCollectionBody(m_newToken));
        const Multistatus ms = r.status == 207 ? parseMultistatus(r.body) : Multistatus();
        if (!ms.valid || ms.syncToken.isEmpty())
            return;
        QHash<QString, QByteArray> etags;
        for (const Entry& e : std::as_const(m_state.entries))
            etags.insert(e.path, e.etag);
        for (const DavResource& res : ms.resources) {
            if (withSlash(res.path) == m_collectionPath)
                continue;
            const auto it = etags.constFind(res.path);
            // Gone: ours when no entry holds it (deleted here, or never known here).
            const bool ours = res.status == 404 ? it == etags.cend()
                                                : it != etags.cend() && !it->isEmpty() && *it == res.etag;
            if (!ours)
                return;
        }
        m_newToken = ms.syncToken;
    }

    QByteArray currentEtag(const QUrl& url)
    {
        const DavResponse r = m_client.propfind(url, 0, etagListingBody());
        const Multistatus ms = r.status == 207 ? parseMultistatus(r.body) : Multistatus();
        return ms.resources.isEmpty() ? QByteArray() : ms.resources.first().etag;
    }

    CardStore& m_store;
    SyncState& m_state;
    QString m_folder;
    DavClient m_client;
    SyncProgress m_progress;
    QByteArray m_onDisk; // what the state file holds
    std::optional<SyncState> m_saved; // what it holds, once a save has written or compared it
    QUrl m_collection;
    QString m_collectionPath;
    QString m_relation;

    QHash<QString, Remote> m_listed; // path → what the server has there now (changed ones only, with a token)
    QSet<QString> m_gone;
    QString m_newToken;
    bool m_keepToken = false; // something was left for the next sync to see again
    bool m_fullListing = false; // the token came with a listing of every resource

    std::optional<CardUids> m_uids;
    QHash<int, QByteArray> m_local; // record → hash of the card in it
    QHash<int, QString> m_newLocal; // records not yet on the server → their UID
    SyncCounts m_counts;
    QStringList m_failures;
};

} // namespace

QString conflictMark(const QDateTime& when)
{
    return QStringLiteral("（同步冲突：服务器上的版本，%1）")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

QList<AddressBook> findAddressBooks(DavClient& client, const QUrl& url, QString* error)
{
    QList<AddressBook> books;
    auto lookAt = [&](const QUrl& at, int depth, DavResponse* answer) {
        *answer = client.propfind(at, depth, discoveryBody());
        return answer->status == 207 ? parseMultistatus(answer->body) : Multistatus();
    };
    auto collect = [&](const Multistatus& ms, const QUrl& base) {
        for (const DavResource& r : ms.resources)
            if (r.addressBook)
                books << AddressBook { urlForPath(base, withSlash(r.path)).toString(),
                    r.displayName.isEmpty() ? lastPart(r.path.chopped(r.path.endsWith(u'/') ? 1 : 0))
                                            : r.displayName };
    };

    DavResponse answer;
    Multistatus ms = lookAt(url, 0, &answer);
    if (answer.status == 401 || answer.status == 0) {
        *error = QStringLiteral("连不上服务器：%1").arg(answerText(answer));
        return {};
    }
    collect(ms, url);
    if (!books.isEmpty())
        return books;
    QString principal = ms.resources.isEmpty() ? QString() : ms.resources.first().principal;
    QString home = ms.resources.isEmpty() ? QString() : ms.resources.first().home;
    if (principal.isEmpty() && home.isEmpty()) {
        QUrl wellKnown = url;
        wellKnown.setPath(QStringLiteral("/.well-known/carddav"));
        ms = lookAt(wellKnown, 0, &answer);
        if (!ms.resources.isEmpty()) {
            principal = ms.resources.first().principal;
            home = ms.resources.first().home;
        }
    }
    if (home.isEmpty() && !principal.isEmpty()) {
        ms = lookAt(urlForPath(url, principal), 0, &answer);
        if (!ms.resources.isEmpty())
            home = ms.resources.first().home;
    }
    if (home.isEmpty()) {
        *error = QStringLiteral("%1 上找不到通讯簿（服务器回答 %2）").arg(url.toString(), answerText(answer));
        return {};
    }
    ms = lookAt(urlForPath(url, withSlash(home)), 1, &answer);
    collect(ms, url);
    if (books.isEmpty())
        *error = QStringLiteral("%1 上还没有通讯簿").arg(url.toString());
    return books;
}

SyncOutcome syncFolder(
    CardStore& store, SyncState& state, const QString& password, const SyncProgress& progress)
{
    return Run(store, state, password, progress).run();
}

} // namespace velmora::sync
