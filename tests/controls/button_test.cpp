/*
 * Checks how the button is drawn in its styles and looks, when the mouse makes it click, and which
 * property changes it reports. makeButton supplies a shown 75 by 25 button with a known back
 * colour, the send helpers bring it into the hover or pressed look, and shot grabs the image. The
 * tests then compare single pixels, the area covered by one caption colour, or two whole images,
 * so size, font and back colour must stay equal between compared shots.
 */
#include "controls/ui/button.h"

#include "tests/controls/controltest.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;
using namespace velmora::test;
using Style = Button::Style;

namespace {

constexpr QRgb White = 0xFFFFFF, Black = 0x000000, Grey = 0x808080, LightGrey = 0xA0A0A0, PaleGrey = 0xD0D0D0,
               PalerGrey = 0xE0E0E0, Blue = 0x0000FF, Green = 0x00FF00;
// A background no look draws itself.
constexpr QRgb Back = 0x336699;

enum class Look { Normal, Hover, Pressed };

// The caller owns the button, which has no parent and is therefore a window of its own.
std::unique_ptr<Button> makeButton(Style style, const QString& caption = QStringLiteral("按钮"))
{
    auto b = std::make_unique<Button>(caption, style);
    // Unsmoothed glyphs, so caption pixels carry exactly the caption colour.
    QFont f = b->font();
    f.setStyleStrategy(QFont::NoAntialias);
    b->setFont(f);
    // Set before the button is shown, because a new back colour alone does not redraw it.
    b->setBackColor(QColor::fromRgb(Back));
    b->resize(75, 25);
    b->show();
    return b;
}

// Normal sends nothing, so it relies on a button fresh from makeButton. Pressed leaves the button
// held down, as no release follows.
void showLook(Button& b, Look look)
{
    if (look == Look::Hover)
        sendEnter(b);
    else if (look == Look::Pressed)
        sendPress(b, QPoint(30, 12));
}

// Where the caption may be drawn, clear of every edge.
QRect inner(const Button& b)
{
    // For a 75 by 25 button this covers columns 3 to 71 and rows 2 to 22. The edge lines stay
    // outside, so their black, grey or white is not taken for caption pixels.
    return QRect(3, 2, b.width() - 6, b.height() - 4);
}

// Three points going in from the top left corner and two from the bottom right show which edge
// lines a look draws and where the back colour begins.
struct PixelCase
{
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    Style style;
    Look look;
    // Points from the corners: (0,0), (1,1), (2,2) and (W-1,H-1), (W-2,H-2).
    QRgb p00, p11, p22, pW1, pW2;
};

// Style 1 paints a gradient; its edges are checked separately.
const PixelCase pixelCases[] = {
    { "flat_normal", Style::Flat, Look::Normal, Back, Back, Back, Back, Back },
    { "flat_hover", Style::Flat, Look::Hover, White, Back, Back, Grey, Back },
    { "flat_pressed", Style::Flat, Look::Pressed, Grey, Back, Back, White, Back },
    { "outlined_normal", Style::Outlined, Look::Normal, LightGrey, Back, Back, LightGrey, Back },
    { "outlined_hover", Style::Outlined, Look::Hover, White, Back, Back, Grey, Back },
    { "outlined_pressed", Style::Outlined, Look::Pressed, Grey, Back, Back, White, Back },
    { "raised_normal", Style::Raised, Look::Normal, White, Back, Back, Grey, Back },
    { "raised_hover", Style::Raised, Look::Hover, Black, White, Back, Black, Grey },
    { "raised_pressed", Style::Raised, Look::Pressed, Black, Grey, Back, Black, Grey },
    { "solid_normal", Style::Solid, Look::Normal, LightGrey, Back, Back, LightGrey, Back },
    { "solid_hover", Style::Solid, Look::Hover, Grey, Black, PaleGrey, Grey, Black },
    { "solid_pressed", Style::Solid, Look::Pressed, Black, PalerGrey, Black, Black, PalerGrey },
};

// Takes its row through GetParam, so each row runs and fails as a test of its own.
class ButtonLooks : public ::testing::TestWithParam<PixelCase>
{
};

} // namespace

TEST_P(ButtonLooks, EdgesFollowTheDrawingRules)
{
    const PixelCase& c = GetParam();
    auto b = makeButton(c.style);
    showLook(*b, c.look);
    const QImage img = shot(*b);
    const int w = b->width(), h = b->height();
    EXPECT_EQ(at(img, 0, 0), c.p00);
    EXPECT_EQ(at(img, 1, 1), c.p11);
    EXPECT_EQ(at(img, 2, 2), c.p22);
    EXPECT_EQ(at(img, w - 1, h - 1), c.pW1);
    EXPECT_EQ(at(img, w - 2, h - 2), c.pW2);
}

