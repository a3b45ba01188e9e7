// Shows the folder browser or the installer window, for a look at them:
// setup_preview open|save|window [FOLDER]
#include "platform/ui/messages.h"
#include "setup/installer.h"
#include "setup/ui/folderbrowser.h"
#include "setup/ui/setupwindow.h"
#include "shell/ui/application.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QDir>

using namespace velmora;

// The settings are isolated before the application object exists, so that a preview leaves the
// user's own settings alone. Without arguments it previews "save" on the home folder.
int main(int argc, char** argv)
{
    test::isolateSettings();
    QApplication app(argc, argv);
    prepareApplication(app);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("save");
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::homePath();
    if (which == u"window") {
        const Installer installer(folder);
        SetupWindow w(installer, {});
        w.show();
        return app.exec();
    }
    FolderBrowser browser;
    browser.setStartFolder(folder);
    browser.setOfferNewFolder(true);
    browser.setOfferSubfolders(true);
    // Only "open" selects choose(); other words, misspelt ones too, end up in chooseOrMake(). With
    // both offers on, the first shows the subfolder check box and the second the button for a new
    // folder.
    const QString chosen = which == u"open" ? browser.choose() : browser.chooseOrMake();
    std::printf("%s %d\n", qPrintable(chosen), browser.includeSubfolders());
    return 0;
}
