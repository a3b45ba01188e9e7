/*
 * Lets the user drag a bar while only a translucent band moves, and places the bar itself on
 * release. Mouse events of the attached bar enter through eventFilter, which maps them to window
 * coordinates and calls beginDrag, dragTo and endDrag in that order. A caller may also drive these
 * three directly, but then learns of the end from endDrag's result, as dropped() is sent only from
 * the filter. The widgets are held by QPointer, so one destroyed elsewhere reads as null.
 */
#include "shell/ui/splitterbar.h"

#include <QFrame>
#include <QMouseEvent>
#include <QWidget>

namespace velmora {

SplitterBar::SplitterBar(QObject* parent)
    : QObject(parent)
{
}

SplitterBar::~SplitterBar()
{
    // The band is a child of the window, not of this object, so it would stay on screen if it were
    // not hidden here.
    hideBand();
}

void SplitterBar::attach(QWidget* bar, QWidget* window)
{
    if (m_bar)
        m_bar->removeEventFilter(this);
    setBar(bar);
    m_attachedWindow = window;
    if (bar)
        bar->installEventFilter(this);
}

bool SplitterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_bar || !m_attachedWindow)
        return false;
    // Only mouse events may be cast; the bar also sees child and paint events.
    const auto* me = dynamic_cast<QMouseEvent*>(event);
    if (!me)
        return false;
    // The event's position is relative to the bar: with the bar at x 200, a press at 3 becomes
    // 203. mapTo needs the window to be an ancestor of the bar.
    const QPoint at = m_bar->mapTo(m_attachedWindow, me->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton) {
            setBar(m_bar); // the pressed bar is the one that moves
            beginDrag(m_attachedWindow, at);
        }
        return true;
    case QEvent::MouseMove:
        dragTo(at);
        return true;
    case QEvent::MouseButtonRelease:
        if (endDrag(at))
            emit dropped();
        return true;
    default:
        return false;
    }
}

void SplitterBar::setBar(QWidget* bar)
{
    m_bar = bar;
    if (!bar)
        return;
    if (auto* frame = qobject_cast<QFrame*>(bar))
        frame->setFrameShape(QFrame::NoFrame);
    bar->setCursor(m_orientation == UpDown ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void SplitterBar::setOrientation(int orientation)
{
    // Any value other than UpDown counts as Across. Limits of one's own must be set after this
    // call, which overwrites all four.
    m_orientation = orientation == UpDown ? UpDown : Across;
    if (m_orientation == UpDown) {
        m_borders[0] = m_borders[2] = 0;
        m_borders[1] = m_borders[3] = 64;
    } else {
        m_borders[0] = m_borders[2] = 64;
        m_borders[1] = m_borders[3] = 0;
    }
    // Applied again so that the pointer shape matches the new direction.
    if (m_bar)
        setBar(m_bar);
}

int SplitterBar::border(int n) const
{
    return n >= 1 && n <= 4 ? m_borders[n - 1] : 0;
}

void SplitterBar::setBorder(int n, int pixels)
{
    if (n >= 1 && n <= 4)
        m_borders[n - 1] = pixels;
}

void SplitterBar::beginDrag(QWidget* window, QPoint pos)
{
    if (!window)
        return;
    m_window = window;
    m_dragging = true;
    // The pressed bar keeps the mouse until release; the band follows it.
    showBand(pos);
}

void SplitterBar::dragTo(QPoint pos)
{
    if (m_dragging)
        showBand(pos);
}

bool SplitterBar::endDrag(QPoint pos)
{
    if (!m_dragging)
        return false;
    m_dragging = false;
    hideBand();
    if (!m_window || !m_bar)
        return true;
    const QRect client = m_window->rect();
    // qMax keeps the upper bound from falling below the lower one. With limits of 64, a window 400
    // wide allows 64 to 336, so a drop at 350 lands at 336; in one 100 wide the upper bound of 36
    // is raised to 64.
    const int x = qBound(client.left() + m_borders[0], pos.x(),
        qMax(client.left() + m_borders[0], client.right() + 1 - m_borders[2]));
    const int y = qBound(client.top() + m_borders[1], pos.y(),
        qMax(client.top() + m_borders[1], client.bottom() + 1 - m_borders[3]));
    // The bar is placed in its parent's coordinates.
    QWidget* parent = m_bar->parentWidget();
    const QPoint at = parent ? parent->mapFrom(m_window, QPoint(x, y)) : QPoint(x, y);
    // The shift of 2 matches bandAt: a drop at y 200 showed the band on rows 198 to 201, and the
    // bar's top goes to 198.
    if (m_orientation == UpDown)
        m_bar->move(m_bar->x(), at.y() - 2);
    else
        m_bar->move(at.x() - 2, m_bar->y());
    return true;
}

QRect SplitterBar::bandRect() const
{
    return m_band && m_band->isVisible() ? m_band->geometry() : QRect();
}

QRect SplitterBar::bandAt(QPoint pos) const
{
    // The window is not tested here; showBand, the only caller, has done so.
    const QRect client = m_window->rect();
    const int left = client.left() + m_borders[0];
    const int right = client.right() + 1 - m_borders[2];
    const int top = client.top() + m_borders[1];
    const int bottom = client.bottom() + 1 - m_borders[3];
    // A QRect made from two points includes both, hence the 1 taken off the far ends. Past a limit
    // the band is pinned there: in a window 300 high with a bottom limit of 64, y 250 gives rows
    // 234 to 238.
    if (m_orientation == UpDown) {
        if (pos.y() < top)
            return QRect(QPoint(left, top - 2), QPoint(right - 1, top + 2));
        if (pos.y() >= bottom)
            return QRect(QPoint(left, bottom - 2), QPoint(right - 1, bottom + 2));
        return QRect(QPoint(left, pos.y() - 2), QPoint(right - 1, pos.y() + 1));
    }
    const int ctop = client.top() + m_borders[1];
    const int cbottom = client.bottom() + 1 - m_borders[3];
    if (pos.x() < left)
        return QRect(QPoint(left - 2, ctop), QPoint(left + 2, cbottom - 1));
    if (pos.x() >= right)
        return QRect(QPoint(right - 2, ctop), QPoint(right + 2, cbottom - 1));
    return QRect(QPoint(pos.x() - 2, ctop), QPoint(pos.x() + 1, cbottom - 1));
}

void SplitterBar::showBand(QPoint pos)
{
    if (!m_window)
        return;
    if (!m_band) {
        // A dark stripe over the window stands for the band the bar will take.
        auto* band = new QWidget(m_window);
        band->setObjectName(QStringLiteral("SplitBand"));
        // The band can lie under the pointer and must not take the mouse events meant for the
        // widgets below.
        band->setAttribute(Qt::WA_TransparentForMouseEvents);
        band->setAutoFillBackground(true);
        QPalette pal = band->palette();
        pal.setColor(QPalette::Window, QColor(64, 64, 64, 160));
        band->setPalette(pal);
        m_band = band;
    }
    m_band->setGeometry(bandAt(pos));
    m_band->raise();
    m_band->show();
}

void SplitterBar::hideBand()
{
    if (m_band)
        m_band->hide();
}

} // namespace velmora
