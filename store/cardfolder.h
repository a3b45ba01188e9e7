#pragma once
// One card folder's two files: card.Crd holds the records (6145 bytes each,
// record n at (n-1) * 6145), card.Spc one byte per record (0xFF in use, 0
// free). Every read and write of cards goes through here.
//
// Writes take an advisory lock on card.Spc, so two programs on one folder never
// hand out the same number, and write the record (flushed) before the slot byte
// that makes it live, so a kill at any moment leaves each card whole or absent.
// Reads take no lock: a record becomes visible only once it is whole.
// Failures are thrown as FileError. Nothing here creates a file except a write.

#include "platform/errors.h"
#include "store/cardrecord.h"
#include "store/writefaults.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

// The card a window or command listed earlier is no longer in its record
// (deleted, or its number given to another card): nothing was changed.
class CardChanged : public FileError
{
public:
    CardChanged();
};

// A batch of writes stopped by its caller before any of its cards was in use.
class WriteCancelled : public FileError
{
public:
    WriteCancelled();
};

// What a card file is on disk: any write to it changes one of these.
struct CardFileStamp
{
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const CardFileStamp&) const = default;
};

class CardFolder final
{
public:
    // folder: the folder's path; the separator is added when it does not end in one.
    explicit CardFolder(QString folder);

    // The folder's path, ending in the separator.
    const QString& path() const { return m_path; }
    // The folder's record and slot files, matched without regard to case; the
    // name they would get when there is none. Nothing is created.
    QString crdFile() const;
    QString spcFile() const;
    // The stamps of the record and slot files this folder reads, found as it
    // finds them; nullopt for one that is missing or that it refuses (not a
    // regular file). Throws when the folder cannot be looked into.
    struct FileStamps
    {
        std::optional<CardFileStamp> crd;
        std::optional<CardFileStamp> spc;
    };
    FileStamps fileStamps() const;

    // The slot map: byte n-1 belongs to record n; empty when there is no card.Spc.
    // Read no further than the record file needs (its records and a margin).
    QByteArray slotMap() const;
    // Record numbers in use, ascending.
    QList<int> usedRecords() const;
    bool isUsed(int record) const;

    // Hands every card in use to `visit`, ascending, reading the record file
    // in blocks. The card is valid during the call only. A record past the
    // end of the file is an empty card.
    void forEachCard(const std::function<void(int record, const CardRecord& card)>& visit) const;

    // One record; past the end of the file an empty card.
    CardRecord read(int record) const;
    // True while the record is in use and its list text is `listText`: the
    // card a window listed earlier has not been deleted or replaced since.
    bool holds(int record, const QString& listText) const;

    // Stores the card under the lowest free number and gives that number.
    // With `replacing` (a record of this folder), that number counts as free
    // and is given up once the card stands whole under its new number; with
    // `listed` too, the record must still hold the card listed under that text
    // (else CardChanged). On failure the slot map is as it was.
    int add(const CardRecord& card, int replacing = 0, const std::optional<QString>& listed = {});
    // Stores the cards under the lowest free numbers, in order, and gives the
    // numbers. Every record is written and flushed before the slot bytes that
    // make them live, so many cards cost two flushes in all rather than two
    // each. On failure none of them is in use. `progress` hears how many
    // records are written so far; when it answers false, WriteCancelled is
    // thrown before any slot is marked.
    QList<int> addAll(
        const QList<const CardRecord*>& cards, const std::function<bool(qsizetype written)>& progress = {});
    // Marks the record free; with `listed`, only while it holds the card
    // listed under that text (else CardChanged).
    void free(int record, const std::optional<QString>& listed = {});
    // Marks the record free only while it holds exactly `card`; false when it does not.
    bool freeIfSame(int record, const CardRecord& card);
    // freeIfSame for many records under one lock and one flush; gives the
    // records freed. On failure every one of them is in use again.
    QList<int> freeAllIfSame(const QList<std::pair<int, const CardRecord*>>& cards);
    // A record in use holding exactly `card` (0 when none), other than `except`.
    int findSame(const CardRecord& card, int except = 0) const;

private:
    QString m_path;
};

// Cards added to one folder as one transaction, piece by piece, so that a
// long list never has to be in memory at once: each piece's records are
// written under the lowest free numbers, in order, as it comes; commit()
// makes them all live together. Until it has, and when it fails, none of
// them is in use. Writers of the folder wait meanwhile. Throws FileError.
class CardBatch final
{
public:
    explicit CardBatch(const CardFolder& folder);
    ~CardBatch();
    CardBatch(const CardBatch&) = delete;
    CardBatch& operator=(const CardBatch&) = delete;

    // Writes the records; gives the numbers they are to have.
    QList<int> write(const QList<const CardRecord*>& cards);
    // Flushes the records, then marks every number written in use.
    void commit();

private:
    struct Files;
    std::unique_ptr<Files> m_files;
    QByteArray m_map;
    QList<int> m_numbers;
    int m_next = 0;
};

// The folder's write lock, held while its files are replaced (a restore
// renames a backup's pair over them): its writers wait meanwhile, then find
// their files replaced and write into the ones at the names. A folder without
// a slot map, or one that cannot be opened, gives no lock to hold; a writer's
// own check still finds its files replaced, if less surely.
class FolderWriteLock final
{
public:
    explicit FolderWriteLock(const QString& folder);
    ~FolderWriteLock();
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

private:
    struct File;
    std::unique_ptr<File> m_file;
};

} // namespace velmora
