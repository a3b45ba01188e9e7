/*
 * Draws a push button onto a pixmap it keeps and turns mouse, keyboard and the dialog's Enter key
 * into click(). Input and state changes call drawLook(), which redraws the pixmap and schedules a
 * repaint; paintEvent() only copies it and adds the focus marks. While m_spaceDown is set, the
 * mouse handlers stand back, so a press belongs to one device at a time. A default button also
 * filters its dialog's events, and watchDialog() must run whenever the default state or the window
 * may have changed.
 */
#include "controls/ui/button.h"

#include "controls/ui/buttonaccessible.h"
#include "controls/ui/surface.h"

#include <QAccessible>
#include <QDialog>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velmora {

using namespace surface;

namespace {

// Enter without Shift, Ctrl or Alt, as a dialog takes it.
bool isEnterKey(const QKeyEvent* event)
{
    // Enter on the numeric keypad carries KeypadModifier; without masking it that key would count
    // as modified and be refused.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

bool isPressKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
}

// Every second pixel of the box's outline, inverted, so that it shows on any look.
void focusRect(QPainter& p, const QRect& r)
{
    // This mode inverts what is already there and ignores the source colour, so the black in dot()
    // has no effect of its own.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            p.fillRect(x, y, 1, 1, Qt::black);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        // In a rectangle one pixel high, top and bottom are the same row, and inverting it twice
        // would erase the marks.
        if (r.bottom() != r.top())
            dot(x, r.bottom());
    }
    // Leaves out the first and last row, whose corners the loop above has already inverted.
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        if (r.right() != r.left())
            dot(r.right(), y);
    }
}

} // namespace

Button::Button(QWidget* parent)
    : Button(QStringLiteral("按钮"), Style::Gradient, parent)
{
}

Button::Button(const QString& caption, Style style, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_style(style)
{
    installControlAccessibility();
    // Tells Qt not to clear the background first, so paintEvent() has to cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a mouse button is held.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    resize(75, 25);
}

void Button::setCaption(const QString& caption)
{
    m_caption = caption;
    // The size hint depends on the caption's width, so the layout has to ask again.
    updateGeometry();
    drawLook(Look::Normal);
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    emit propertyChanged(QStringLiteral("caption"));
}

void Button::setButtonStyle(Style style)
{
    m_style = style;
    drawLook(Look::Normal);
    emit propertyChanged(QStringLiteral("style"));
}

QColor Button::backColor() const
{
    return m_backColor.isValid() ? m_backColor : palette().color(QPalette::Button);
}

void Button::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    emit propertyChanged(QStringLiteral("BackColor"));
}

void Button::setDefault(bool on)
{
    if (m_default == on)
        return;
    // Set before the other buttons are cleared. Their calls pass false and so never enter this
    // loop, which keeps the recursion one level deep.
    m_default = on;
    if (on) {
        const auto others = window()->findChildren<Button*>();
        for (Button* other : others)
            if (other != this)
                other->setDefault(false);
    }
    watchDialog();
}

void Button::watchDialog()
{
    // Null when the button is not the default or its window is no QDialog; the old filter is then
    // removed and no new one installed.
    QWidget* dialog = m_default ? qobject_cast<QDialog*>(window()) : nullptr;
    if (dialog == m_dialog)
        return;
    if (m_dialog)
        m_dialog->removeEventFilter(this);
    m_dialog = dialog;
    if (dialog)
        dialog->installEventFilter(this);
}

QSize Button::sizeHint() const
{
    const QFontMetrics fm(font());
    // A caption 40 pixels wide needs 56 and stays at the minimum of 75; one of 70 pixels gives 86.
    return { std::max(75, fm.horizontalAdvance(m_caption) + 16), std::max(25, fm.height() + 8) };
}

void Button::fitSurface()
{
    const qreal ratio = devicePixelRatioF();
    // The surface is measured in device pixels: a button of 75 by 25 at ratio 2 needs 150 by 50.
    const QSize want = size() * ratio;
    if (m_surface.size() == want && qFuzzyCompare(m_surface.devicePixelRatio(), ratio))
        return;
    QPixmap grown(want.expandedTo(QSize(1, 1)));
    grown.setDevicePixelRatio(ratio);
    grown.fill(backColor());
    // The old picture is carried over because a style outside 1 to 5 draws nothing new and must
    // keep what was there.
    if (!m_surface.isNull()) {
        QPainter p(&grown);
        p.drawPixmap(0, 0, m_surface);
    }
    m_surface = grown;
}

