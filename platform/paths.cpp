/*
 * Takes path text apart, and turns folder paths into backslash relations to a base folder and
 * back. Only isFolder and findCaseInsensitive ask the file system; the other path helpers work on
 * the text alone, so they neither resolve links nor notice a missing folder.
 */
#include "platform/paths.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace velmora {

QString withSlash(const QString& path)
{
    return path.endsWith(Sep) ? path : path + Sep;
}

QString stripSlash(const QString& path)
{
    qsizetype b = 0, e = path.size();
    while (b < e && path[b] == u' ')
        ++b;
    while (e > b && path[e - 1] == u' ')
        --e;
    // One separator goes at most: " /a/b/ " gives "/a/b", but "/a//" gives "/a/".
    QString out = path.mid(b, e - b);
    if (out.endsWith(Sep))
        out.chop(1);
    return out;
}

QString parentPart(const QString& path, bool keepSlash)
{
    qsizetype at = path.lastIndexOf(Sep);
    if (at < 0)
        return {};
    return path.left(keepSlash ? at + 1 : at);
}

QString lastPart(const QString& path)
{
    qsizetype at = path.lastIndexOf(Sep);
    return at < 0 ? path : path.mid(at + 1);
}

bool isFolder(const QString& path)
{
    // Empty text passes this test too, as 0 equals 0.
    if (path.count(u' ') == path.size())
        return false;
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(path.toStdString()), ec) && !ec;
}

QString findCaseInsensitive(const QString& dir, const QString& name)
{
    QString exact = dir + name;
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling one still counts as present. An exact
    // match also wins over names differing in case, without listing the folder.
    if (std::filesystem::exists(std::filesystem::symlink_status(exact.toStdString(), ec)))
        return exact;
    QDir d(dir);
    const QStringList entries
        = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + e;
    return exact;
}

QString relationPath(const QString& cardsDir, const QString& folder)
{
    // The separator on both sides keeps "/x/Cards2" from matching "/x/Cards". Below that base,
    // "/x/Cards/A/B" leaves "A/B/" and ends as "A\B"; a folder elsewhere keeps its whole path.
    QString base = withSlash(cardsDir);
    QString f = withSlash(folder);
    QString rel;
    if (f.startsWith(base))
        rel = f.mid(base.size());
    else if (f.compare(base, Qt::CaseInsensitive) == 0)
        rel.clear();
    else
        rel = f;
    while (rel.startsWith(u' '))
        rel.remove(0, 1);
    while (rel.endsWith(u' '))
        rel.chop(1);
    if (rel.endsWith(Sep))
        rel.chop(1);
    rel.replace(Sep, u'\\');
    return rel;
}

bool folderFromRelation(const QString& cardsDir, const QString& relation, QString* folder)
{
    QString rel = relation;
    rel.replace(u'\\', Sep);
    // Skipping empty parts drops leading and doubled separators, and an empty relation gives the
    // base folder itself.
    const QStringList parts = rel.split(Sep, Qt::SkipEmptyParts);
    QString out = withSlash(cardsDir);
    for (const QString& p : parts) {
        // A refusal leaves *folder untouched, since it is assigned only after every part has
        // passed.
        if (p == u"." || p == u"..")
            return false;
        out += p + Sep;
    }
    *folder = out;
    return true;
}

void sortFolderNames(QStringList& names)
{
    static const QCollator collator = [] {
        QCollator c { QLocale(QLocale::Chinese, QLocale::China) };
        // Digits compare as numbers, so "2" sorts before "10".
        c.setNumericMode(true);
        return c;
    }();
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

} // namespace velmora
