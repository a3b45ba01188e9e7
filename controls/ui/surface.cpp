/*
 * Paints boxes and lines for the controls. All but slanted lines become rectangle fills, so a
 * stroke covers exact pixels whatever pen the painter holds.
 */
#include "controls/ui/surface.h"

#include <algorithm>

namespace velmora::surface {

void filledBox(QPainter& p, int x1, int y1, int x2, int y2, QRgb colour)
{
    const QRect r(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
    p.fillRect(r, QColor::fromRgb(colour));
}

void box(QPainter& p, int x1, int y1, int x2, int y2, QRgb colour)
{
    filledBox(p, x1, y1, x2, y1, colour);
    filledBox(p, x1, y2, x2, y2, colour);
    filledBox(p, x1, y1, x1, y2, colour);
    filledBox(p, x2, y1, x2, y2, colour);
}

void line(QPainter& p, int x1, int y1, int x2, int y2, QRgb colour)
{
    if (x1 == x2 && y1 == y2)
        return;
    if (y1 == y2) {
        // Pulling the end back one pixel in the drawing direction leaves it out: 0 to 20 fills 0
        // to 19, and 20 to 0 fills 20 to 1.
        filledBox(p, x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y1, colour);
    } else if (x1 == x2) {
        filledBox(p, x1, y1, x1, y2 > y1 ? y2 - 1 : y2 + 1, colour);
    } else {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor::fromRgb(colour), 0));
        p.drawLine(x1, y1, x2, y2);
        p.restore();
    }
}

} // namespace velmora::surface
