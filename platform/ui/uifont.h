#pragma once
// Text boxes whose Chinese text is drawn by a fallback font place it too high:
// the box centres the line of its own font and the taller fallback line sits
// above it. Where the desktop's font holds no Chinese, the program therefore
// asks for a CJK family first, which also draws Latin text, so every box holds
// its text on one baseline.

#include <QFont>

class QApplication;
class QWidget;

namespace velmora {

// Puts an installed CJK family in front of the application font's families
// when that font cannot write Simplified Chinese; otherwise nothing changes.
void preferCjkFont(QApplication& app);

// The font made bold, drawn from the face of its regular weight with the
// strokes thickened by the renderer: the bold CJK face is a second file of
// some 20 MB to open, parse and page in, for the few bold lines a window has.
// A family without a face named "Regular" gets its own bold face as before.
QFont boldFromRegularFace(QFont font);
// The same for a widget that makes its font bold itself (a header view sizes
// its sections for bold labels): its regular text stays as it was. A font of
// its own costs the widget a font engine of its own, so this is best done
// when the widget first measures.
void keepBoldToRegularFace(QWidget* widget);

} // namespace velmora
