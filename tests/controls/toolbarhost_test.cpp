/*
 * Exercises the toolbar host: the geometry it gives its frame and toolbar, collapsing by click or
 * by call, the signals it passes on, and the pixels it paints. Most tests build the same small
 * window, call hostToolbar and only then change settings, since hosting is what sizes the host and
 * its frame. Measures that depend on style or font are taken from the toolbar's size hint, while
 * margins, grip and strip sizes are fixed pixel numbers. The last test covers makeToolbarFlat,
 * which works on a toolbar without a host.
 */
#include "controls/ui/toolbarhost.h"

#include "tests/controls/controltest.h"

#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Written without alpha, because at() masks the top byte off before comparing.
constexpr QRgb White = 0xFFFFFF, Grey = 0x808080;

// A window with the host at its top, a borderless frame in the host and a
// toolbar of three buttons in the frame, as the main window builds it.
struct HostedToolbar
{
    HostedToolbar()
        : window(std::make_unique<QWidget>())
    {
        window->resize(600, 400);
        hand = new ToolbarHost(window.get());
        frame = new QFrame(hand);
        frame->setFrameShape(QFrame::NoFrame);
        toolbar = new QToolBar(frame);
        for (const char* text : { "添加", "修改", "删除" })
            toolbar->addAction(QString::fromUtf8(text));
        // Shown already here, since the tests ask whether the frame is visible, and a child of a
        // hidden window never is.
        window->show();
    }

    // Owns the whole tree: the raw pointers below are its descendants and are valid only as long
    // as it lives.
    std::unique_ptr<QWidget> window;
    ToolbarHost* hand = nullptr;
    QFrame* frame = nullptr;
    QToolBar* toolbar = nullptr;
};

// Clicks at a fixed y of 4, which is inside the full host and also inside the strip 9 pixels high
// that remains in the collapsed column style.
void clickAt(ToolbarHost& hand, int x, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(&hand, button, {}, QPoint(x, 4));
}

} // namespace

TEST(ToolbarHost, HostToolbarAcrossFillsTheParentWidthAndHoldsTheToolbarBesideTheGrip)
{
    HostedToolbar t;
    const int buttons = t.toolbar->sizeHint().height();
    t.hand->hostToolbar(t.toolbar, false, 5);

    // The host takes the full parent width of 600. The frame starts at x = 8 and ends 3 short of
    // the right edge, hence 600 - 11 = 589, with 3 pixels above and below it making the 6 added to
    // the height.
    EXPECT_EQ(t.hand->width(), 600);
    EXPECT_EQ(t.hand->height(), buttons + 6);
    EXPECT_EQ(t.frame->geometry(), QRect(8, 3, 600 - 11, buttons));
    EXPECT_EQ(t.toolbar->pos(), QPoint(0, 0));
    EXPECT_EQ(t.toolbar->orientation(), Qt::Horizontal);
    EXPECT_EQ(t.hand->sizeHint(), t.hand->size());
}

TEST(ToolbarHost, ToolbarFollowsItsFrameWhenTheOwnerResizesIt)
{
    HostedToolbar t;
    t.hand->hostToolbar(t.toolbar, false, 5);
    t.hand->resize(400, t.hand->height());
    // Only the frame and its host are resized here; the toolbar has to follow the frame by itself.
    t.frame->resize(400 - 10, t.frame->height());
    EXPECT_EQ(t.toolbar->size(), t.frame->size());
}

TEST(ToolbarHost, HostToolbarAsAColumn)
{
    struct Case
    {
        bool handle;
        int handWidthExtra; // beyond the toolbar's button width
        int frameLeft;
    };
    // The handle moves the frame from x = 3 to x = 18 and widens the host by the same pattern,
    // from 6 to 24 pixels beyond the buttons.
    for (const Case& c : { Case { true, 24, 18 }, Case { false, 6, 3 } }) {
        HostedToolbar t;
        t.hand->hostToolbar(t.toolbar, true, 40, c.handle);
        // Read after hosting, because turning the toolbar upright changes its size hint.
        const int buttons = t.toolbar->sizeHint().width();
        EXPECT_EQ(t.toolbar->orientation(), Qt::Vertical);
        // In a column the third argument is held back from the parent's height: 400 - 40 = 360.
        EXPECT_EQ(t.hand->height(), 400 - 40);
        EXPECT_EQ(t.hand->width(), buttons + c.handWidthExtra) << c.handle;
        EXPECT_EQ(t.frame->x(), c.frameLeft) << c.handle;
        EXPECT_EQ(t.frame->height(), t.hand->contentHeight());
    }
}