void Button::drawLook(Look look)
{
    fitSurface();
    const int style = static_cast<int>(m_style);
    if (style < 1 || style > 5) {
        m_lit = false;
        return;
    }
    m_lit = look != Look::Normal;

    QPainter p(&m_surface);
    p.setFont(font());
    const int w = width();
    const int h = height();
    const QFontMetrics fm(font());
    const int cx = (w - fm.horizontalAdvance(m_caption)) / 2;
    const int cy = (h - fm.height()) / 2;
    auto text = [&](int x, int y, QRgb colour) {
        p.setPen(QColor::fromRgb(colour));
        p.drawText(x, y + fm.ascent(), m_caption);
    };
    auto caption = [&](QRgb colour) {
        // A white caption with a grey one shifted a pixel up and left gives the engraved look of a
        // disabled button, whatever colour was asked for.
        if (!isEnabled()) {
            text(cx, cy, White);
            text(cx - 1, cy - 1, Grey);
        } else {
            text(cx, look == Look::Pressed ? cy - 1 : cy, colour);
        }
    };

    if (style == 1) {
        for (int y = h - 1; y >= 0; --y) {
            // Grows lighter towards the top: at a height of 25, row 24 gets 130 + 125 * 1 / 25 =
            // 135 and row 0 gets 255.
            const double level = h > 0 ? 130.0 + 125.0 * (h - y) / h : 130.0;
            const int grey = std::clamp(qRound(level), 0, 255);
            p.fillRect(0, y, w, 1, QColor(grey, grey, grey));
        }
    } else {
        p.fillRect(0, 0, w, h, backColor());
    }

    // Styles 3 and 5 share their normal look; 3 hovers and presses like 2.
    const bool outlined = style == 3 || style == 5;
    if (look == Look::Normal) {
        if (style == 1) {
            caption(Grey);
        } else {
            caption(Black);
            if (outlined)
                box(p, 0, 0, w - 1, h - 1, LightGrey);
            else if (style == 4) {
                // The white box has its right and bottom sides at w and h, off the surface, and
                // the grey one its top and left sides at -1. What remains is a light edge at the
                // top left and a dark one at the bottom right.
                box(p, 0, 0, w, h, White);
                box(p, -1, -1, w - 1, h - 1, Grey);
            }
        }
    } else if (style == 1) {
        caption(Blue);
        if (look == Look::Hover) {
            filledBox(p, 0, 0, 0, h, White);
            filledBox(p, w - 1, 0, w - 1, h, White);
        } else {
            box(p, 0, 0, w, h, Grey);
            box(p, -1, -1, w - 1, h - 1, White);
        }
    } else if (style == 2 || style == 3) {
        caption(Blue);
        const bool hover = look == Look::Hover;
        // Pressing swaps the two edge colours, so the raised button appears sunken.
        box(p, 0, 0, w, h, hover ? White : Grey);
        box(p, -1, -1, w - 1, h - 1, hover ? Grey : White);
    } else if (style == 4) {
        caption(Blue);
        if (look == Look::Hover) {
            box(p, 1, 1, w, h, White);
            line(p, 1, h - 2, w - 2, h - 2, Grey);
            line(p, w - 2, h - 2, w - 2, 0, Grey);
            box(p, 0, 0, w - 1, h - 1, Black);
        } else {
            box(p, 0, 0, w - 1, h - 1, Black);
            box(p, 1, 1, w - 2, h - 2, Grey);
        }
    } else {
        // In this style the caption is drawn last, since the filled box paints over the interior
        // where the caption stands.
        if (look == Look::Hover) {
            box(p, 0, 0, w - 1, h - 1, Grey);
            box(p, 1, 1, w - 2, h - 2, Black);
            filledBox(p, 2, 2, w - 3, h - 3, PaleGrey);
            caption(Green);
        } else {
            box(p, 0, 0, w - 1, h - 1, Black);
            box(p, 1, 1, w - 2, h - 2, PalerGrey);
            filledBox(p, 2, 2, w - 3, h - 3, Black);
            caption(Blue);
        }
    }
    p.end();
    update();
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Nothing has been drawn yet, but the widget promised to be opaque, so it is filled with the
    // plain background.
    if (m_surface.isNull())
        p.fillRect(rect(), backColor());
    else
        p.drawPixmap(0, 0, m_surface);
    // Drawn on the widget and not on the surface; on the kept picture the marks would remain after
    // the focus has gone.
    if (hasFocus() && m_showFocus) {
        // Inside the two-pixel edges of the raised and solid looks.
        const int inset = std::min({ 3, (width() - 1) / 2, (height() - 1) / 2 });
        // At 75 by 25 the inset is 3; a button 5 pixels wide gets (5 - 1) / 2 = 2, so the
        // rectangle never turns inside out.
        focusRect(p, rect().adjusted(inset, inset, -inset, -inset));
    }
}

