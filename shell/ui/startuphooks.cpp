#include "shell/ui/startuphooks.h"

#include "editor/ui/inputmethodswitcher.h"
#include "prefs/settings.h"

#include <QMenu>

namespace velmora {

// The password dialog is not part of this build yet: nothing to ask.
bool checkStartupPassword(QWidget*, Settings&) { return true; }

void setUpInputMethods(QMenu* inputMenu, QWidget* editor, Settings& settings)
{
    InputMethodSwitcher& switcher = InputMethodSwitcher::instance();
    // The switcher writes the whole menu, its heading included.
    if (inputMenu)
        inputMenu->clear();
    switcher.setUp(inputMenu, settings);
    if (editor)
        InputMethodSwitcher::attachEditorBoxes(editor);
}

void inputMethodOff() { InputMethodSwitcher::instance().inputMethodOff(); }

// The tips window is not part of this build yet.
void showTipsWindow(QWidget*, Settings&) {}

} // namespace velmora
