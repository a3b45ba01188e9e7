/*
 * Makes the buttons of a toolbar one Tab stop that the keyboard moves along the row. A single
 * event filter, owned by the toolbar, watches the tool buttons present when it is built. Focus and
 * state changes go from eventFilter to rove, which picks the stop and rewrites the focus policies;
 * key presses go to key, which looks for the next usable button and hands it to rove.
 */
#include "controls/ui/toolbarkeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace velmora {

namespace {

class ToolbarKeys final : public QObject
{
public:
    explicit ToolbarKeys(QToolBar* toolbar)
        : QObject(toolbar)
    {
        // Separators and other widgets fail the cast and are skipped. Buttons added to the toolbar
        // later are not watched.
        for (QAction* a : toolbar->actions())
            if (auto* b = qobject_cast<QToolButton*>(toolbar->widgetForAction(a))) {
                m_buttons << b;
                b->installEventFilter(this);
            }
        rove(nullptr);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because the constructor installs this filter on tool buttons alone.
        auto* button = static_cast<QToolButton*>(watched);
        switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // The stop never rests on a button that cannot take the focus.
            if (!canStop(m_stop))
                rove(nullptr);
            break;
        case QEvent::FocusIn:
            rove(button);
            break;
        case QEvent::KeyPress:
            return key(button, static_cast<QKeyEvent*>(event));
        default:
            break;
        }
        return false;
    }

private:
    // Asks isHidden, not isVisible: in a toolbar that is not shown yet a button is invisible but
    // need not be hidden.
    static bool canStop(const QToolButton* b) { return b && b->isEnabled() && !b->isHidden(); }

    // The button Tab lands on: `to`, or when it cannot take the stop, the first that can.
    void rove(QToolButton* to)
    {
        if (!canStop(to)) {
            to = nullptr;
            for (QToolButton* b : m_buttons)
                if (canStop(b)) {
                    to = b;
                    break;
                }
        }
        // With no usable button this is null and all buttons get NoFocus, so Tab passes the
        // toolbar by until a state change brings a new stop.
        m_stop = to;
        for (QToolButton* b : m_buttons)
            b->setFocusPolicy(b == to ? Qt::TabFocus : Qt::NoFocus);
    }

    bool key(QToolButton* from, QKeyEvent* event)
    {
        const qsizetype at = m_buttons.indexOf(from);
        qsizetype step = 0, start = at;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            step = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            step = 1;
            break;
        case Qt::Key_Home:
            step = 1;
            start = -1;
            break;
        case Qt::Key_End:
            step = -1;
            start = m_buttons.size();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held key clicks once; its repeats are still swallowed.
            if (!event->isAutoRepeat())
                from->click();
            return true;
        default:
            return false;
        }
        // The search does not wrap and skips unusable buttons: with button 2 of 0 to 3 disabled,
        // Right from 1 lands on 3. Home starts at -1 and End at the size, so their first step
        // reaches an end of the row.
        for (qsizetype i = start + step; i >= 0 && i < m_buttons.size(); i += step)
            if (canStop(m_buttons[i])) {
                rove(m_buttons[i]);
                m_buttons[i]->setFocus(Qt::TabFocusReason);
                break;
            }
        return true;
    }

    QList<QToolButton*> m_buttons;
    QPointer<QToolButton> m_stop;
};

} // namespace

void makeToolbarKeyboardReachable(QToolBar* toolbar)
{
    new ToolbarKeys(toolbar);
}

} // namespace velmora
