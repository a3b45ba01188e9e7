/*
 * Removes an installation by following the list in setup.ini and the contents of the kit's
 * folders, so files the kit does not know are left in place. uninstall() gathers the names that
 * belong to the user, deletes or keeps the listed entries, then takes the menu entry with its
 * icons, and last the target folder if it is empty. Remover does the deleting and writes to the
 * report, from which uninstallMessage() makes its text. uninstall() does not look for an
 * installation itself: hasInstallation() is to be asked beforehand, while the program file is
 * still there.
 */
#include "setup/uninstaller.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "search/zipcodes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace velmora {

namespace {

namespace fs = std::filesystem;

fs::path fsPath(const QString& p)
{
    return fs::path(p.toStdString());
}

// The entry of `dir` for a setup.ini name ("\" or "/" between names), each
// name matched without regard to case; empty when it would leave `dir`.
QString entryIn(const QString& dir, const QString& name)
{
    // Serves as the gate only: the path it yields is not used, because the one returned is built
    // again below with the case found on disk.
    QString checked;
    if (!entryPath(withSlash(dir), name, &checked))
        return {};
    QString path = withSlash(dir);
    // "Docs\Help.txt" becomes "Docs" and "Help.txt". Each is matched inside the folder found so
    // far, so the order of the parts matters.
    const QStringList parts = QString(name).replace(u'\\', Sep).split(Sep, Qt::SkipEmptyParts);
    for (const QString& p : parts)
        if (p != u".")
            path = withSlash(findCaseInsensitive(path, p));
    return stripSlash(path);
}

// One key per record, made of place, postal code and area code. The 0x1f between them keeps "ab" +
// "c" apart from "a" + "bc". A file that cannot be opened gives an empty set.
QSet<QString> zipKeys(const QString& path)
{
    QSet<QString> keys;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const ZipRecord& r : readZipRecords(f.readAll()))
            keys.insert(r.place + QChar(0x1f) + r.postalCode + QChar(0x1f) + r.areaCode);
    return keys;
}

// Deletes one entry at a time and records the outcome. It keeps a reference to the report, which
// must outlive it. A failure becomes an entry in the problems and does not stop the run.
class Remover
{
public:
    explicit Remover(UninstallReport& report)
        : m_report(report)
    {
    }

    // A file or a link (never what it points at).
    void removeFile(const QString& path)
    {
        std::error_code ec;
        // symlink_status() looks at the link itself, so a dangling link still counts as present
        // and gets removed. A path that is not there is no problem and is not reported.
        if (!fs::exists(fs::symlink_status(fsPath(path), ec)))
            return;
        if (fs::remove(fsPath(path), ec) && !ec)
            m_report.removed.append(QDir::toNativeSeparators(path));
        else
            problem(path, ec);
    }
    // A folder, when nothing is left in it.
    void removeEmptyFolder(const QString& path)
    {
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(fsPath(path), ec);
        // A link to a folder is not a directory to symlink_status(), so it is left alone here, as
        // is a folder that still holds something.
        if (!fs::is_directory(st) || !fs::is_empty(fsPath(path), ec))
            return;
        if (fs::remove(fsPath(path), ec) && !ec)
            m_report.removed.append(QDir::toNativeSeparators(path));
        else
            problem(path, ec);
    }
    // The files of the kit's folder `from` that lie in `to` under the same
    // names, then the folders left empty, innermost first.
    void removeTree(const QString& from, const QString& to)
    {
        // The target folder itself is in the list too, so it goes as well once its contents are
        // gone.
        QStringList folders { to };
        // The walk goes through the kit, not the installation: a file the user added is never
        // visited, and its folder stays because it is not empty.
        QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            // A link in the installation is never gone through.
            QString there = to;
            bool throughLink = false;
            // Rebuilds the kit's relative path below `to`, one name at a time: "img/a.png" gives
            // "to/img", then "to/img/a.png", in the spelling found on disk. The link test runs
            // before a name is added, so it covers the folders on the way but not the last entry,
            // which may be a link and is then removed as one.
            for (const QString& part : QDir(from).relativeFilePath(src).split(u'/')) {
                throughLink = throughLink || QFileInfo(there).isSymLink();
                there = withSlash(there) + lastPart(findCaseInsensitive(withSlash(there), part));
            }
            if (throughLink)
                continue;
            // Folders are only collected here, since they can go only after their files. Where the
            // kit has a file but the installation has a real folder, nothing is removed.
            if (it.fileInfo().isDir() && !it.fileInfo().isSymLink())
                folders.prepend(there);
            else if (!QFileInfo(there).isDir() || QFileInfo(there).isSymLink())
                removeFile(there);
        }
        // A path inside a folder is longer than the folder's own, so sorting by length puts
        // children ahead of their parents.
        std::sort(folders.begin(), folders.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& f : folders)
            removeEmptyFolder(f);
        if (QFileInfo(to).isDir())
            m_report.kept.append(
                QStringLiteral("%1：里面还有不是安装程序放进去的文件。").arg(QDir::toNativeSeparators(to)));
    }

private:
    void problem(const QString& path, const std::error_code& ec)
    {
        // Without an error code, EACCES supplies the text, so the message does not report success
        // as the reason.
        m_report.problems.append(
            QStringLiteral("无法删除 %1：%2")
                .arg(QDir::toNativeSeparators(path), errorDescription(ec.value() ? ec.value() : EACCES)));
    }

    UninstallReport& m_report;
};

} // namespace

