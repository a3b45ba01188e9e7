/*
 * Carries out an installation from what setup.ini lists. runInstall drives the copy steps and the
 * menu entry, passing one InstallReport along; each step adds what it wrote and what went wrong,
 * so a later failure does not hide an earlier success. Copying, questions, warnings and program
 * starts go through InstallHooks, which lets a window and a scripted run share the same steps.
 * startProgram and recordTarget do not look at the report: the caller must test report.ok() before
 * calling them. completionMessage then turns the report into the closing text.
 */
#include "setup/installer.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "prefs/settings.h"
#include "search/zipcodes.h"
#include "setup/desktopentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace velmora {

namespace {

// recordTarget writes this pair and readSetupIni reads it back through prefs::ProgramPath. The two
// must stay the same, or the next run no longer proposes the earlier folder.
const QString kSetting = QStringLiteral("setting");
const QString kPath = QStringLiteral("path");

// The entry of the target named by a setup.ini name ("\\" or "/" between
// names), each name matched without regard to case as the program does.
QString findInTarget(const QString& target, const QString& name)
{
    QString path = withSlash(target);
    const QStringList parts = QString(name).replace(u'\\', Sep).split(Sep, Qt::SkipEmptyParts);
    // Each name is looked up inside the folder found for the one before it, so "Cards\X" takes two
    // lookups.
    for (const QString& p : parts)
        path = withSlash(findCaseInsensitive(path, p));
    return path;
}

QByteArray readBytes(const QString& path)
{
    // A file that is missing or cannot be opened reads the same as an empty one. runInstall relies
    // on this for a first installation, where there are no places to keep.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString menuEntryId(const QString& app)
{
    // Everything outside the allowed set is dropped, not replaced: "My App 2" becomes "myapp2". A
    // name written wholly in Chinese gives an empty id, and writeMenuEntry then writes no entry.
    QString id;
    for (QChar c : app.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.')
            id += c;
    return id;
}

QString newUserQuestion()
{
    return QStringLiteral("我发现你可能是个新用户\n\n你是吗？\n\n是，按确定按钮；否则按取消");
}

// Members are initialised in the order they are declared, and the other two are built from m_dir,
// so m_dir must stay declared first.
Installer::Installer(const QString& installerDir)
    : m_dir(withSlash(installerDir))
    , m_ini(setupIniPath(m_dir))
    , m_info(readSetupIni(m_dir))
{
}

QString Installer::proposedTarget() const
{
    return m_info.previousPath.isEmpty() ? defaultTarget(m_info.name) : m_info.previousPath;
}

QString Installer::defaultTarget(const QString& productName)
{
    return withSlash(QDir::homePath()) + productName + Sep;
}

QString Installer::chosenTarget(const QString& chosenFolder, const QString& productName)
{
    const QString folder = stripSlash(chosenFolder);
    // The root folder strips to nothing, yet it was chosen.
    if (folder.isEmpty() && !chosenFolder.contains(Sep))
        return {};
    // With product "X", "/home/u/" gives "/home/u/X/", and the root "/" gives "/X/" because its
    // stripped form is empty.
    return folder + Sep + productName + Sep;
}

bool Installer::isAcceptableTarget(const QString& target)
{
#ifdef Q_OS_WIN
    return target.indexOf(u':') == 1;
#else
    return target.startsWith(u'/');
#endif
}

bool Installer::makeDirs(const QString& path, QString* problem)
{
    // Walks up from the path until an existing folder is met. Prepending puts the outermost
    // missing folder first, so each parent exists by the time its child is created: with only /a
    // present, /a/b/c yields /a/b, then /a/b/c.
    QStringList missing;
    QString current = path;
    while (!isFolder(current) && stripSlash(current).size() > 0) {
#ifdef Q_OS_WIN
        // Three characters or fewer is a drive root such as "C:\", which cannot be created and has
        // no parent to climb to.
        if (current.size() <= 3)
            break;
#endif
        missing.prepend(current);
        current = parentPart(stripSlash(current), true);
    }
    for (const QString& dir : missing) {
        const QString name = stripSlash(dir);
        const QFileInfo fi(name);
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // needed to catch a dangling link occupying the name.
        if (fi.exists() || fi.isSymLink()) {
            if (problem)
                *problem = QStringLiteral("无法建立文件夹 %1：那里已经有一个同名的文件。")
                               .arg(QDir::toNativeSeparators(name));
            return false;
        }
        std::error_code ec;
        std::filesystem::create_directory(std::filesystem::path(name.toStdString()), ec);
        // Only the error code counts. create_directory also returns false, without an error, when
        // the folder has appeared in the meantime, and that is fine here.
        if (ec) {
            if (problem)
                *problem = QStringLiteral("无法建立文件夹 %1：%2")
                               .arg(QDir::toNativeSeparators(name), errorDescription(ec.value()));
            return false;
        }
    }
    return true;
}

void Installer::copyListedFiles(const QString& prefix, const QString& section, const QString& target,
    const InstallHooks& hooks, InstallReport& report) const
{
    // An empty list returns before makeDirs, so a section without entries does not create the
    // target folder.
    const QStringList entries = numberedList(m_ini, section, prefix);
    if (entries.isEmpty())
        return;
    QStringList sources;
    for (const QString& e : entries) {
        QString path;
        // A refused entry does not stop the others, but its problem text keeps report.ok() false
        // for the whole installation.
        if (entryPath(m_dir, e, &path))
            sources.append(path);
        else
            report.problems.append(QStringLiteral("“%1”不在安装程序的文件夹内，没有复制。").arg(e));
    }
    if (sources.isEmpty())
        return;
    QString problem;
    if (!makeDirs(target, &problem)) {
        report.problems.append(problem);
        report.targetMissing = true;
        return;
    }
    const FileCopier::Outcome out = hooks.copier->copy(sources, stripSlash(target));
    // Added whatever the status, because a cancelled or failed copy may have left files behind
    // that the closing message has to count.
    report.written += out.written;
    report.problems += out.missing;
    switch (out.status) {
    case FileCopier::Outcome::Status::Done:
        break;
    case FileCopier::Outcome::Status::Cancelled:
        // Cancelling is kept out of problems; completionMessage adds its own line for it.
        report.cancelled = true;
        if (hooks.warn)
            hooks.warn(QStringLiteral("没成功！！！"));
        break;
    case FileCopier::Outcome::Status::Failed:
        report.problems.append(
            (out.atTarget ? QStringLiteral("无法写入 %1：%2") : QStringLiteral("无法读取 %1：%2"))
                .arg(out.failedPath, out.error));
        break;
    }
}

InstallReport Installer::runInstall(const QString& target, const InstallHooks& hooks) const
{
    InstallReport report;
    report.target = target;
    if (!QFileInfo(m_ini.file()).isFile()) {
        report.problems.append(QStringLiteral("安装程序的文件夹 %1 里没有 setup.ini，不知道要安装什么。")
                                   .arg(QDir::toNativeSeparators(m_dir)));
        return report;
    }
    if (!isSettingsName(m_info.app))
        report.problems.append(
            QStringLiteral("setup.ini 的 [Ini] 里没有可用的 App 名称：安装的位置不会被记下，"
                           "也不会建立菜单项。"));
    // The places the user added to the installed directory outlive its replacement.
    const QByteArray installedPlaces = readBytes(zipFilePath(target));

    // The old directory was read above because this copy may replace it. A failed copy, unlike a
    // cancelled one, does not end the run: the steps below still do what they can, and the
    // recorded problem keeps ok() false.
    copyListedFiles(QStringLiteral("File"), QStringLiteral("SetUpFiles"), target, hooks, report);
    // A cancelled copy ends the installation: the user asked to stop.
    if (report.cancelled || report.targetMissing)
        return report;
    if (!installedPlaces.isEmpty())
        keepAddedPlaces(installedPlaces, zipFilePath(target), report);

    const QString flag = IniFile(m_ini.file(), QStringLiteral("New")).value(QStringLiteral("NewFlag"));
    // The test runs after the main copy, so a flag folder delivered by [SetUpFiles] already counts
    // as present. An empty NewFlag skips the step altogether.
    if (!flag.isEmpty() && !isFolder(findInTarget(target, flag))) {
        if (!hooks.askNewUser || hooks.askNewUser(newUserQuestion()))
            copyListedFiles(QStringLiteral("NewFile"), QStringLiteral("New"), target, hooks, report);
        if (report.cancelled)
            return report;
    }

    writeMenuEntry(target, hooks, report);
    return report;
}

void Installer::keepAddedPlaces(
    const QByteArray& installed, const QString& zipFile, InstallReport& report) const
{
    const QByteArray shipped = readBytes(zipFile);
    // withAddedPlaces gives the shipped bytes followed by the extra records, so cutting off the
    // shipped length leaves just what has to be appended. This holds only while the shipped part
    // comes back unchanged at the front.
    const QByteArray added = withAddedPlaces(shipped, installed).mid(shipped.size());
    if (added.isEmpty())
        return;
    QFile f(zipFile);
    // Writes are buffered, so flush() brings out an error such as a full disk while it can still
    // be reported.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(added) != added.size() || !f.flush()) {
        report.problems.append(QStringLiteral("没能把你加入的地名写回 %1：%2")
                                   .arg(QDir::toNativeSeparators(zipFile), f.errorString()));
    }
}

void Installer::writeMenuEntry(const QString& target, const InstallHooks& hooks, InstallReport& report) const
{
    const IniFile desktop(m_ini.file(), QStringLiteral("Desktop"));
    const QString program = desktop.value(QStringLiteral("Program"));
    const QString id = menuEntryId(m_info.app);
    QString path;
    // The menu entry is optional: without a data folder, a Program value, a usable id or a path
    // inside the target, the method returns without reporting a problem.
    if (hooks.dataHome.isEmpty() || program.isEmpty() || id.isEmpty()
        || !entryPath(withSlash(target), program, &path))
        return;
    // Nothing to offer in the menu when the program did not arrive.
    if (!QFileInfo(path).isFile())
        return;
    DesktopEntry e;
    e.id = id;
    e.name = desktop.value(QStringLiteral("Name"), m_info.name);
    e.genericName = desktop.value(QStringLiteral("GenericName"));
    e.comment = desktop.value(QStringLiteral("Comment"));
    e.categories = desktop.value(QStringLiteral("Categories"));
    // The desktop reads the entry from its own working folder, so the program and its folder are
    // stored as absolute paths.
    e.program = QFileInfo(path).absoluteFilePath();
    e.workingDir = stripSlash(QFileInfo(target).absoluteFilePath());
    QString error;
    if (!installDesktopEntry(e, hooks.dataHome, hooks.iconFiles, &report.written, &error))
        report.problems.append(QStringLiteral("没有建立菜单项：%1").arg(error));
}

QString Installer::startProgram(const QString& target, const InstallHooks& hooks) const
{
    const QString run = IniFile(m_ini.file(), QStringLiteral("Run")).value(QStringLiteral("RunFile"));
    if (run.isEmpty() || !hooks.start)
        return {};
    // Warns and returns the empty text, so each failing check below can end the method in one
    // statement. These failures reach the user through hooks.warn alone and do not enter the
    // report.
    auto fail = [&](const QString& shown, const QString& why) {
        if (hooks.warn)
            hooks.warn(QStringLiteral("无法启动 %1\n\n%2").arg(shown, why));
        return QString();
    };
    QString path;
    if (!entryPath(withSlash(target), run, &path))
        return fail(run, QStringLiteral("这个程序不在安装的文件夹内。"));
    const QFileInfo fi(path);
    if (!fi.exists())
        return fail(path, QStringLiteral("系统找不到指定的文件。"));
    if (!fi.isFile() || !fi.isExecutable())
        return fail(path, QStringLiteral("这个文件不是可以运行的程序。"));
    QString error;
    if (!hooks.start(path, stripSlash(target), &error))
        return fail(path, error);
    return path;
}

void Installer::recordTarget(const QString& target) const
{
    if (isSettingsName(m_info.app))
        Settings(m_info.app).setValue(kSetting, kPath, target);
}

QString Installer::completionMessage(
    const InstallReport& report, const QString& homePage, const QString& mail) const
{
    QString text;
    // ok() is also false when nothing was written and no problem was noted; the last line added
    // below then explains the result.
    if (report.ok()) {
        text = m_info.name + QStringLiteral(" 安装完毕");
    } else {
        text = m_info.name + QStringLiteral(" 没有安装完整");
        QStringList lines = report.problems;
        if (report.cancelled) {
            lines.append(QStringLiteral("复制被取消了。"));
            if (report.installedAnything())
                lines.append(QStringLiteral("已经复制的 %1 个文件留在 %2，没有删除。")
                                 .arg(report.written.size())
                                 .arg(QDir::toNativeSeparators(report.target)));
        }
        // True only as long as callers skip recordTarget and startProgram when ok() is false.
        lines.append(QStringLiteral("安装的位置没有记下，程序也没有启动。"));
        if (!report.installedAnything())
            lines.append(QStringLiteral("什么也没有安装。"));
        text += QStringLiteral("\n\n") + lines.join(u'\n');
    }
    text += QStringLiteral("\n\n如果使用遇到什么问题，请访问") + homePage + u' ';
    text += QStringLiteral("\n\n或和我联系 ") + mail;
    return text;
}

} // namespace velmora
