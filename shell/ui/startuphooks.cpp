#include "shell/ui/startuphooks.h"

#include "editor/ui/inputmethodswitcher.h"
#include "prefs/settings.h"

#include <QMenu>

namespace velmora {

// The password dialog is not part of this build yet: nothing to ask.
bool checkStartupPassword(QWidget*, Settings&) { return true; }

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

// The tips window is not part of this build yet.
void showTipsWindow(QWidget*, Settings&) {}

} // namespace velmora
