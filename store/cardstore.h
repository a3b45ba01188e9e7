#pragma once
// The card store: the program folder's Cards and Photos directories. Each card
// folder's files belong to a CardFolder (store/cardfolder.h). It keeps no index
// and no cache. Failures are thrown as FileError for the command handler to show.

#include "store/cardfolder.h"
#include "store/cardrecord.h"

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
    // The Cards directory, created 0700 when missing (a failure to create is ignored).
    QString cardsPath() const;
    // The Cards directory as it is, never created (commands that only read, or fail, leave no trace).
    QString existingCardsPath() const;
    // The Photos directory, created the same way.
    QString photosPath() const;
    // Takes group and other access away from an existing Cards directory of
    // the user's; one of another owner, or a link, is left as it is.
    void makeCardsPrivate() const;
    // The default photo for a man or a woman.
    QString defaultPhoto(bool man) const;
    // A program file or folder in AppPath, matched without regard to case.
    QString programFile(const QString& name) const;

private:
    QString m_appPath;
};

} // namespace velmora
