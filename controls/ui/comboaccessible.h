#pragma once
// What a screen reader learns of the program's list box (ListBox): named by
// its label (the label's buddy) or its accessible name, its value the current
// item. Qt's own interface names a QComboBox by its value on this platform,
// so a reader would say "所有组中" where the window says "所属组".

#include <QAccessibleWidget>

class QComboBox;

namespace velmora {

class ComboAccessible final : public QAccessibleWidget
{
public:
    explicit ComboAccessible(QComboBox* box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* box() const;
};

} // namespace velmora