void Button::resizeEvent(QResizeEvent*)
{
    drawLook(Look::Normal);
}

void Button::mousePressEvent(QMouseEvent* event)
{
    if (m_spaceDown)
        return;
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        drawLook(Look::Pressed);
}

void Button::mouseMoveEvent(QMouseEvent* event)
{
    if (m_spaceDown)
        return;
    // Qt keeps sending moves to the pressed widget even outside it, so dragging off shows the
    // normal look and dragging back shows the pressed one again.
    if (rect().contains(event->position().toPoint()))
        drawLook(event->buttons() & Qt::LeftButton ? Look::Pressed : Look::Hover);
    else if (m_lit)
        drawLook(Look::Normal);
}

void Button::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_spaceDown)
        return;
    // Letting go outside the button gives up the press without a click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    drawLook(Look::Normal);
    // Kept as the last step, because a connected slot may close the dialog or destroy the button.
    emit click();
}

void Button::enterEvent(QEnterEvent*)
{
    if (isEnabled() && !m_spaceDown)
        drawLook(Look::Hover);
}

void Button::leaveEvent(QEvent*)
{
    if (m_lit && !m_spaceDown)
        drawLook(Look::Normal);
}

void Button::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled widget receives no key release, so a press under way ends here without a
        // click.
        m_spaceDown = false;
        // A button never drawn draws its look with the size it is shown at
        // (its first resize event comes before it shows or is grabbed):
        // drawing it now, hidden, would only be drawn over.
        if (!m_surface.isNull() || isVisible())
            drawLook(Look::Normal);
        emit propertyChanged(QStringLiteral("enabled"));
    } else if (event->type() == QEvent::FontChange) {
        updateGeometry();
        drawLook(Look::Normal);
    } else if (event->type() == QEvent::ParentChange) {
        watchDialog();
    }
}

void Button::keyPressEvent(QKeyEvent* event)
{
    // Any key shows the focus marks, even if the focus came by mouse and they were hidden.
    m_showFocus = true;
    update();
    if (isPressKey(event)) {
        // Space only presses here and clicks on release, while Enter clicks at once. Repeats from
        // a held key are ignored for both.
        if (!event->isAutoRepeat() && !m_spaceDown) {
            drawLook(Look::Pressed);
            m_spaceDown = true;
        }
    } else if (isEnterKey(event)) {
        if (!event->isAutoRepeat() && !m_spaceDown)
            emit click();
    } else if (event->key() == Qt::Key_Escape && m_spaceDown) {
        // Escape takes back a press; otherwise it goes on to close the dialog.
        cancelSpace();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void Button::keyReleaseEvent(QKeyEvent* event)
{
    if (!isPressKey(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Holding a key also produces repeated releases, and a press taken back by Escape or lost
    // focus still ends in one; neither may click.
    if (event->isAutoRepeat() || !m_spaceDown)
        return;
    // Cleared before the signal, so a slot that opens another window and takes the focus away
    // finds no press left to cancel.
    m_spaceDown = false;
    drawLook(Look::Normal);
    emit click();
}

void Button::cancelSpace()
{
    if (!m_spaceDown)
        return;
    m_spaceDown = false;
    drawLook(Look::Normal);
}

void Button::focusInEvent(QFocusEvent* event)
{
    m_showFocus = event->reason() != Qt::MouseFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void Button::focusOutEvent(QFocusEvent* event)
{
    // The release would go to another widget, leaving the button pressed and deaf to the mouse.
    cancelSpace();
    update();
    QWidget::focusOutEvent(event);
}

void Button::showEvent(QShowEvent* event)
{
    // The button may have reached its dialog through a parent that moved.
    watchDialog();
    QWidget::showEvent(event);
}

bool Button::eventFilter(QObject* watched, QEvent* event)
{
    // Sees Enter only when it reaches the dialog itself. A focused Button handles the key in
    // keyPressEvent(), so that button clicks and not the default one.
    if (watched == m_dialog && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_default && isEnterKey(key) && isVisible()) {
            if (isEnabled() && !key->isAutoRepeat())
                emit click();
            // Swallowed even when the button is disabled or the key repeats, so QDialog's own
            // handling of Enter does not run.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
