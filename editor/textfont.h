#pragma once
// Text boxes whose Chinese text is drawn by a fallback font place it too high:
// the box centres the line of its own font and the taller fallback line sits
// above it. The editor and its dialogs therefore ask for a CJK family first,
// which also draws Latin text, so every box holds its text on one baseline.

class QWidget;

namespace velmora {

// Puts a CJK family in front of the widget's font families; the widget's
// children inherit it. Without such a family installed nothing changes.
void preferCjkFont(QWidget* widget);

} // namespace velmora
