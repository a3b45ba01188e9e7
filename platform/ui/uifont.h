#pragma once
// Text boxes whose Chinese text is drawn by a fallback font place it too high:
// the box centres the line of its own font and the taller fallback line sits
// above it. Where the desktop's font holds no Chinese, the program therefore
// asks for a CJK family first, which also draws Latin text, so every box holds
// its text on one baseline.

class QApplication;

namespace velmora {

// Puts an installed CJK family in front of the application font's families
// when that font cannot write Simplified Chinese; otherwise nothing changes.
void preferCjkFont(QApplication& app);

} // namespace velmora
