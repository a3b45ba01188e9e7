#include "shell/startuphooks.h"

#include "prefs/settings.h"

#include <QMenu>

namespace velmora {

// The password dialog is not part of this build yet: nothing to ask.
bool checkStartupPassword(QWidget*, Settings&) { return true; }

// The input-method switching is not part of this build yet: the menu keeps
// only its heading.
void setUpInputMethods(QMenu*, Settings&) {}
void inputMethodOff() {}

// The tips window is not part of this build yet.
void showTipsWindow(QWidget*, Settings&) {}

} // namespace velmora
