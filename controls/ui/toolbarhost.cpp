/*
 * Frames a toolbar, sizes itself around it and can shrink to a strip. hostToolbar does the layout
 * once and then watches the frame, so that eventFilter can pass later frame sizes on to the
 * toolbar. A mouse release and setExpanded both go through gripClicked, which resizes the host
 * before setCollapsed hides or shows the children. The size hint is the size last set by one of
 * these steps, so a surrounding layout keeps to it.
 */
#include "controls/ui/toolbarhost.h"

#include "controls/ui/surface.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace velmora {

using namespace surface;

namespace {

QList<QToolBar*> toolbarsOf(QWidget* tb)
{
    if (auto* bar = qobject_cast<QToolBar*>(tb))
        return { bar };
    return tb->findChildren<QToolBar*>();
}

} // namespace

void makeToolbarFlat(QWidget* tb, bool textBesideIcons)
{
    if (!tb)
        return;
    for (QToolBar* bar : toolbarsOf(tb)) {
        if (textBesideIcons)
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Only buttons present now are changed; one added later needs another call.
        for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            button->setAutoRaise(true);
        bar->update();
    }
}

ToolbarHost::ToolbarHost(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and the cursor over the grip
    // would not change.
    setMouseTracking(true);
    resize(50, 40);
}

QSize ToolbarHost::sizeHint() const
{
    return m_hint;
}

void ToolbarHost::fitControl(QWidget* control, int lm, int rm, int um, int bm)
{
    if (!control)
        return;
    control->setGeometry(
        contentLeft() + lm, contentTop() + um, contentWidth() - (lm + rm), contentHeight() - (um + bm));
}

void ToolbarHost::hostToolbar(QWidget* toolbar, bool col, int h, bool handle)
{
    if (!toolbar)
        return;
    makeToolbarFlat(toolbar, col);

    // The frame is the toolbar's container among our own children.
    QWidget* frame = toolbar->parentWidget();
    // Climbs from the toolbar to the ancestor that is a direct child of this host. It ends at null
    // when the toolbar lives elsewhere, and the toolbar is then moved into a new frame here.
    while (frame && frame->parentWidget() != this)
        frame = frame->parentWidget();
    if (!frame || toolbar->parentWidget() == this) {
        auto* own = new QFrame(this);
        own->setObjectName(QStringLiteral("Frame"));
        own->setFrameShape(QFrame::NoFrame);
        toolbar->setParent(own);
        own->setVisible(!m_collapsed);
        // setParent hides a widget, so it has to be shown again. While collapsed it stays unseen,
        // because its new frame is hidden.
        toolbar->show();
        frame = own;
    }

    for (QToolBar* bar : toolbarsOf(toolbar))
        bar->setOrientation(col ? Qt::Vertical : Qt::Horizontal);
    const QSize buttons = toolbar->sizeHint();
    QWidget* parent = parentWidget();
    const int parentWidth = parent ? parent->width() : width();
    const int parentHeight = parent ? parent->height() : height();

    toolbar->move(0, 0);
    if (!col) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        if (!m_collapsed) {
            resize(parentWidth, buttons.height() + 6);
            // The negative margin moves the frame left, close to the grip, and widens it by the
            // same amount: in a host 200 wide it starts at 18 - 10 = 8 and is 179 + 10 = 189 wide.
            fitControl(frame, -10, 0, 0, 0);
        } else {
            resize(parentWidth, height());
            frame->resize(contentWidth(), frame->height());
        }
        toolbar->resize(frame->width(), frame->height());
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        if (!m_collapsed) {
            toolbar->resize(buttons.width() + 6, toolbar->height());
            resize(buttons.width() + 24, parentHeight - h);
            if (handle) {
                fitControl(frame, 0, 0, 0, 0);
            } else {
                // Without a handle the frame covers the grip: for buttons 40 wide the host is 46,
                // and the frame starts at 18 - 15 = 3 and is 25 + 15 = 40 wide.
                resize(buttons.width() + 6, height());
                fitControl(frame, -15, 0, 0, 0);
            }
        } else {
            // A collapsed host keeps its strip width; only its height follows the parent.
            resize(width(), parentHeight - h);
            fitControl(frame, 0, 0, 0, 0);
        }
        toolbar->resize(toolbar->width(), frame->height());
    }
    m_hint = size();
    updateGeometry();

    // The old frame is released first, so its resizes no longer reach the toolbar. Hosting in the
    // same frame again leaves just one filter on it.
    if (m_frame)
        m_frame->removeEventFilter(this);
    m_frame = frame;
    m_toolbar = toolbar;
    m_column = col;
    frame->installEventFilter(this);
}