// The function names the tests after their rows; without it GoogleTest would number them.
INSTANTIATE_TEST_SUITE_P(AllStyles, ButtonLooks, ::testing::ValuesIn(pixelCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Button, RaisedHoverHasAGreyInnerShadowOnTwoSides)
{
    auto b = makeButton(Style::Raised);
    sendEnter(*b);
    const QImage img = shot(*b);
    const int w = b->width(), h = b->height();
    // These points lie one pixel in and away from the corners. The bottom and right lines are
    // grey, the top and left lines white.
    EXPECT_EQ(at(img, 20, h - 2), Grey);
    EXPECT_EQ(at(img, w - 2, 10), Grey);
    EXPECT_EQ(at(img, 20, 1), White);
    EXPECT_EQ(at(img, 1, 10), White);
}

TEST(Button, CaptionColourFollowsTheLook)
{
    struct Case
    {
        Style style;
        Look look;
        QRgb caption;
    };
    const Case cases[] = {
        { Style::Gradient, Look::Normal, Grey },
        { Style::Gradient, Look::Hover, Blue },
        { Style::Flat, Look::Normal, Black },
        { Style::Flat, Look::Hover, Blue },
        { Style::Raised, Look::Pressed, Blue },
        { Style::Solid, Look::Hover, Green },
        { Style::Solid, Look::Pressed, Blue },
    };
    for (const Case& c : cases) {
        auto b = makeButton(c.style);
        showLook(*b, c.look);
        const QImage img = shot(*b);
        // One pixel of the colour is enough. In the normal gradient look grey can only be the
        // caption: it is level 128, while the lowest gradient row is 135.
        EXPECT_FALSE(pixelsOf(img, c.caption, inner(*b)).isEmpty())
            << "style " << int(c.style) << " look " << int(c.look);
    }
}

TEST(Button, CaptionIsCentredAndRisesOnePixelWhenPressed)
{
    auto b = makeButton(Style::Raised);
    // The rectangle encloses the pixels of the given colour, so it stands for the caption's
    // position.
    const QRect normal = pixelsOf(shot(*b), Black, inner(*b));
    sendEnter(*b);
    const QRect hover = pixelsOf(shot(*b), Blue, inner(*b));
    sendPress(*b, QPoint(30, 12));
    const QRect pressed = pixelsOf(shot(*b), Blue, inner(*b));

    // Two empty rectangles would compare equal, so the checks below mean something only once a
    // caption was found.
    ASSERT_FALSE(normal.isEmpty());
    // Hovering changes the caption's colour but not its place.
    EXPECT_EQ(hover, normal);
    // y grows downwards, so -1 moves the rectangle one pixel up.
    EXPECT_EQ(pressed, hover.translated(0, -1));
    // Centred within a pixel of rounding and of the glyphs' side bearings.
    EXPECT_LE(std::abs(normal.left() - (b->width() - 1 - normal.right())), 3);
}

TEST(Button, DisabledCaptionIsEmbossedInEveryStyleAndIgnoresTheMouse)
{
    for (Style style : { Style::Gradient, Style::Flat, Style::Outlined, Style::Raised, Style::Solid }) {
        auto b = makeButton(style);
        b->setEnabled(false);
        const QImage before = shot(*b);
        const QRect grey = pixelsOf(before, Grey, inner(*b));
        const QRect white = pixelsOf(before, White, inner(*b));
        ASSERT_FALSE(grey.isEmpty()) << int(style);
        ASSERT_FALSE(white.isEmpty()) << int(style);
        // The grey caption lies one pixel up and left of the white one.
        EXPECT_EQ(white.right(), grey.right() + 1) << int(style);
        EXPECT_EQ(white.bottom(), grey.bottom() + 1) << int(style);
        // The caption colours of the enabled looks must be gone, not merely covered in part by the
        // embossed text.
        for (QRgb lit : { Black, Blue, Green })
            EXPECT_TRUE(pixelsOf(before, lit, inner(*b)).isEmpty()) << int(style);

        QSignalSpy clicks(b.get(), &Button::click);
        sendEnter(*b);
        sendMove(*b, QPoint(30, 12));
        QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(30, 12));
        // Entering, moving and clicking must leave the whole image as it was, not just the
        // caption.
        EXPECT_EQ(shot(*b), before) << int(style);
        EXPECT_EQ(clicks.count(), 0);
    }
}

