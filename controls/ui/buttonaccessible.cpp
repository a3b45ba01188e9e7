/*
 * Gives Qt's accessibility layer interfaces for three widget classes, picked by the class name Qt
 * asks about, and implements the one for Button. The factory is installed once and then answers
 * for all three. The button's interface caches nothing: name, state and actions are read from the
 * widget at the time of the call, and a press emits the widget's own click signal.
 */
#include "controls/ui/buttonaccessible.h"

#include "controls/ui/button.h"
#include "controls/ui/comboaccessible.h"
#include "controls/ui/linkaccessible.h"
#include "controls/ui/linklabel.h"
#include "controls/ui/listbox.h"

namespace velmora {

namespace {

QAccessibleInterface* controlFactory(const QString& className, QObject* object)
{
    // Returning null leaves the object to Qt's other factories and built-in interfaces. The casts
    // below rest on the class name having matched.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(Button::staticMetaObject.className()))
        return new ButtonAccessible(static_cast<Button*>(object));
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new LinkAccessible(static_cast<LinkLabel*>(object));
    if (className == QLatin1String(ListBox::staticMetaObject.className()))
        return new ComboAccessible(static_cast<ListBox*>(object));
    return nullptr;
}

// The caption as it reads: "&&" is one "&", a lone "&" marks a shortcut letter.
QString readableCaption(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The increment steps over the "&" and the character after it is kept whatever it is, so
        // "Save && E&xit" reads "Save & Exit". A trailing lone "&" is dropped.
        if (caption[i] == u'&' && ++i >= caption.size())
            break;
        out += caption[i];
    }
    return out;
}

} // namespace

ButtonAccessible::ButtonAccessible(Button* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

Button* ButtonAccessible::button() const
{
    return static_cast<Button*>(widget());
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString set = widget()->accessibleName();
        // An accessible name that was set is returned as it stands, with any "&" in it.
        return set.isEmpty() ? readableCaption(button()->caption()) : set;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.defaultButton = button()->isDefault();
    return s;
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names << pressAction();
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction()) {
        // As the mouse or the keyboard would: a disabled button does nothing.
        if (widget()->isEnabled())
            emit button()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList ButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction())
        return { QStringLiteral("Space") };
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

void installControlAccessibility()
{
    // The static's initialiser runs on the first call only, so widget constructors can call this
    // freely.
    static const bool installed = [] {
        QAccessible::installFactory(controlFactory);
        return true;
    }();
    (void)installed;
}

} // namespace velmora
