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
    // appPath: the folder of the user's data (AppPath of a private installation,
    // platform/datafolder.h); shippedPath: the folder of the files the program
    // came with, empty when they lie in appPath. A separator is added when missing.
    explicit CardStore(const QString& appPath, const QString& shippedPath = {});
    CardStore(const CardStore&) = delete;
    CardStore& operator=(const CardStore&) = delete;

    const QString& appPath() const { return m_appPath; }
    // The files the program came with: tip.txt, logo.gif, help/, the default photos.
    const QString& shippedPath() const { return m_shippedPath; }
    // The Cards directory, created 0700 when missing (a failure to create is ignored).
    QString cardsPath() const;
    // The Cards directory as it is, never created (commands that only read, or fail, leave no trace).
    QString existingCardsPath() const;
    // The Photos directory, created the same way.
    QString photosPath() const;
    // Takes group and other access away from an existing Cards directory of
    // the user's; one of another owner, or a link, is left as it is.
    void makeCardsPrivate() const;
    // The default photo for a man or a woman: the user's, else the shipped one.
    QString defaultPhoto(bool man) const;
    // A program file or folder in AppPath, else the shipped one, matched
    // without regard to case; the path in AppPath when there is none.
    QString programFile(const QString& name) const;

private:
    QString m_appPath;
    QString m_shippedPath;
};

} // namespace velmora
