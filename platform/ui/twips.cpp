/*
 * Converts between twips and pixels for each axis, using a whole number of twips per pixel that is
 * worked out afresh from the primary screen on each call.
 */
#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace velmora::twips {

namespace {
int perPixel(bool across)
{
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    const qreal dpi
        = screen ? (across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
    if (dpi <= 0)
        return 15;
    // 144 DPI gives 10, and 168 DPI gives 9 (8.57 rounded). At least 1, since toPixelsX() and
    // toPixelsY() divide by it.
    return qMax(1, int(std::lround(1440.0 / dpi)));
}
} // namespace

int perPixelX()
{
    return perPixel(true);
}
int perPixelY()
{
    return perPixel(false);
}
int toPixelsX(int twips)
{
    return twips / perPixelX();
}
int toPixelsY(int twips)
{
    return twips / perPixelY();
}
int fromPixelsX(int pixels)
{
    return pixels * perPixelX();
}
int fromPixelsY(int pixels)
{
    return pixels * perPixelY();
}

} // namespace velmora::twips
