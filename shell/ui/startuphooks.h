#pragma once
// Steps of the start and the end of the card manager whose features live in
// other parts of the program. Each is called at its place in the sequence.

class QMenu;
class QWidget;

namespace velmora {

class Settings;

// Asks for the start-up password when one is set; false ends the program.
bool checkStartupPassword(QWidget* parent, Settings& settings);

// Fills the input-method menu from the system's layouts, reads the choice and
// lets the editor's boxes switch the input method with the focus.
void setUpInputMethods(QMenu* inputMenu, QWidget* editor, Settings& settings);
// Switches the keyboard back to the plain layout as the program ends.
void inputMethodOff();

// The tips window, shown modally after the main window when enabled.
void showTipsWindow(QWidget* parent, Settings& settings);

} // namespace velmora
