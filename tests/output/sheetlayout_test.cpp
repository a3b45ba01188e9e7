/*
 * Checks the geometry of the preview sheet with plain numbers in twips. layout() takes the
 * control's size and the bar thicknesses and sets viewport, bars, sheet and shadows; the scroll
 * calls then move sheet and shadows by a bar value counted from the resting place, not from the
 * last position. A new layout() undoes the scrolling.
 */
#include "output/sheetlayout.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

constexpr int Bar = 255; // scroll bar thickness in twips

TEST(SheetLayout, AnA4SheetRestsThreeHundredTwipsIn)
{
    SheetLayout l;
    l.layout(QSize(6000, 5000), Bar, Bar);
    EXPECT_EQ(l.sheet(), QRect(300, 300, 11907, 16832));
    EXPECT_EQ(l.viewport(), QRect(0, 0, 6000 - Bar, 5000 - Bar));
    // The range is what the viewport cannot show plus 300 on either side: 11907 - 5745 + 600 =
    // 6762.
    EXPECT_EQ(l.horizontal().maximum, 11907 - (6000 - Bar) + 600);
    EXPECT_EQ(l.vertical().maximum, 16832 - (5000 - Bar) + 600);
    EXPECT_EQ(l.horizontal().rect, QRect(0, 5000 - Bar, 6000 - Bar, Bar));
    EXPECT_EQ(l.vertical().rect, QRect(6000 - Bar, 0, Bar, 5000 - Bar));
    // The shadow hangs along the bottom and right edges, a margin in from the corner.
    EXPECT_EQ(l.bottomShadow(), QLine(400, 300 + 16832, 300 + 11907, 300 + 16832));
    EXPECT_EQ(l.rightShadow(), QLine(300 + 11907, 400, 300 + 11907, 300 + 16832));
}

TEST(SheetLayout, ABarHidesOnlyWhenTheViewportIsMoreThanSixHundredLarger)
{
    // The range is 600 minus the spare room: at 600 it is 0 and the bar still shows, at 601 it
    // would be -1, so the bar hides and its maximum is 0.
    struct
    {
        int spare; // viewport minus sheet
        bool visible;
        int maximum;
    } cases[] = { { 600, true, 0 }, { 601, false, 0 }, { 599, true, 1 }, { -1000, true, 1600 } };
    for (const auto& c : cases) {
        SheetLayout l;
        l.setSheetSize(QSize(9000, 9000));
        l.layout(QSize(9000 + c.spare + Bar, 9000 + c.spare + Bar), Bar, Bar);
        EXPECT_EQ(l.horizontal().visible, c.visible) << c.spare;
        EXPECT_EQ(l.vertical().visible, c.visible) << c.spare;
        EXPECT_EQ(l.horizontal().maximum, c.maximum) << c.spare;
    }
}

TEST(SheetLayout, ARangeAbove32767IsCompressedAndTheShadowFollowsTheSheet)
{
    SheetLayout l;
    // Range 40000: sheet width - viewport width + 600.
    l.setSheetSize(QSize(40000 + 5000 - 600, 8000));
    l.layout(QSize(5000 + Bar, 9000), Bar, Bar);
    ASSERT_EQ(l.horizontal().maximum, 32767);
    EXPECT_DOUBLE_EQ(l.horizontal().scale, 32767.0 / 40000);
    const QLine bottom = l.bottomShadow(), right = l.rightShadow();
    // The bar value is divided by the scale, so the top value 32767 stands for the full 40000
    // twips: 300 - 40000 = -39700.
    l.scrollHorizontally(32767);
    EXPECT_EQ(l.sheet().x(), 300 - 40000);
    EXPECT_EQ(l.bottomShadow(), bottom.translated(-40000, 0));
    EXPECT_EQ(l.rightShadow(), right.translated(-40000, 0));
    EXPECT_EQ(l.rightShadow().x1(), l.sheet().x() + l.sheet().width());
    l.scrollHorizontally(0);
    EXPECT_EQ(l.sheet().x(), 300);
    EXPECT_EQ(l.bottomShadow(), bottom);
}

TEST(SheetLayout, ScrollingDownMovesTheSheetUpByTheValue)
{
    SheetLayout l;
    l.layout(QSize(6000, 5000), Bar, Bar);
    l.scrollVertically(1000);
    EXPECT_EQ(l.sheet().topLeft(), QPoint(300, -700));
    EXPECT_EQ(l.rightShadow().y1(), -600);
    // A new layout puts the sheet back whatever the bars show.
    l.layout(QSize(6000, 5000), Bar, Bar);
    EXPECT_EQ(l.sheet().topLeft(), QPoint(300, 300));
}

TEST(SheetLayout, ATooSmallControlKeepsTheViewportItHad)
{
    SheetLayout l;
    l.layout(QSize(6000, 5000), Bar, Bar);
    // This would leave a viewport of 100 by 400, which is too small, so the earlier 5745 by 4745
    // stays; one twip more each way is accepted.
    l.layout(QSize(Bar + 100, Bar + 400), Bar, Bar);
    EXPECT_EQ(l.viewport().size(), QSize(6000 - Bar, 5000 - Bar));
    l.layout(QSize(Bar + 101, Bar + 401), Bar, Bar);
    EXPECT_EQ(l.viewport().size(), QSize(101, 401));
}

} // namespace
