#pragma once
// An etched separator, two pixels thick: horizontal when wider than high,
// otherwise vertical.

#include <QWidget>

namespace velmora {

class Line3d final : public QWidget
{
    Q_OBJECT
public:
    explicit Line3d(QWidget* parent = nullptr);
    Line3d(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace velmora
