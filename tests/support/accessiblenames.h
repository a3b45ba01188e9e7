#pragma once
// What a screen reader reads of a window: the controls it can act on, found
// through QAccessible as an assistive program finds them, that have no name.

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace velmora::test {

inline bool isActedOn(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// "objectName (role)" of each visible control below `root` without a name;
// `controls` counts the controls looked at.
inline QStringList unnamedControls(QWidget* root, int* controls = nullptr)
{
    QStringList out;
    const auto walk = [&](const auto& self, QAccessibleInterface* at, int depth) -> void {
        if (!at || depth > 40)
            return;
        if (at->state().invisible)
            return;
        if (isActedOn(at->role())) {
            if (controls)
                ++*controls;
            if (at->text(QAccessible::Name).trimmed().isEmpty()) {
                const QObject* o = at->object();
                out << (o ? o->objectName() + u'/' + QString::fromLatin1(o->metaObject()->className())
                          : QStringLiteral("?"))
                        + QStringLiteral(" (role %1)").arg(int(at->role()));
            }
        }
        // The rows and cells of item views are their data, not controls.
        if (at->role() == QAccessible::List || at->role() == QAccessible::Tree
            || at->role() == QAccessible::Table)
            return;
        for (int i = 0; i < at->childCount(); ++i)
            self(self, at->child(i), depth + 1);
    };
    walk(walk, QAccessible::queryAccessibleInterface(root), 0);
    return out;
}

} // namespace velmora::test
