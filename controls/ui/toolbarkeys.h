#pragma once
// A toolbar reached from the keyboard as one Tab stop: Tab lands on one of
// its buttons (the one used last, else the first that is enabled), the arrow
// keys, Home and End go from button to button, Space and Enter press it.

class QToolBar;

namespace velmora {

// Call once the toolbar holds its buttons; the toolbar owns what it sets up.
void makeToolbarKeyboardReachable(QToolBar* toolbar);

} // namespace velmora
