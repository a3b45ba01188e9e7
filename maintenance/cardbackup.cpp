/*
 * Works out the paths for backup, restore and import, and leaves the copying to others. The backup
 * side goes straight to a CopyPlan through addToPlan, while restore and import only list sources,
 * as plain paths that joinPathList can pack into one text and splitPathList can unpack.
 */
#include "maintenance/cardbackup.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolders.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace velmora {

QString joinPathList(const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    QString list;
    for (const QString& p : paths)
        list += p + QChar(0);
    return list + QChar(0);
}

QStringList splitPathList(const QString& list)
{
    QStringList out;
    // The closing NULs come out as empty parts and are dropped: "a", NUL, "b", NUL, NUL gives "a"
    // and "b".
    for (const QString& p : list.split(QChar(0)))
        if (!p.isEmpty())
            out << p;
    return out;
}

QString backupInsideCardsText()
{
    return QStringLiteral(
        "不能把名片备份到名片目录（Cards）之内：备份会不停地复制它自己。\n请另选一个文件夹。");
}

CopyPlan backupPlan(const QString& cardsDir, const QString& destination)
{
    const QString cards = stripSlash(cardsDir);
    // Through links on either side: the folder that is really meant.
    const QString realCards = QFileInfo(cards).canonicalFilePath();
    const QString realDestination = QFileInfo(destination).canonicalFilePath();
    if (realCards.isEmpty())
        throwErrno(ENOENT);
    // The real path is empty for a destination that does not exist yet, so this test is passed
    // over; addToPlan still compares the two places.
    if (!realDestination.isEmpty() && isInsideFolder(withSlash(realCards), withSlash(realDestination)))
        throw FileError(backupInsideCardsText(), EINVAL);
    CopyPlan plan;
    // The resolved path is the source, since a link given as source would be planned as a link and
    // not as its folder. The name still comes from the path as it was given.
    addToPlan(plan, realCards, withSlash(stripSlash(destination)) + lastPart(cards));
    return plan;
}

QStringList restoreSources(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        throwErrno(ENOENT);
    QStringList names = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    sortFolderNames(names);
    QStringList paths;
    for (const QString& n : names)
        paths << withSlash(folder) + n;
    return paths;
}

QStringList importSources(const QString& folder)
{
    const QString cards = findCaseInsensitive(withSlash(folder), QStringLiteral("cards"));
    QDir dir(cards);
    dir.setNameFilters({ QStringLiteral("*.crd"), QStringLiteral("*.spc") });
    // Without QDir::CaseSensitive the patterns match any case, as the older versions' files need.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    QStringList paths;
    // NoFilter makes entryList use the filter set on dir above.
    for (const QString& n : dir.entryList(QDir::NoFilter, QDir::Name))
        paths << withSlash(cards) + n;
    return paths;
}

} // namespace velmora
