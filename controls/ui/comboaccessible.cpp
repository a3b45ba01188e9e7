/*
 * Presents a combo box to assistive technology with its text as the value and its popup view as
 * the single child. State and child are looked up in the box at the time of the call, so they
 * follow the popup as it opens and closes. Opening the list is the action handled here; others go
 * to QAccessibleWidget.
 */
#include "controls/ui/comboaccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace velmora {

ComboAccessible::ComboAccessible(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

QComboBox* ComboAccessible::box() const
{
    return static_cast<QComboBox*>(widget());
}

QString ComboAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    // The name: the accessible name, else the text of the label whose buddy it is.
    return QAccessibleWidget::text(t);
}

QAccessible::State ComboAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // Expanded and collapsed are kept as exact opposites, both taken from whether the view is
    // visible.
    const bool open = box()->view() && box()->view()->isVisible();
    s.expanded = open;
    s.collapsed = !open;
    s.editable = box()->isEditable();
    s.readOnly = !box()->isEditable();
    return s;
}

// The items' list, as the desktop's own list boxes show it.
int ComboAccessible::childCount() const
{
    return box()->view() ? 1 : 0;
}

QAccessibleInterface* ComboAccessible::child(int index) const
{
    return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
}

int ComboAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Compares the underlying objects, not the interface pointers; 0 is the index that child()
    // accepts.
    return child && box()->view() && child->object() == box()->view() ? 0 : -1;
}

QStringList ComboAccessible::actionNames() const
{
    return QStringList { showMenuAction(), pressAction() } + QAccessibleWidget::actionNames();
}

void ComboAccessible::doAction(const QString& actionName)
{
    // Both actions open the list. On a disabled box they are swallowed here and not passed to the
    // base class.
    if (actionName == showMenuAction() || actionName == pressAction()) {
        if (box()->isEnabled())
            box()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

} // namespace velmora
