// The button driven from the keyboard inside a real dialog.

#include "controls/ui/button.h"

#include "tests/controls/controltest.h"

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Colours are written without alpha bits, the form in which the pixel checks compare them.
constexpr QRgb Back = 0x336699;
constexpr QRgb Black = 0x000000, Grey = 0x808080;

// A name box and two buttons, as most of the program's dialogs have.
class ButtonKeys : public ::testing::Test
{
protected:
    // The focus is set last because hasFocus is true only in the active window. The tests rely on
    // starting with the focus in the name box.
    void SetUp() override
    {
        dlg = std::make_unique<QDialog>();
        layout = new QVBoxLayout(dlg.get());
        edit = new QLineEdit(dlg.get());
        edit->setObjectName(QStringLiteral("TxtName"));
        layout->addWidget(edit);
        // Widgets take their Tab order from their creation, so it runs name box, BtnOk, BtnCancel.
        ok = addButton(QStringLiteral("BtnOk"), QStringLiteral("确定"));
        cancel = addButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"));
        dlg->show();
        dlg->activateWindow();
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no keys are sent to
        // an inactive dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    Button* addButton(const QString& name, const QString& caption)
    {
        auto* b = new Button(caption, Button::Style::Dialog, dlg.get());
        b->setObjectName(name);
        QFont f = b->font();
        // Without smoothing, glyph pixels carry the plain caption colour and no blends with the
        // background.
        f.setStyleStrategy(QFont::NoAntialias);
        b->setFont(f);
        b->setBackColor(QColor::fromRgb(Back));
        // A fixed size keeps the layout from stretching the button; the pixel positions in the
        // tests depend on it.
        b->setFixedSize(75, 25);
        layout->addWidget(b);
        return b;
    }

    // A key typed where the focus is, as the user types it.
    static void type(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Some widget must hold the focus at this point, since the key goes to whatever
        // focusWidget returns.
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }

    // Owns the layout, the box and the buttons as its children, so the raw pointers below are
    // valid only as long as the dialog is.
    std::unique_ptr<QDialog> dlg;
    QVBoxLayout* layout = nullptr;
    QLineEdit* edit = nullptr;
    Button* ok = nullptr;
    Button* cancel = nullptr;
};

// Flips the 24 colour bits and drops the alpha bits: 0x336699 becomes 0xCC9966.
QRgb inverted(QRgb c)
{
    return ~c & 0xFFFFFF;
}

// The image expected when the dotted rectangle is drawn over `plain`.
QImage withFocusRect(const QImage& plain)
{
    QImage img = plain.copy();
    // For a 75 by 25 image the rectangle runs from (3, 3) to (71, 21).
    const QRect r = img.rect().adjusted(3, 3, -3, -3);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const bool edge = x == r.left() || x == r.right() || y == r.top() || y == r.bottom();
            // An edge pixel is inverted where x + y is even, which makes the dots: (3, 3) is
            // inverted and (4, 3) is not.
            if (edge && (x + y) % 2 == 0)
                img.setPixel(x, y, 0xFF000000 | inverted(at(plain, x, y)));
        }
    return img;
}

} // namespace

TEST_F(ButtonKeys, TabAndBacktabMoveTheFocusThroughTheButtons)
{
    type(Qt::Key_Tab);
    EXPECT_TRUE(ok->hasFocus());
    type(Qt::Key_Tab);
    EXPECT_TRUE(cancel->hasFocus());
    type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(ok->hasFocus());

    // A disabled button is passed over and cannot be given the focus.
    cancel->setEnabled(false);
    // The focus is on BtnOk here; the disabled button is skipped and the chain wraps round to the
    // name box.
    type(Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    cancel->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(cancel->hasFocus());
}

TEST_F(ButtonKeys, FocusedButtonClicksOnceForItsKeys)
{
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        { "space", Qt::Key_Space, Qt::NoModifier },
        { "return", Qt::Key_Return, Qt::NoModifier },
        { "keypad enter", Qt::Key_Enter, Qt::KeypadModifier },
    };
    // The other button is the default: the focused one still wins.
    cancel->setDefault(true);
    for (const Case& c : cases) {
        // Set again for each row, so every key starts from the same focused button.
        ok->setFocus(Qt::TabFocusReason);
        QSignalSpy okClicks(ok, &Button::click);
        QSignalSpy cancelClicks(cancel, &Button::click);
        type(c.key, c.mods);
        EXPECT_EQ(okClicks.count(), 1) << c.name;
        EXPECT_EQ(cancelClicks.count(), 0) << c.name;
        // The click alone must not close the dialog; nothing is connected to it here.
        EXPECT_TRUE(dlg->isVisible()) << c.name;
    }
}

