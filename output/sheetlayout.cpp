/*
 * Computes the preview's geometry as rectangles and lines and draws nothing itself. layout() fixes
 * the viewport, the bar ranges and the resting place of the sheet, and the scroll methods work
 * from those results. After setSheetSize, layout() therefore has to run again before scrolling.
 */
#include "output/sheetlayout.h"

#include "output/printsurface.h"

#include <cmath>

namespace velmora {

SheetLayout::SheetLayout()
    : m_sheet(3 * Margin, 3 * Margin, int(A4Width), int(A4Height))
{
}

void SheetLayout::setRange(Bar& bar, int range)
{
    // A range of 65534 gives scale 0.5, and offset() divides by it, so the bar's last value 32767
    // moves the sheet the full 65534. A negative range becomes a maximum of 0.
    if (range > MaxScroll) {
        bar.maximum = MaxScroll;
        bar.scale = double(MaxScroll) / range;
    } else {
        bar.maximum = std::max(range, 0);
        bar.scale = 1;
    }
}

void SheetLayout::layout(const QSize& control, int vBarWidth, int hBarHeight)
{
    m_viewport.moveTo(0, 0);
    // When the control leaves 100 or less in width, or 400 or less in height, that dimension keeps
    // its previous value.
    if (control.width() - vBarWidth > 100)
        m_viewport.setWidth(control.width() - vBarWidth);
    if (control.height() - hBarHeight > 400)
        m_viewport.setHeight(control.height() - hBarHeight);
    // QRect's right() and bottom() lie one inside the edge, hence the + 1 that sets the bars
    // directly beside the viewport.
    m_v.rect = QRect(m_viewport.right() + 1, 0, vBarWidth, m_viewport.height());
    m_h.rect = QRect(0, m_viewport.bottom() + 1, m_viewport.width(), hBarHeight);
    setRange(m_h, m_sheet.width() - m_viewport.width() + 6 * Margin);
    setRange(m_v, m_sheet.height() - m_viewport.height() + 6 * Margin);
    m_sheet.moveTo(3 * Margin, 3 * Margin);

    const int left = m_sheet.x(), top = m_sheet.y();
    const int right = left + m_sheet.width(), bottom = top + m_sheet.height();
    m_line1 = QLine(left + Margin <= 0 ? right : left + Margin, bottom, right, bottom);
    m_line2 = QLine(right, top + Margin <= 0 ? bottom : top + Margin, right, bottom);
    // A bar hides once more than six margins are spare: for a sheet 11907 wide, above a viewport
    // width of 12507.
    m_h.visible = !(m_viewport.width() - m_sheet.width() > 6 * Margin);
    m_v.visible = !(m_viewport.height() - m_sheet.height() > 6 * Margin);
}

int SheetLayout::offset(const Bar& bar, int range, int value) const
{
    return range <= MaxScroll ? value : int(std::lround(value / bar.scale));
}

void SheetLayout::scrollHorizontally(int value)
{
    const int range = m_sheet.width() - m_viewport.width() + 6 * Margin;
    const int left = 3 * Margin - offset(m_h, range, value);
    // The position follows from the bar value alone, and the shadow moves by the difference, so
    // repeating a value shifts nothing. Value 500 at scale 1 puts the sheet at -200.
    const int dx = left - m_sheet.x();
    m_line1.translate(dx, 0);
    m_line2.translate(dx, 0);
    m_sheet.moveLeft(left);
}

void SheetLayout::scrollVertically(int value)
{
    const int range = m_sheet.height() - m_viewport.height() + 6 * Margin;
    const int top = 3 * Margin - offset(m_v, range, value);
    const int dy = top - m_sheet.y();
    m_line1.translate(0, dy);
    m_line2.translate(0, dy);
    m_sheet.moveTop(top);
}

} // namespace velmora
