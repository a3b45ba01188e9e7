#pragma once
// The card store: the program folder's Cards and Photos directories, and the
// record and slot files of every card folder. It keeps no index and no cache;
// each operation opens its file, works and closes it. Failures are thrown as
// FileError for the command handler to show.

#include "store/cardrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

// A card's identity: its folder (ending in the separator) and record number from 1.
struct CardRef
{
    QString folder;
    int record = 0;
    bool operator==(const CardRef&) const = default;
};

class CardStore final
{
public:
    // appPath: the installation folder (AppPath); a separator is added when missing.
    explicit CardStore(const QString& appPath);
    CardStore(const CardStore&) = delete;
    CardStore& operator=(const CardStore&) = delete;

    const QString& appPath() const { return m_appPath; }
    // The Cards directory, created when missing (a failure to create is ignored).
    QString cardsPath() const;
    // The Photos directory, created the same way.
    QString photosPath() const;
    // The default photo for a man or a woman.
    QString defaultPhoto(bool man) const;
    // A program file or folder in AppPath, matched without regard to case.
    QString programFile(const QString& name) const;

    // The store's one working record, replaced by readCard and written by writeCard.
    CardRecord& current() { return m_current; }
    const CardRecord& current() const { return m_current; }

    // The folder's record and slot files, created empty when missing.
    QString crdFile(const QString& folder) const;
    QString spcFile(const QString& folder) const;

    // The whole slot map: byte n-1 belongs to record n. An empty file gives one free entry.
    QByteArray loadSlotMap(const QString& folder) const;
    void markSlot(int record, const QString& folder, bool inUse) const;
    void freeSlot(int record, const QString& folder) const { markSlot(record, folder, false); }
    // The lowest free record number, already marked in use.
    int allocSlot(const QString& folder) const;
    // Record numbers in use, ascending.
    QList<int> listCards(const QString& folder) const;

    // Zeroes the working record, then reads the record into it. A record past
    // the end of the file reads as an empty card.
    void readCard(int record, const QString& folder);
    // Writes the working record as that record, extending the file when needed.
    void writeCard(int record, const QString& folder) const;

    // The same reads and writes on a record of the caller's.
    static void readRecord(const QString& crdPath, int record, CardRecord& into);
    static void writeRecord(const QString& crdPath, int record, const CardRecord& from);

private:
    QString m_appPath;
    CardRecord m_current;
};

// Reads a folder's cards in ascending record order into the store's working
// record, handing each to `visit`. Cards that cannot be read are left out;
// false when the folder itself could not be read.
template<typename Visit>
bool readFolderCards(CardStore& store, const QString& folder, Visit&& visit);

} // namespace velmora

#include "store/cardstore_impl.h"