TEST_F(ButtonKeys, SpaceShowsThePressedLookWhileHeldAndClicksOnRelease)
{
    ok->setFocus(Qt::TabFocusReason);
    // Taken after the focus has moved, so the dotted rectangle is part of this image and of the
    // one after the release.
    const QImage normal = shot(*ok);
    QSignalSpy clicks(ok, &Button::click);

    // Press and release are sent apart, so that the look in between can be grabbed.
    QTest::keyPress(ok, Qt::Key_Space);
    QImage held = shot(*ok);
    EXPECT_EQ(at(held, 0, 0), Black);
    EXPECT_EQ(at(held, 1, 1), Grey);
    // Held down, the key repeats; that neither clicks nor changes the look.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    // Sent by hand because QTest::keyPress makes events without the auto-repeat flag.
    QApplication::sendEvent(ok, &repeat);
    EXPECT_EQ(shot(*ok), held);
    // The mouse passing by leaves the pressed look alone.
    sendLeave(*ok);
    EXPECT_EQ(shot(*ok), held);
    EXPECT_EQ(clicks.count(), 0);

    QTest::keyRelease(ok, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(shot(*ok), normal);
}

TEST_F(ButtonKeys, AHeldSpaceIsTakenBackByEscapeOrByLeavingTheButton)
{
    ok->setFocus(Qt::TabFocusReason);
    const QImage normal = shot(*ok);
    QSignalSpy clicks(ok, &Button::click);
    QSignalSpy rejected(dlg.get(), &QDialog::rejected);

    QTest::keyPress(ok, Qt::Key_Space);
    // Taking back the held Space uses this Escape up, so the dialog is not rejected by it.
    QTest::keyClick(ok, Qt::Key_Escape);
    EXPECT_EQ(shot(*ok), normal);
    // The release still arrives after the press was taken back and must not count as a click.
    QTest::keyRelease(ok, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(rejected.count(), 0);

    QTest::keyPress(ok, Qt::Key_Space);
    type(Qt::Key_Tab);
    ASSERT_TRUE(cancel->hasFocus());
    // Sent straight to the button although the focus has left it, to show that the press was
    // forgotten along with the focus.
    QTest::keyRelease(ok, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
    // The focus comes back with the Tab reason because the reference image was taken with the
    // focus rectangle showing.
    ok->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(shot(*ok), normal);
}

TEST_F(ButtonKeys, EscapeOnAButtonClosesTheDialog)
{
    // The button is both default and focused, so an Escape wrongly treated as a click would be
    // counted.
    ok->setDefault(true);
    ok->setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(ok, &Button::click);
    QSignalSpy rejected(dlg.get(), &QDialog::rejected);
    // With no Space held, Escape passes through the button to the dialog, which rejects and hides.
    type(Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ButtonKeys, EnterInTheDialogClicksTheDefaultButton)
{
    auto* notes = new QPlainTextEdit(dlg.get());
    layout->insertWidget(1, notes);
    notes->show();
    ok->setDefault(true);
    QSignalSpy okClicks(ok, &Button::click);
    QSignalSpy cancelClicks(cancel, &Button::click);

    QTest::keyClick(edit, Qt::Key_Return);
    // The keypad's Enter has a key code and modifier of its own and must work like Return.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(okClicks.count(), 2);
    // With Ctrl held Enter is not the dialog's.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(okClicks.count(), 2);

    // A multi-line box keeps Enter for its new line.
    notes->setFocus(Qt::TabFocusReason);
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 2);
    // The new line proves that the key reached the box and was used there.
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("\n"));

    // Making the other button the default takes it from the first.
    cancel->setDefault(true);
    EXPECT_FALSE(ok->isDefault());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 2);
    EXPECT_EQ(cancelClicks.count(), 1);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ButtonKeys, DefaultButtonPlacedIntoTheDialogLaterStillTakesEnter)
{
    // Built in a frame of its own and only then put into the shown dialog.
    auto* frame = new QFrame;
    auto* row = new QVBoxLayout(frame);
    auto* apply = new Button(QStringLiteral("应用"), Button::Style::Dialog, frame);
    row->addWidget(apply);
    // The button's window is still the bare frame here, not the dialog, so the default setting has
    // to survive the move.
    apply->setDefault(true);
    // The layout gives the frame the dialog as its parent, and the dialog then owns and deletes
    // it.
    layout->addWidget(frame);
    // A child added to a dialog that is already visible stays hidden until it is shown.
    frame->show();

    QSignalSpy clicks(apply, &Button::click);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonKeys, DisabledButtonIgnoresKeys)
{
    ok->setFocus(Qt::TabFocusReason);
    // Left held on purpose: the button is disabled before the release arrives.
    QTest::keyPress(ok, Qt::Key_Space);
    ok->setDefault(true);
    ok->setEnabled(false);
    // Disabling moves the focus on, and the held Space is forgotten.
    EXPECT_FALSE(ok->hasFocus());
    QSignalSpy clicks(ok, &Button::click);
    QTest::keyRelease(ok, Qt::Key_Space);

    for (Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter })
        QTest::keyClick(ok, key);
    // Return in the name box goes to the default button, which is disabled and so does not click.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 0);

    // The button is the default again without another setDefault call.
    ok->setEnabled(true);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonKeys, FocusRectangleShowsOnlyWhileTheButtonHasTheFocus)
{
    // Taken while the name box has the focus, so neither reference image holds a rectangle.
    const QImage plain = shot(*ok);
    const QImage plainCancel = shot(*cancel);
    const QRect ring = plain.rect().adjusted(3, 3, -3, -3);
    EXPECT_EQ(at(plain, ring.left(), ring.top()), Back);

    type(Qt::Key_Tab);
    ASSERT_TRUE(ok->hasFocus());
    const QImage focused = shot(*ok);
    // The corner (3, 3) has an even sum and is inverted; its neighbour (4, 3) keeps the back
    // colour.
    EXPECT_EQ(at(focused, ring.left(), ring.top()), inverted(Back));
    EXPECT_EQ(at(focused, ring.left() + 1, ring.top()), Back);
    EXPECT_EQ(focused, withFocusRect(plain));

    type(Qt::Key_Tab);
    // Matching the first image exactly shows that no dots are left behind when the focus moves on.
    EXPECT_EQ(shot(*ok), plain);
    EXPECT_EQ(shot(*cancel), withFocusRect(plainCancel));
}

TEST_F(ButtonKeys, MouseFocusShowsNoRectangleUntilAKeyIsUsed)
{
    const QImage plain = shot(*cancel);
    QSignalSpy clicks(cancel, &Button::click);
    QTest::mouseClick(cancel, Qt::LeftButton, {}, QPoint(40, 12));
    ASSERT_TRUE(cancel->hasFocus());
    EXPECT_EQ(clicks.count(), 1);
    // Takes the pointer away, so that a difference from the plain image could only be the focus
    // rectangle.
    sendLeave(*cancel);
    EXPECT_EQ(shot(*cancel), plain);

    // Shift clicks nothing by itself, so the rectangle is the one change expected in the image.
    QTest::keyClick(cancel, Qt::Key_Shift);
    EXPECT_EQ(shot(*cancel), withFocusRect(plain));
}