// One of the two files named in setup.ini is enough, and it must be a regular file or a link to
// one. A name that is not set, or that would lead out of the target, does not count.
bool hasInstallation(const Installer& installer, const QString& target)
{
    const QString program
        = IniFile(installer.ini().file(), QStringLiteral("Desktop")).value(QStringLiteral("Program"));
    const QString run
        = IniFile(installer.ini().file(), QStringLiteral("Run")).value(QStringLiteral("RunFile"));
    for (const QString& name : { program, run }) {
        const QString path = name.isEmpty() ? QString() : entryIn(target, name);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return true;
    }
    return false;
}

UninstallReport uninstall(const Installer& installer, const QString& target, const QString& dataHome)
{
    UninstallReport report;
    Remover remover(report);
    const QString& kit = installer.installerDir();
    const IniFile& ini = installer.ini();

    // The user's own: never taken away.
    QSet<QString> users { QStringLiteral("cards"), QStringLiteral("photos") };
    const QString flag = IniFile(ini.file(), QStringLiteral("New")).value(QStringLiteral("NewFlag"));
    // Only the first part of a name is kept, in lower case: "Data\My.ini" protects everything
    // listed under "data". The new-user files and the flag file are thus treated as the user's.
    for (const QString& name :
        numberedList(ini, QStringLiteral("New"), QStringLiteral("NewFile")) + QStringList { flag })
        if (!name.isEmpty())
            users.insert(
                QString(name).replace(u'\\', Sep).section(Sep, 0, 0, QString::SectionSkipEmpty).toLower());

    for (const QString& entry : numberedList(ini, QStringLiteral("SetUpFiles"), QStringLiteral("File"))) {
        // `there` is the installed entry and `source` its counterpart in the kit, which the folder
        // walk and the postal code comparison need. An entry that fails the path check on either
        // side is skipped.
        const QString there = entryIn(target, entry);
        QString source;
        if (there.isEmpty() || !entryPath(kit, entry, &source))
            continue;
        const QString top = QString(entry).replace(u'\\', Sep).section(Sep, 0, 0, QString::SectionSkipEmpty);
        const QFileInfo fi(there);
        // exists() is false for a dangling link, which should still be removed.
        if (!fi.exists() && !fi.isSymLink())
            continue;
        if (users.contains(top.toLower())) {
            report.kept.append(QStringLiteral("%1：这是你的资料。").arg(QDir::toNativeSeparators(there)));
            continue;
        }
        if (lastPart(there).compare(QStringLiteral("Zip.Cod"), Qt::CaseInsensitive) == 0) {
            const QSet<QString> shipped = zipKeys(source);
            const QSet<QString> installed = zipKeys(there);
            // Shipped A and B against installed A, B and C leaves C, so the file is kept;
            // installed A alone leaves nothing and the file goes. A record the user changed has a
            // new key and counts as added.
            if (!(installed - shipped).isEmpty()) {
                report.kept.append(
                    QStringLiteral("%1：里面有你加入的地名。").arg(QDir::toNativeSeparators(there)));
                continue;
            }
        }
        // A link to a folder takes the other branch: the link goes, and the folder it points at is
        // not entered.
        if (fi.isDir() && !fi.isSymLink())
            remover.removeTree(source, there);
        else
            remover.removeFile(there);
    }

    // The menu entry and its icons, when they are this installation's.
    const QString id = menuEntryId(installer.info().app);
    if (!dataHome.isEmpty() && !id.isEmpty()) {
        const QString entry = dataHome + QStringLiteral("/applications/") + id + QStringLiteral(".desktop");
        QFile f(entry);
        const QString program
            = IniFile(ini.file(), QStringLiteral("Desktop")).value(QStringLiteral("Program"));
        // The entry must name this very program. The line breaks at both ends make the match a
        // whole line, so "/opt/a/prog" is not found in "/opt/a/prog2". The path is worked out from
        // text alone, because the program may already be deleted.
        const QString ours = QStringLiteral("\nTryExec=")
            + QFileInfo(withSlash(target) + program).absoluteFilePath() + u'\n';
        if (!program.isEmpty() && f.open(QIODevice::ReadOnly)
            && QString::fromUtf8(f.readAll()).contains(ours)) {
            f.close();
            remover.removeFile(entry);
            QDirIterator sizes(
                dataHome + QStringLiteral("/icons/hicolor"), QDir::Dirs | QDir::NoDotAndDotDot);
            // The name is tried in every size folder; removeFile() passes over sizes that have no
            // such icon.
            while (sizes.hasNext())
                remover.removeFile(sizes.next() + QStringLiteral("/apps/") + id + QStringLiteral(".png"));
        }
    }
    // The folder itself when the program was all it held.
    if (!report.removed.isEmpty())
        remover.removeEmptyFolder(stripSlash(target));
    return report;
}

QString noInstallationText(const Installer& installer, const QString& target)
{
    return QStringLiteral("在 %1 里没有找到安装的 %2，什么也没有删除。")
        .arg(QDir::toNativeSeparators(target), installer.info().name);
}

QString uninstallMessage(const UninstallReport& report, const QString& target)
{
    // The first line gives the outcome and counts files and folders together; the problems and the
    // kept entries follow, one to a line.
    QStringList lines;
    if (report.removed.isEmpty())
        lines << QStringLiteral("%1 里没有找到安装程序装过的文件，什么也没有删除。")
                     .arg(QDir::toNativeSeparators(target));
    else if (report.problems.isEmpty())
        lines << QStringLiteral("卸载完毕：删除了 %1 个文件和文件夹。").arg(report.removed.size());
    else
        lines << QStringLiteral("没有卸载完整：删除了 %1 个文件和文件夹。").arg(report.removed.size());
    lines += report.problems;
    if (!report.kept.isEmpty())
        lines << QStringLiteral("保留了：") << report.kept;
    lines << QStringLiteral("名片、照片和设置都没有动。");
    return lines.join(u'\n');
}

} // namespace velmora
