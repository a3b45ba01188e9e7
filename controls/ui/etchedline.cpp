/*
 * Paints a grey line beside a white one and holds the widget at two pixels thick. The direction is
 * not stored: the constructor only picks a starting shape, and painting, size hint and resizing
 * derive it again from the current width and height.
 */
#include "controls/ui/etchedline.h"

#include "controls/ui/surface.h"

#include <QPainter>

namespace velmora {

using namespace surface;

EtchedLine::EtchedLine(QWidget* parent)
    : EtchedLine(Qt::Horizontal, parent)
{
}

EtchedLine::EtchedLine(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        resize(20, 2);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        resize(2, 20);
    }
}

Qt::Orientation EtchedLine::orientation() const
{
    return width() > height() ? Qt::Horizontal : Qt::Vertical;
}

QSize EtchedLine::sizeHint() const
{
    return orientation() == Qt::Horizontal ? QSize(20, 2) : QSize(2, 20);
}

void EtchedLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int sw = width();
    const int sh = height();
    if (orientation() == Qt::Horizontal) {
        line(p, 0, 0, sw, 0, Grey);
        line(p, 0, 1, sw, 1, White);
    } else {
        line(p, 0, 0, 0, sh, Grey);
        line(p, 1, 0, 1, sh, White);
    }
}

void EtchedLine::resizeEvent(QResizeEvent*)
{
    // The inner resize leads back here, and the test for 2 stops it. 100 by 7 becomes 100 by 2,
    // while a square 20 by 20 counts as vertical and becomes 2 by 20.
    if (orientation() == Qt::Horizontal) {
        if (height() != 2)
            resize(width(), 2);
    } else if (width() != 2) {
        resize(2, height());
    }
}

} // namespace velmora
