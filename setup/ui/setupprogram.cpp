/*
 * Reads the command line and goes one of three ways: an install without a window, a removal
 * without a window, or the setup window. The arguments are parsed before a Qt application object
 * exists, because they decide whether a QCoreApplication or a QApplication is made. The windowless
 * ways return 2 for a folder that is not acceptable, 1 when the work fails or there is nothing to
 * remove, and 0 on success; the window way returns the event loop's code.
 */
#include "setup/ui/setupprogram.h"

#include "prefs/siteaddresses.h"
#include "setup/installcopy.h"
#include "setup/installer.h"
#include "setup/ui/setupwindow.h"
#include "setup/uninstaller.h"
#include "shell/ui/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStandardPaths>

#include <cstdio>
#include <optional>

namespace velmora {

namespace {

// An optional without a value means the option was not given, which differs from one given with
// empty text.
struct Options
{
    std::optional<QString> target;
    std::optional<QString> uninstall;
    bool yes = false;
};

void print(std::FILE* to, const QString& text)
{
    std::fputs((text + u'\n').toUtf8().constData(), to);
}

const char* kUsage = "usage: setup [--target DIR] [--yes]\n"
                     "       setup --uninstall DIR [--yes]\n"
                     "  --target DIR     the folder to install into\n"
                     "  --uninstall DIR  remove the program from DIR (the cards, photos and settings stay)\n"
                     "  --yes            without a window and without questions\n";

// False with a message on standard error for arguments it does not know.
bool parse(int argc, char** argv, Options* out, bool* help)
{
    // A spaced option takes the next argument as its value and moves the index past it. As the
    // last argument it has no value, matches no branch and ends up as unknown.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == u"--yes" || a == u"-y") {
            out->yes = true;
        } else if (a == u"--target" && i + 1 < argc) {
            out->target = QString::fromLocal8Bit(argv[++i]);
        } else if (a.startsWith(QStringLiteral("--target="))) {
            // "--target=" is 9 characters long, so "--target=/opt/x" gives "/opt/x"; the 12 below
            // is the length of "--uninstall=".
            out->target = a.mid(9);
        } else if (a == u"--uninstall" && i + 1 < argc) {
            out->uninstall = QString::fromLocal8Bit(argv[++i]);
        } else if (a.startsWith(QStringLiteral("--uninstall="))) {
            out->uninstall = a.mid(12);
        } else if (a == u"--help" || a == u"-h") {
            *help = true;
        } else {
            std::fprintf(stderr, "setup: unknown argument: %s\n%s", argv[i], kUsage);
            return false;
        }
    }
    return true;
}

// Shared by the install, the removal and the window, so that the menu entry is looked for under
// the same data folder in which an install is told to put it. The copier and the callbacks stay
// unset for the caller to fill.
InstallHooks commonHooks()
{
    InstallHooks hooks;
    hooks.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    hooks.iconFiles = programIconFiles();
    return hooks;
}

int installWithoutWindow(int argc, char** argv, const Options& options)
{
    // Has to exist before applicationDirPath() is asked, which is where the kit's folder comes
    // from.
    QCoreApplication app(argc, argv);
    const Installer installer(QCoreApplication::applicationDirPath());
    const QString target = options.target.value_or(installer.proposedTarget());
    if (!Installer::isAcceptableTarget(target)) {
        print(stderr, QStringLiteral("目录错误.........."));
        return 2;
    }
    // The hooks only point to the copier, so it must outlive runInstall().
    PlainCopier copier;
    InstallHooks hooks = commonHooks();
    hooks.copier = &copier;
    hooks.warn = [](const QString& text) { print(stderr, text); };
    // Nothing is started: a scripted install ends with the files in place.
    const InstallReport report = installer.runInstall(target, hooks);
    // Printed before the outcome is looked at, so a failed install also lists what it had written.
    for (const QString& w : report.written)
        print(stdout, w);
    if (report.ok())
        installer.recordTarget(target);
    print(report.ok() ? stdout : stderr,
        installer.completionMessage(report, site::homePage(), site::mailAddress()));
    return report.ok() ? 0 : 1;
}

int uninstallWithoutWindow(int argc, char** argv, const QString& target)
{
    QCoreApplication app(argc, argv);
    const Installer installer(QCoreApplication::applicationDirPath());
    if (!Installer::isAcceptableTarget(target)) {
        print(stderr, QStringLiteral("目录错误.........."));
        return 2;
    }
    // Asked before anything is deleted, so a wrong folder ends with a message and exit code 1.
    if (!hasInstallation(installer, target)) {
        print(stderr, noInstallationText(installer, target));
        return 1;
    }
    const UninstallReport report = uninstall(installer, target, commonHooks().dataHome);
    for (const QString& r : report.removed)
        print(stdout, r);
    print(report.ok() ? stdout : stderr, uninstallMessage(report, target));
    return report.ok() ? 0 : 1;
}

} // namespace

int runSetup(int argc, char** argv)
{
    Options options;
    bool help = false;
    if (!parse(argc, argv, &options, &help))
        return 2;
    // Tested after the whole line has parsed: an unknown argument beside --help still gives the
    // error and code 2.
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.uninstall && options.target) {
        std::fprintf(stderr, "setup: --target and --uninstall do not go together\n%s", kUsage);
        return 2;
    }
    if (options.uninstall && options.yes)
        return uninstallWithoutWindow(argc, argv, *options.uninstall);
    if (options.yes)
        return installWithoutWindow(argc, argv, options);

    // Must come before the QApplication, whose constructor ends the process when it cannot reach a
    // display.
    if (graphicalSessionMissing(argc, argv)) {
        std::fputs("维墨拉安装程序是图形界面程序，需要桌面会话（未设置 DISPLAY 或 WAYLAND_DISPLAY）。\n"
                   "没有桌面时可以这样安装：setup --target 目录 --yes\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    prepareApplication(app);
    // The window keeps a reference to this object, so it is declared first and destroyed last.
    const Installer installer(QCoreApplication::applicationDirPath());
    SetupWindow window(installer, commonHooks());
    if (options.target)
        window.pathBox()->setText(*options.target);
    // Without --yes the folder is only filled in; nothing is removed until the user presses the
    // button and confirms.
    if (options.uninstall)
        window.pathBox()->setText(*options.uninstall);
    window.show();
    return app.exec();
}

} // namespace velmora
