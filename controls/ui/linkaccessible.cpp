/*
 * Describes a link label to assistive technology, with the target it would open as its value. A
 * press becomes a Return key event sent to the widget, so it passes through LinkLabel's key
 * handler and on to the same activation as real keyboard input.
 */
#include "controls/ui/linkaccessible.h"

#include "controls/ui/linklabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace velmora {

LinkAccessible::LinkAccessible(LinkLabel* link)
    : QAccessibleWidget(link, QAccessible::Link)
{
}

LinkLabel* LinkAccessible::link() const
{
    return static_cast<LinkLabel*>(widget());
}

QString LinkAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return link()->label()->text();
    // The value is the target, not the bare text: "a@b" is reported as "mailto:a@b".
    if (t == QAccessible::Value)
        return LinkLabel::targetFor(link()->label()->text());
    return QAccessibleWidget::text(t);
}

QAccessible::State LinkAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.linked = true;
    return s;
}

QStringList LinkAccessible::actionNames() const
{
    return QStringList { pressAction() } + QAccessibleWidget::actionNames();
}

void LinkAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (!widget()->isEnabled())
        return;
    // As the keyboard works it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers before it returns, which is why the event can live on the stack.
    QApplication::sendEvent(widget(), &enter);
}

} // namespace velmora
