#include "shell/ui/startuphooks.h"

#include "editor/ui/inputmethodswitcher.h"
#include "prefs/settings.h"
#include "prefs/ui/passworddialogs.h"
#include "prefs/ui/tipsdialog.h"
#include "shell/ui/mainwindow.h"
#include "store/cardstore.h"

#include <QCoreApplication>

#include <QMenu>

namespace velmora {

bool checkStartupPassword(QWidget* parent, Settings& settings)
{
    return askStartupPassword(parent, settings);
}

void setUpInputMethods(QMenu* inputMenu, QWidget*, Settings& settings)
{
    InputMethodSwitcher& switcher = InputMethodSwitcher::instance();
    // The switcher writes the whole menu, its heading included. The editor's
    // boxes join it as their pages are built.
    if (inputMenu)
        inputMenu->clear();
    switcher.setUp(inputMenu, settings);
}

void inputMethodOff()
{
    InputMethodSwitcher& switcher = InputMethodSwitcher::instance();
    switcher.inputMethodOff();
    // The plain layout should be back before the program is gone; a stalled
    // framework does not hold the end up for long.
    switcher.finishSwitching(1000);
}

void showTipsWindow(QWidget* parent, Settings& settings)
{
    auto* window = qobject_cast<MainWindow*>(parent);
    showTips(
        parent, window ? window->store().shippedPath() : QCoreApplication::applicationDirPath(), settings);
}

} // namespace velmora