// A button disabled before it was ever drawn shows, and grabs, the disabled
// look as one disabled on screen does.
TEST(Button, DisabledBeforeItIsFirstDrawnShowsTheDisabledLook)
{
    auto onScreen = makeButton(Style::Raised);
    onScreen->setEnabled(false);
    const QImage disabled = shot(*onScreen);

    QWidget parent;
    // The parent owns this button and is not shown yet, so nothing has been painted. The default
    // size of 75 by 25 already matches the one makeButton sets.
    auto* hidden = new Button(QStringLiteral("按钮"), Style::Raised, &parent);
    // Font and back colour must equal those of the other button, or the images would differ for
    // reasons other than the look.
    hidden->setFont(onScreen->font());
    hidden->setBackColor(QColor::fromRgb(Back));
    hidden->setEnabled(false);
    EXPECT_EQ(shot(*hidden), disabled);
    // Switched on and off again while hidden; the last state is the one that must appear when the
    // window opens.
    hidden->setEnabled(true);
    hidden->setEnabled(false);
    parent.resize(200, 100);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(shot(*hidden), disabled);
}

TEST(Button, EnablingAgainRedrawsTheNormalLook)
{
    auto b = makeButton(Style::Raised);
    const QImage normal = shot(*b);
    b->setEnabled(false);
    // The disabled drawing has to be replaced at once, without waiting for a mouse event.
    b->setEnabled(true);
    EXPECT_EQ(shot(*b), normal);
}

TEST(Button, ClickOnlyForTheLeftButtonReleasedOverAnEnabledButton)
{
    struct Case
    {
        const char* name;
        Style style;
        bool enabled;
        Qt::MouseButton button;
        // Position of the release in the button's own coordinates; the press is at (40, 12) in
        // every row.
        QPoint release;
        int clicks;
    };
    // x 90 lies beyond the width of 75, and y -3 lies above the top edge. Styles 0 and 6 have no
    // drawing of their own but still click.
    const Case cases[] = {
        { "inside", Style::Raised, true, Qt::LeftButton, { 40, 12 }, 1 },
        { "outside", Style::Raised, true, Qt::LeftButton, { 90, 12 }, 0 },
        { "above", Style::Raised, true, Qt::LeftButton, { 40, -3 }, 0 },
        { "right button", Style::Raised, true, Qt::RightButton, { 40, 12 }, 0 },
        { "disabled", Style::Raised, false, Qt::LeftButton, { 40, 12 }, 0 },
        { "style 0", Style(0), true, Qt::LeftButton, { 40, 12 }, 1 },
        { "style 6", Style(6), true, Qt::LeftButton, { 40, 12 }, 1 },
    };
    for (const Case& c : cases) {
        auto b = makeButton(c.style);
        b->setEnabled(c.enabled);
        QSignalSpy clicks(b.get(), &Button::click);
        QTest::mousePress(b.get(), c.button, {}, QPoint(40, 12));
        QTest::mouseRelease(b.get(), c.button, {}, c.release);
        EXPECT_EQ(clicks.count(), c.clicks) << c.name;
    }
}

TEST(Button, ReleaseOverTheButtonRestoresTheNormalLook)
{
    auto b = makeButton(Style::Raised);
    const QImage normal = shot(*b);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(40, 12));
    // Makes sure the press changed the image; otherwise the comparison after the release would
    // prove nothing.
    ASSERT_NE(shot(*b), normal);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(shot(*b), normal);
}

TEST(Button, LeavingRestoresTheNormalLook)
{
    auto b = makeButton(Style::Flat);
    const QImage normal = shot(*b);

    sendEnter(*b);
    ASSERT_NE(shot(*b), normal);
    sendLeave(*b);
    EXPECT_EQ(shot(*b), normal);

    // Dragged out while held: normal again, pressed again on the way back.
    sendPress(*b, QPoint(40, 12));
    const QImage pressed = shot(*b);
    // x 120 lies outside the 75 pixel width. The last argument names the mouse buttons held during
    // the move, so the press is still going on.
    sendMove(*b, QPoint(120, 12), Qt::LeftButton);
    EXPECT_EQ(shot(*b), normal);
    sendMove(*b, QPoint(40, 12), Qt::LeftButton);
    EXPECT_EQ(shot(*b), pressed);
}