bool ToolbarHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::Resize && m_toolbar) {
        // A column keeps the width taken from its buttons and follows only the height; a row
        // follows both. The event is passed on, not consumed.
        if (m_column)
            m_toolbar->resize(m_toolbar->width(), m_frame->height());
        else
            m_toolbar->resize(m_frame->size());
    }
    return QWidget::eventFilter(watched, event);
}

void ToolbarHost::setExpanded(bool expand)
{
    // Equal values mean a change is due: expand is true while collapsed, or false while expanded.
    // The x of 1 passes the grip test.
    if (expand == m_collapsed)
        gripClicked(Qt::LeftButton, 1);
}

bool ToolbarHost::isUnderCursor(const QWidget* window)
{
    return window && QApplication::widgetAt(QCursor::pos()) == window;
}

void ToolbarHost::gripClicked(Qt::MouseButton button, int x)
{
    if (button != Qt::LeftButton || !m_collapsible)
        return;
    // Expanded, only the grip side reacts; collapsed, a click anywhere on the strip expands it.
    if (!m_collapsed && x > 18)
        return;
    // The size is saved before shrinking: a width of 200 is kept, becomes 18 and comes back as
    // 200. Each strip direction has its own saved size, so collapse and expansion must run with
    // the same direction.
    if (!m_horizontalStrip) {
        if (!m_collapsed) {
            m_savedWidth = width();
            resize(18, height());
        } else {
            resize(m_savedWidth, height());
        }
    } else {
        if (!m_collapsed) {
            m_savedHeight = height();
            resize(width(), 9);
        } else {
            resize(width(), m_savedHeight);
        }
    }
    setCollapsed(!m_collapsed);
}

void ToolbarHost::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(!collapsed);
    // Taken after gripClicked has resized the host, so the hint describes the new state.
    m_hint = size();
    updateGeometry();
    update();
    emit changed();
}

void ToolbarHost::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int sw = width();
    const int sh = height();
    p.fillRect(rect(), palette().color(QPalette::Button));
    // Later boxes overpaint earlier ones, and edges at -1 or past the bottom fall outside. What
    // remains is grey outside white at the left and top, and white outside grey at the right and
    // bottom.
    box(p, 1, 1, sw - 2, sh + 2, White);
    box(p, -1, -1, sw - 2, sh - 2, Grey);
    box(p, 0, 0, sw - 1, sh + 1, Grey);
    box(p, -1, -1, sw - 1, sh - 1, White);
    if (m_collapsed && m_horizontalStrip) {
        box(p, 3, 3, sw - 3, 5, White);
        line(p, sw - 3, 3, sw - 3, 5, Grey);
        line(p, sw - 3, 5, 3, 5, Grey);
    } else {
        box(p, 4, 5, 6, sh - 5, Grey);
        // White over the left and top of the grey box makes the grip look raised. This line stops
        // short of the corner at y 5, which the next one fills.
        line(p, 4, sh - 5, 4, 5, White);
        line(p, 4, 5, 6, 5, White);
    }
}

void ToolbarHost::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_downPos = pos;
    m_downButton = event->button();
    emit mouseDown(event->button(), pos.x(), pos.y());
}

void ToolbarHost::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit mouseMove(event->buttons(), pos.x(), pos.y());
    if (pos.x() < 15)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void ToolbarHost::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit mouseUp(event->button(), pos.x(), pos.y());
    gripClicked(event->button(), pos.x());
}

void ToolbarHost::leaveEvent(QEvent*)
{
    unsetCursor();
}

} // namespace velmora
