#pragma once
// Where the preview control puts its parts, in twips: the viewport, the sheet
// resting 3 margins in, its two shadow lines, and the scroll bars, whose range
// is compressed into 0..32767 when the sheet needs more.

#include <QLine>
#include <QRect>
#include <QSize>

namespace velmora {

class SheetLayout final
{
public:
    static constexpr int Margin = 100;
    static constexpr int MaxScroll = 32767;

    struct Bar
    {
        QRect rect;
        int maximum = 0;
        double scale = 1;
        bool visible = true;
    };

    // An A4 sheet in an empty viewport.
    SheetLayout();

    void setSheetSize(const QSize& size) { m_sheet.setSize(size); }
    QSize sheetSize() const { return m_sheet.size(); }

    // The layout for a control of this size with these scroll bar
    // thicknesses; the sheet goes back to its resting place.
    void layout(const QSize& control, int vBarWidth, int hBarHeight);
    // The sheet moved to the scroll bars' values; the shadow moves with it.
    void scrollHorizontally(int value);
    void scrollVertically(int value);

    QRect viewport() const { return m_viewport; }
    QRect sheet() const { return m_sheet; }
    QLine bottomShadow() const { return m_line1; }
    QLine rightShadow() const { return m_line2; }
    const Bar& horizontal() const { return m_h; }
    const Bar& vertical() const { return m_v; }

private:
    static void setRange(Bar& bar, int range);
    int offset(const Bar& bar, int range, int value) const;

    QRect m_viewport;
    QRect m_sheet;
    QLine m_line1;
    QLine m_line2;
    Bar m_h;
    Bar m_v;
};

} // namespace velmora
