#pragma once
// What a screen reader learns of the program's own button: a push button
// named by its caption (or its accessible name, when one is set), described
// by its tool tip, with a press action and its enabled, focused and default
// states. Button registers the factory itself when the first one is made;
// the same factory serves list boxes (comboaccessible.h) and link labels
// (linkaccessible.h).

#include <QAccessibleWidget>

namespace velmora {

class Button;

class ButtonAccessible final : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(Button* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    Button* button() const;
};

// Registers the factory of the button, the list box and the link label with
// QAccessible; later calls do nothing.
void installControlAccessibility();

} // namespace velmora
