#include "store/cardstore.h"

#include "platform/paths.h"
#include "platform/privatefiles.h"

#include <QDir>

namespace velmora {

CardStore::CardStore(const QString& appPath)
    : m_appPath(withSlash(appPath))
{
}

QString CardStore::programFile(const QString& name) const
{
    return findCaseInsensitive(m_appPath, name);
}

QString CardStore::cardsPath() const
{
    const QString p = withSlash(programFile(QStringLiteral("Cards")));
    makePrivateFolder(p);
    return p;
}

QString CardStore::existingCardsPath() const
{
    return withSlash(programFile(QStringLiteral("Cards")));
}

QString CardStore::photosPath() const
{
    const QString p = withSlash(programFile(QStringLiteral("Photos")));
    makePrivateFolder(p);
    return p;
}

void CardStore::makeCardsPrivate() const
{
    makeFolderPrivate(existingCardsPath());
}

QString CardStore::defaultPhoto(bool man) const
{
    const QString dir = photosPath();
    return findCaseInsensitive(dir, man ? QStringLiteral("DefPhoto.gif") : QStringLiteral("defphotof.gif"));
}

} // namespace velmora
