#pragma once
// A UID for every card, kept beside the store and never in Cards/ (the card
// format has no place for one). A UID stays with its card across exports,
// edits, moves and folder renames made by this program, and an imported
// card keeps the UID it came with.
//
// Getting and setting a card's UID:
//
//     CardUids uids(folder);                   // one card folder, path ending in the separator
//     QString uid = uids.uid(record, card);    // made now when the card has none yet
//     uids.setUid(record, card, importedUid);  // a UID from elsewhere: an import, a server
//     uids.save();                             // throws FileError when it cannot be kept
//
// `card` is what the record holds now. Each UID remembers its card's list
// text: a record that holds another card (written by another program, say)
// gets a UID of its own, never the UID of the card that stood there before.
//
// The store keeps UIDs with their cards through the calls at the end of this
// file, made where a card or folder write commits (CardFolder::add
// and free, moveCard, moveCards, storeCard, renameFolder, moveFolder,
// deleteFolder). Code
// that moves cards another way calls cardUidFollows itself.
//
// Beside the UID, the family name a card came with (the first part of an
// imported vCard's N, 东 of "东;方红") where the name alone would be split
// otherwise (familyName / setFamilyName), and whether it came without a sex
// (sexUnknown / setSexUnknown): kept and carried like the UID.
//
// Files: one per card folder, named by a hash of the folder's path, under
// $XDG_DATA_HOME/velmora/uids/ (so two data folders never mix), private and
// replaced whole through a temporary file.

#include "store/cardrecord.h"

#include <QHash>
#include <QString>

namespace velmora {

class CardUids final
{
public:
    explicit CardUids(const QString& folder);

    // The card's UID; a new one (a random UUID) when it has none or when the
    // record held another card.
    QString uid(int record, const CardRecord& card);
    // The card's UID, empty when it has none yet; nothing is made.
    QString find(int record, const CardRecord& card) const;
    // Gives the card this UID. False (and nothing changed) for a UID that is
    // not one (empty, longer than MaxLength bytes, control characters) or
    // that another card of the folder holds.
    bool setUid(int record, const CardRecord& card, const QString& uid);
    // The family name the card came with; empty when none was kept.
    QString familyName(int record, const CardRecord& card) const;
    // Keeps the family name the card came with (a UID is made when it has none).
    void setFamilyName(int record, const CardRecord& card, const QString& family);
    // True when the card came without a sex (it is stored as a man).
    bool sexUnknown(int record, const CardRecord& card) const;
    // False: the card now has a sex of its own (a newer version came with one).
    void setSexUnknown(int record, const CardRecord& card, bool unknown = true);
    // Writes what was made or set, merged with what other programs wrote
    // since. Throws FileError.
    void save();

    static constexpr int MaxLength = 255;
    // Whether a text can be kept as a UID.
    static bool isValidUid(const QString& uid);

    // The folder holding the files; tests point it elsewhere.
    static QString directory();
    static void setDirectory(const QString& dir);
    static void resetDirectory();

    struct Entry
    {
        QString uid;
        QByteArray mark; // of the card's list text
        QString family; // the family name it came with; empty for none
        bool sexUnknown = false; // it came without a sex
    };

private:
    const Entry* current(int record, const CardRecord& card) const;
    // Every change goes through here, so that the holders stay right.
    void change(int record, const Entry& e);
    void indexHolders();

    QString m_folder;
    QHash<int, Entry> m_entries;
    QHash<int, Entry> m_changed;
    // The records holding each UID, the changed over the read: whether a UID
    // is held elsewhere is one look-up, not a pass over every card.
    QMultiHash<QString, int> m_holders;
};

// What a backup carries of a folder: the bytes of its file with `name` (the
// folder's path within the backup) in place of its path; empty when it keeps
// nothing.
QByteArray cardUidsForBackup(const QString& folder, const QString& name);
// Gives the folder, whose cards were just restored from a backup, the UIDs
// that such bytes carry for `name`; they win over what the folder kept.
// Bytes that are damaged or name another folder give nothing. Throws FileError.
void restoreCardUids(const QString& folder, const QString& name, const QByteArray& bytes);

// The card stored under `fromRecord` of `fromFolder` now stands, as `card`,
// under `toRecord` of `toFolder` (an edit, a move; the same place for an
// edit in place). Its UID goes with it. Never throws: the card's write is
// done, and a UID that could not follow only means a new one later.
void cardUidFollows(const QString& fromFolder, int fromRecord, const QString& toFolder, int toRecord,
    const CardRecord& card) noexcept;
// The same for many cards from one folder to another, in one write of each file.
struct CardUidMove
{
    int fromRecord;
    int toRecord;
    const CardRecord* card;
};
void cardUidsFollow(
    const QString& fromFolder, const QString& toFolder, const QList<CardUidMove>& moves) noexcept;
// The card of the record was deleted.
void cardUidDropped(const QString& folder, int record) noexcept;
// A folder and all below it now stands at `to`; call after the rename.
void cardUidsFolderMoved(const QString& from, const QString& to) noexcept;
// The folders (each with its path ending in the separator) are deleted.
void cardUidsFoldersDropped(const QStringList& folders) noexcept;

} // namespace velmora
