#pragma once
// The main window's splitter: it moves a bar control across or down the
// window while the mouse is dragged, drawing a band where the bar will land,
// and keeps the bar within four limits measured inward from the client edges.
// Attached to a bar and a window, it takes the bar's mouse itself.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;

namespace velmora {

class SplitterBar final : public QObject
{
    Q_OBJECT
public:
    enum Orientation { Across = 1, UpDown = 2 };

    explicit SplitterBar(QObject* parent = nullptr);
    ~SplitterBar() override;

    // The bar. Setting it removes its border and gives it the sizing pointer.
    QWidget* bar() const { return m_bar; }
    void setBar(QWidget* bar);
    // The left button on the bar drags it across the window (the bar's
    // ancestor whose client coordinates the limits are measured in).
    void attach(QWidget* bar, QWidget* window);

    int orientation() const { return m_orientation; }
    // Also resets the four limits to the defaults of the orientation.
    void setOrientation(int orientation);

    // Limit n (1 left, 2 top, 3 right, 4 bottom) in pixels.
    int border(int n) const;
    void setBorder(int n, int pixels);

    // Positions are the window's client coordinates.
    void beginDrag(QWidget* window, QPoint pos);
    void dragTo(QPoint pos);
    // Places the bar and gives true when a drag was under way.
    bool endDrag(QPoint pos);

    bool isDragging() const { return m_dragging; }
    // Where the band is drawn now (client coordinates); empty when none.
    QRect bandRect() const;

signals:
    // A drag of the attached bar ended with the bar in its new place.
    void dropped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect bandAt(QPoint pos) const;
    void showBand(QPoint pos);
    void hideBand();

    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_attachedWindow;
    QPointer<QWidget> m_band;
    int m_orientation = Across;
    int m_borders[4] = { 64, 0, 64, 0 };
    bool m_dragging = false;
};

} // namespace velmora
