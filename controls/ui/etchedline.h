#pragma once
// An etched separator, two pixels thick: horizontal when wider than high,
// otherwise vertical.

#include <QWidget>

namespace velmora {

class EtchedLine final : public QWidget
{
    Q_OBJECT
public:
    explicit EtchedLine(QWidget* parent = nullptr);
    EtchedLine(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace velmora