TEST(Button, MovingWithTheRightButtonHeldShowsTheHoverLook)
{
    auto b = makeButton(Style::Raised);
    sendEnter(*b);
    const QImage hover = shot(*b);
    // Back to the normal look, so the move that follows has to bring the hover look by itself.
    sendLeave(*b);
    sendMove(*b, QPoint(40, 12), Qt::RightButton);
    EXPECT_EQ(shot(*b), hover);
    // With the left button held as well, the move no longer gives the hover look.
    sendMove(*b, QPoint(40, 12), Qt::LeftButton | Qt::RightButton);
    EXPECT_NE(shot(*b), hover);
}

TEST(Button, UnknownStyleLeavesTheSurfaceAsItWas)
{
    for (int style : { 0, 6 }) {
        auto b = makeButton(Style::Raised);
        const QImage before = shot(*b);
        // A style without a drawing paints nothing over the surface, so the raised image stays
        // visible.
        b->setButtonStyle(Style(style));
        EXPECT_EQ(shot(*b), before);
        sendEnter(*b);
        sendPress(*b, QPoint(40, 12));
        // Mouse events must not bring back the raised drawing's hover or pressed look either.
        EXPECT_EQ(shot(*b), before);
    }
}

TEST(Button, BackColourTakesEffectAtTheNextRedraw)
{
    auto b = makeButton(Style::Raised);
    const QImage before = shot(*b);
    b->setBackColor(Qt::red);
    EXPECT_EQ(shot(*b), before);
    // Any redraw will do; changing the caption causes one.
    b->setCaption(QStringLiteral("确定"));
    // (3, 3) lies inside the edge lines. The mask removes the alpha bits that QColor::rgb() sets
    // and at() does not return.
    EXPECT_EQ(at(shot(*b), 3, 3), QColor(Qt::red).rgb() & 0xFFFFFF);
}

TEST(Button, GradientRisesFrom130AtTheBottomTo255AtTheTop)
{
    // The empty caption keeps text pixels out of the column that is read below.
    auto b = makeButton(Style::Gradient, QString());
    // The formula below holds for this height alone.
    ASSERT_EQ(b->height(), 25);
    const QImage img = shot(*b);
    for (int y = 0; y < 25; ++y) {
        // Row 0 gives 130 + 5 * 25 = 255 and row 24 gives 135. The 130 itself would belong to row
        // 25, just below the button.
        const int level = 130 + 5 * (25 - y);
        EXPECT_EQ(at(img, 10, y), qRgb(level, level, level) & 0xFFFFFF) << "row " << y;
    }
    // Hover adds white lines at both ends; pressed a grey and white box.
    sendEnter(*b);
    // Columns 0 and 74 are the first and last of the 75, where the side lines run.
    EXPECT_EQ(at(shot(*b), 0, 12), White);
    EXPECT_EQ(at(shot(*b), 74, 12), White);
    sendPress(*b, QPoint(40, 12));
    EXPECT_EQ(at(shot(*b), 0, 12), Grey);
    EXPECT_EQ(at(shot(*b), 74, 12), White);
    // Row 12 gives 130 + 5 * 13 = 195, so the gradient inside the box is unchanged while pressed.
    EXPECT_EQ(at(shot(*b), 10, 12), qRgb(195, 195, 195) & 0xFFFFFF);
}

TEST(Button, PropertyChangesAreReported)
{
    auto b = makeButton(Style::Raised);
    QSignalSpy changes(b.get(), &Button::propertyChanged);
    // The four calls each set a value different from the one the button has, so each is a real
    // change.
    b->setCaption(QStringLiteral("取消"));
    b->setButtonStyle(Style::Flat);
    b->setEnabled(false);
    b->setBackColor(Qt::white);
    QStringList names;
    for (const auto& args : changes)
        names << args.at(0).toString();
    // The full list is compared, so the order, the exact spelling and a single signal per call are
    // all part of the check.
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("caption"), QStringLiteral("style"), QStringLiteral("enabled"),
            QStringLiteral("BackColor") }));
}

TEST(Button, NewButtonHasTheDefaults)
{
    Button b;
    EXPECT_EQ(b.caption(), QStringLiteral("按钮"));
    EXPECT_EQ(b.buttonStyle(), Style::Gradient);
    EXPECT_EQ(b.size(), QSize(75, 25));
    // Without a back colour of its own the button takes the one its palette gives for buttons.
    EXPECT_EQ(b.backColor(), b.palette().color(QPalette::Button));
}