TEST(ToolbarHost, HostToolbarGivesAToolbarPlacedDirectlyAFrameOfItsOwn)
{
    QWidget window;
    window.resize(500, 300);
    auto* hand = new ToolbarHost(&window);
    auto* toolbar = new QToolBar(hand);
    toolbar->addAction(QStringLiteral("查找"));
    window.show();

    hand->hostToolbar(toolbar, false, 5);
    // The host has to create this frame itself and name it "Frame"; the search covers direct
    // children only, so a frame nested deeper would not count.
    auto* frame = hand->findChild<QFrame*>(QStringLiteral("Frame"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(toolbar->parentWidget(), frame);
    EXPECT_EQ(frame->geometry(), QRect(8, 3, 500 - 11, toolbar->sizeHint().height()));
}

TEST(ToolbarHost, HostToolbarTakesAWidgetHoldingTheToolbar)
{
    HostedToolbar t;
    // The argument may be a plain widget with the toolbar inside it; the toolbar within must still
    // be found and turned upright.
    auto* holder = new QWidget(t.frame);
    t.toolbar->setParent(holder);
    t.hand->hostToolbar(holder, true, 0, true);
    EXPECT_EQ(t.toolbar->orientation(), Qt::Vertical);
    EXPECT_EQ(t.hand->height(), 400);
}

TEST(ToolbarHost, GripClicksCollapseAndExpandOnlyWhenAllowed)
{
    struct Case
    {
        const char* name;
        bool collapsible;
        bool style;
        int x;
        Qt::MouseButton button;
        bool collapses;
        // A 0 stands for a side that keeps its size from before the collapse.
        QSize collapsedSize;
    };
    // Position, button and setting each have to allow the collapse: x = 18 still counts as the
    // grip, x = 30 does not, and the right button does nothing even on the grip.
    const Case cases[] = {
        { "main window setting", false, false, 10, Qt::LeftButton, false, {} },
        { "across, on the grip", true, false, 10, Qt::LeftButton, true, { 18, 0 } },
        { "across, grip edge", true, false, 18, Qt::LeftButton, true, { 18, 0 } },
        { "across, beside the grip", true, false, 30, Qt::LeftButton, false, {} },
        { "right button", true, false, 10, Qt::RightButton, false, {} },
        { "column style", true, true, 10, Qt::LeftButton, true, { 0, 9 } },
    };
    for (const Case& c : cases) {
        HostedToolbar t;
        t.hand->hostToolbar(t.toolbar, false, 5);
        t.hand->setCollapsible(c.collapsible);
        t.hand->setHorizontalStrip(c.style);
        const QSize before = t.hand->size();
        QSignalSpy changed(t.hand, &ToolbarHost::changed);

        clickAt(*t.hand, c.x, c.button);
        EXPECT_EQ(t.hand->isCollapsed(), c.collapses) << c.name;
        EXPECT_EQ(t.frame->isVisible(), !c.collapses) << c.name;
        EXPECT_EQ(changed.count(), c.collapses ? 1 : 0) << c.name;
        // Where nothing collapsed there is nothing to expand, so the size check ends the case.
        if (!c.collapses) {
            EXPECT_EQ(t.hand->size(), before) << c.name;
            continue;
        }
        // Fills in the unchanged side: { 18, 0 } keeps the old height and gives a narrow upright
        // strip, while { 0, 9 } keeps the width of 600 and gives a flat one.
        const QSize expected(c.collapsedSize.width() ? c.collapsedSize.width() : before.width(),
            c.collapsedSize.height() ? c.collapsedSize.height() : before.height());
        EXPECT_EQ(t.hand->size(), expected) << c.name;

        // Anywhere on the strip expands it again.
        clickAt(*t.hand, c.style ? 100 : 16, Qt::LeftButton);
        EXPECT_FALSE(t.hand->isCollapsed()) << c.name;
        EXPECT_EQ(t.hand->size(), before) << c.name;
        EXPECT_TRUE(t.frame->isVisible()) << c.name;
        // One signal for the collapse and one for the expansion.
        EXPECT_EQ(changed.count(), 2) << c.name;
    }
}

TEST(ToolbarHost, SetExpandedActsOnlyWhenItChangesTheState)
{
    HostedToolbar t;
    t.hand->hostToolbar(t.toolbar, false, 5);
    QSignalSpy changed(t.hand, &ToolbarHost::changed);

    // Collapsing is not allowed until setCollapsible(true), so this call must change nothing and
    // send no signal.
    t.hand->setExpanded(false);
    EXPECT_FALSE(t.hand->isCollapsed()) << "not collapsible";

    t.hand->setCollapsible(true);
    t.hand->setExpanded(true);
    EXPECT_FALSE(t.hand->isCollapsed());
    EXPECT_EQ(changed.count(), 0);
    t.hand->setExpanded(false);
    EXPECT_TRUE(t.hand->isCollapsed());
    // Repeating the current state is ignored, so the count stays at 1.
    t.hand->setExpanded(false);
    EXPECT_TRUE(t.hand->isCollapsed());
    EXPECT_EQ(changed.count(), 1);
    t.hand->setExpanded(true);
    EXPECT_FALSE(t.hand->isCollapsed());
    EXPECT_EQ(t.hand->width(), 600);
}

TEST(ToolbarHost, HostToolbarOnACollapsedHostKeepsItCollapsed)
{
    HostedToolbar t;
    t.hand->hostToolbar(t.toolbar, false, 5);
    t.hand->setCollapsible(true);
    t.hand->setHorizontalStrip(true);
    t.hand->setExpanded(false);
    // The host is collapsed while its window grows, so hosting again has to take the new width of
    // 700 and still keep the strip height of 9. The hidden frame is sized as well.
    t.window->resize(700, 400);
    t.hand->hostToolbar(t.toolbar, false, 5);
    EXPECT_EQ(t.hand->size(), QSize(700, 9));
    EXPECT_EQ(t.frame->width(), t.hand->contentWidth());
}

TEST(ToolbarHost, SizingCursorOverTheGripOnly)
{
    HostedToolbar t;
    t.hand->hostToolbar(t.toolbar, false, 5);
    QSignalSpy moves(t.hand, &ToolbarHost::mouseMove);
    sendMove(*t.hand, QPoint(10, 10));
    EXPECT_EQ(t.hand->cursor().shape(), Qt::SizeHorCursor);
    // The cursor zone is narrower than the click zone: x = 15 already shows the arrow, though a
    // click at x = 18 can still collapse the host. The sizing cursor appears here even though
    // collapsing was not enabled.
    sendMove(*t.hand, QPoint(15, 10));
    EXPECT_EQ(t.hand->cursor().shape(), Qt::ArrowCursor);
    sendMove(*t.hand, QPoint(3, 10));
    sendLeave(*t.hand);
    EXPECT_EQ(t.hand->cursor().shape(), Qt::ArrowCursor);
    // Three moves were sent; the leave resets the cursor but is not reported as a move.
    EXPECT_EQ(moves.count(), 3);
}

TEST(ToolbarHost, MouseEventsArePassedOn)
{
    HostedToolbar t;
    QSignalSpy down(t.hand, &ToolbarHost::mouseDown);
    QSignalSpy up(t.hand, &ToolbarHost::mouseUp);
    QTest::mouseClick(t.hand, Qt::RightButton, {}, QPoint(7, 9));
    ASSERT_EQ(down.count(), 1);
    ASSERT_EQ(up.count(), 1);
    // The signals carry the button first, then x and y.
    EXPECT_EQ(down.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(up.at(0).at(1).toInt(), 7);
    EXPECT_EQ(up.at(0).at(2).toInt(), 9);
}

TEST(ToolbarHost, PaintsAnEtchedFrameAndARaisedGrip)
{
    QWidget window;
    auto* hand = new ToolbarHost(&window);
    hand->resize(100, 40);
    window.show();
    const QImage img = shot(*hand);
    struct Point
    {
        int x, y;
        QRgb colour;
    };
    // The host is 100 x 40. At the top and left the outer line is grey with white inside it; at
    // the right and bottom the order is reversed, so x = 99 is white and x = 98 grey. The grip
    // spans x = 4 to 6 and y = 5 to 35, white on its left and top edges and grey on the others,
    // which makes it look raised.
    const Point points[] = {
        { 50, 0, Grey }, { 50, 1, White }, { 0, 20, Grey }, { 1, 20, White }, // top, left
        { 99, 20, White }, { 98, 20, Grey }, { 50, 39, White }, { 50, 38, Grey }, // right, bottom
        { 4, 20, White }, { 6, 20, Grey }, { 5, 5, White }, { 5, 35, Grey }, // grip
    };
    for (const Point& p : points)
        EXPECT_EQ(at(img, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(ToolbarHost, CollapsedColumnStyleShowsAHorizontalGrip)
{
    HostedToolbar t;
    t.hand->hostToolbar(t.toolbar, false, 5);
    t.hand->setCollapsible(true);
    t.hand->setHorizontalStrip(true);
    t.hand->setExpanded(false);
    const QImage img = shot(*t.hand);
    // The grip now lies along the strip: its light edge is at y = 3 and its dark one at y = 5,
    // with a light left end at x = 3 and a dark right end 3 pixels before the width.
    EXPECT_EQ(at(img, 50, 3), White);
    EXPECT_EQ(at(img, 3, 4), White);
    EXPECT_EQ(at(img, 50, 5), Grey);
    EXPECT_EQ(at(img, t.hand->width() - 3, 4), Grey);
}

TEST(ToolbarHost, MakeFlatAddsOnlyFlatnessAndTheListLayout)
{
    QToolBar bar;
    // Settings that differ from the ones makeToolbarFlat could apply, so an unwanted change would
    // show.
    bar.setIconSize(QSize(20, 20));
    bar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar.setMovable(false);
    // The action gives the bar a button whose autoRaise can be checked.
    bar.addAction(QStringLiteral("打印"));

    makeToolbarFlat(&bar, false);
    EXPECT_EQ(bar.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(bar.iconSize(), QSize(20, 20));
    EXPECT_FALSE(bar.isMovable());
    for (QToolButton* b : bar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(b->autoRaise());

    // The second argument switches the text to beside the icon; the icon size must survive that
    // too.
    makeToolbarFlat(&bar, true);
    EXPECT_EQ(bar.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(bar.iconSize(), QSize(20, 20));
}
