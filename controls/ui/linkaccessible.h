#pragma once
// What a screen reader learns of a link label: a link named by its text,
// with a press action that works as Enter does.

#include <QAccessibleWidget>

namespace velmora {

class LinkLabel;

class LinkAccessible final : public QAccessibleWidget
{
public:
    explicit LinkAccessible(LinkLabel* link);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    LinkLabel* link() const;
};

} // namespace velmora
