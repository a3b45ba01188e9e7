/*
 * Finds the program's folders and files, looking in the user's data folder first and in the
 * shipped folder second. Paths are looked up anew on each call, without regard to letter case.
 * cardsPath() and photosPath() also create their folder, so read-only callers need
 * existingCardsPath().
 */
#include "store/cardstore.h"

#include "platform/paths.h"
#include "platform/privatefiles.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

CardStore::CardStore(const QString& appPath, const QString& shippedPath)
    : m_appPath(withSlash(appPath))
    , m_shippedPath(shippedPath.isEmpty() ? m_appPath : withSlash(shippedPath))
{
}

QString CardStore::programFile(const QString& name) const
{
    QString own = findCaseInsensitive(m_appPath, name);
    // With one common folder there is nowhere else to look, so the own path is returned even when
    // nothing stands there.
    if (m_shippedPath == m_appPath || QFileInfo::exists(own))
        return own;
    const QString shipped = findCaseInsensitive(m_shippedPath, name);
    return QFileInfo::exists(shipped) ? shipped : own;
}

QString CardStore::cardsPath() const
{
    QString p = withSlash(findCaseInsensitive(m_appPath, QStringLiteral("Cards")));
    makePrivateFolder(p);
    return p;
}

QString CardStore::existingCardsPath() const
{
    return withSlash(findCaseInsensitive(m_appPath, QStringLiteral("Cards")));
}

QString CardStore::photosPath() const
{
    QString p = withSlash(findCaseInsensitive(m_appPath, QStringLiteral("Photos")));
    makePrivateFolder(p);
    return p;
}

void CardStore::makeCardsPrivate() const
{
    makeFolderPrivate(existingCardsPath());
}

QString CardStore::defaultPhoto(bool man) const
{
    const QString name = man ? QStringLiteral("DefPhoto.gif") : QStringLiteral("defphotof.gif");
    // photosPath() may create the user's Photos folder; the shipped one below is only looked up.
    QString own = findCaseInsensitive(photosPath(), name);
    if (m_shippedPath == m_appPath || QFileInfo::exists(own))
        return own;
    const QString shipped
        = findCaseInsensitive(withSlash(findCaseInsensitive(m_shippedPath, QStringLiteral("Photos"))), name);
    return QFileInfo::exists(shipped) ? shipped : own;
}

} // namespace velmora
