#include "store/cardfolders.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace velmora {

namespace {

fs::path toFs(const QString& p) { return fs::path(QFile::encodeName(p).toStdString()); }
QString fromFs(const fs::path& p) { return QFile::decodeName(QByteArray::fromStdString(p.native())); }

// Sub-directory names of dir, sorted; links and names starting with "." left out.
QStringList subdirectoryNames(const QString& dir, std::error_code& ec)
{
    QStringList names;
    fs::directory_iterator it(toFs(dir), ec), end;
    if (ec)
        return names;
    for (; it != end; it.increment(ec)) {
        std::error_code sec;
        const fs::file_status st = it->symlink_status(sec);
        if (sec || !fs::is_directory(st))
            continue;
        const QString name = fromFs(it->path().filename());
        if (name.startsWith(u'.'))
            continue;
        names << name;
    }
    if (ec)
        return {};
    sortFolderNames(names);
    return names;
}

bool hasSubdirectory(const QString& dir)
{
    std::error_code ec;
    return !subdirectoryNames(dir, ec).isEmpty();
}

void renameDirectory(const QString& from, const QString& to)
{
    std::error_code ec;
    const fs::path dst = toFs(stripSlash(to));
    // rename() would replace an empty directory of that name; the target must not exist.
    if (fs::exists(fs::symlink_status(dst, ec)))
        throwErrno(EEXIST);
    fs::rename(toFs(stripSlash(from)), dst, ec);
    if (ec)
        throwError(ec);
}

} // namespace

QString folderNameRule() { return QStringLiteral("名称不能包含 /\\*?\":<>|"); }

void checkFolderName(const QString& name)
{
    static const QString forbidden = QStringLiteral("/\\*?\":<>|");
    bool bad = name == u"." || name == u".." || name.startsWith(u'.');
    for (QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            bad = true;
    if (bad)
        throwErrno(EINVAL);
}

void createFolder(const QString& parent, const QString& name)
{
    if (name.isEmpty())
        return;
    checkFolderName(name);
    const QString p = withSlash(parent) + name + Sep;
    if (isFolder(p))
        return;
    std::error_code ec;
    if (!fs::create_directory(toFs(stripSlash(p)), ec) && ec)
        throwError(ec);
}

QString renameFolder(const QString& folder, const QString& name)
{
    checkFolderName(name);
    const QString base = parentPart(stripSlash(folder), true);
    const QString target = base + name + Sep;
    if (stripSlash(target) == stripSlash(folder))
        return target;
    renameDirectory(folder, target);
    return target;
}

bool deleteFolderTree(const QString& path, int* errorNumber)
{
    std::error_code ec;
    fs::remove_all(toFs(stripSlash(path)), ec);
    if (ec) {
        if (errorNumber)
            *errorNumber = ec.value();
        return false;
    }
    return true;
}

bool deleteFolder(const QString& folder, int* errorNumber)
{
    int err = 0;
    deleteFolderTree(stripSlash(folder), &err);
    if (errorNumber)
        *errorNumber = err;
    return !isFolder(folder);
}

bool isInsideFolder(const QString& folder, const QString& target)
{
    const QString f = withSlash(stripSlash(folder));
    const QString t = withSlash(stripSlash(target));
    return t.startsWith(f);
}

QString moveFolder(const QString& folder, const QString& target)
{
    const QString name = lastPart(stripSlash(folder));
    const QString to = withSlash(target) + name + Sep;
    renameDirectory(folder, to);
    return to;
}

int moveCard(int record, const QString& source, const QString& target)
{
    CardFolder from(source);
    const CardRecord card = from.read(record);
    const int m = CardFolder(target).add(card);
    from.free(record);
    return m;
}

QList<SubFolder> loadSubfolders(const QString& folder)
{
    std::error_code ec;
    const QString base = withSlash(folder);
    const QStringList names = subdirectoryNames(base, ec);
    if (ec)
        throwError(ec);
    QList<SubFolder> out;
    out.reserve(names.size());
    for (const QString& n : names) {
        const QString p = base + n + Sep;
        out.append({n, p, hasSubdirectory(p)});
    }
    return out;
}

namespace {
void walk(const QString& path, QStringList& out, const std::function<void()>& onFolder)
{
    if (onFolder)
        onFolder();
    std::error_code ec;
    const QStringList names = subdirectoryNames(path, ec);
    for (const QString& n : names)
        out << path + n;
    for (const QString& n : names)
        walk(path + n + Sep, out, onFolder);
}
} // namespace

QStringList walkCardFolders(const QString& start, const std::function<void()>& onFolder)
{
    QStringList out;
    walk(withSlash(start), out, onFolder);
    return out;
}

void convertOldCardFiles(const QString& cardsDir)
{
    const QString dir = withSlash(cardsDir);
    QDir d(dir);
    const QStringList files = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        if (!f.endsWith(QStringLiteral(".crd"), Qt::CaseInsensitive))
            continue;
        if (trimSpaces(f).compare(QStringLiteral("card.crd"), Qt::CaseInsensitive) == 0)
            return;
        const QString b = trimSpaces(f.left(f.size() - 4));
        std::error_code ec;
        const QString newDir = dir + b;
        if (b.isEmpty() || !fs::create_directory(toFs(newDir), ec))
            return;
        const QString spc = findCaseInsensitive(dir, b + QStringLiteral(".spc"));
        fs::rename(toFs(dir + f), toFs(newDir + QStringLiteral("/card.crd")), ec);
        if (ec)
            return;
        if (!QFileInfo::exists(spc))
            return;
        fs::rename(toFs(spc), toFs(newDir + QStringLiteral("/card.spc")), ec);
        if (ec)
            return;
    }
}

} // namespace velmora
