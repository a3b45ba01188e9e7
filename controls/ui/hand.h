#pragma once
// The toolbar host: an etched frame with a grip at its left edge, holding the
// frame that carries the toolbar. Optionally collapses to a thin strip when
// its grip is clicked.

#include <QPointer>
#include <QWidget>

namespace velmora {

// Gives the toolbar (a QToolBar, or every QToolBar inside the widget) the
// flat style; with tbList the text stands beside the icons.
void tbMakeFlat(QWidget* tb, bool tbList);

class Hand final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool eChange READ eChange WRITE setEChange)
    Q_PROPERTY(bool handStyle READ handStyle WRITE setHandStyle)

public:
    explicit Hand(QWidget* parent = nullptr);

    // false: collapsing leaves an 18 px wide strip; true: a 9 px high one.
    bool handStyle() const { return m_style; }
    void setHandStyle(bool style) { m_style = style; }
    // Whether a click on the grip collapses or expands the control.
    bool eChange() const { return m_eChange; }
    void setEChange(bool on) { m_eChange = on; }
    bool isCollapsed() const { return m_collapsed; }

    // The area beside the grip, in pixels.
    int x1() const { return 18; }
    int y1() const { return 3; }
    int cWidth() const { return width() - 21; }
    int cHeight() const { return height() - 6; }

    // Makes the toolbar flat and lays out this control and the frame holding
    // the toolbar (its container among this control's children; a toolbar
    // placed here directly gets a borderless frame of its own). col lays the
    // toolbar out as a column as tall as the parent less h pixels, otherwise
    // as a row across the parent; handle keeps the grip beside a column.
    void setMe(QWidget* toolbar, bool col, int h, bool handle = false);
    // Places the control in the client area with margins in pixels.
    void maxControl(QWidget* control, int lm, int rm, int um, int bm);
    // true expands a collapsed control, false collapses an expanded one; only
    // while eChange is on.
    void setMaxMin(bool expand);
    // Whether the widget under the mouse cursor is the given one.
    static bool onButton(const QWidget* window);

    QSize sizeHint() const override;

signals:
    void changed();
    void mouseDown(Qt::MouseButton button, int x, int y);
    void mouseMove(Qt::MouseButtons buttons, int x, int y);
    void mouseUp(Qt::MouseButton button, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void gripClicked(Qt::MouseButton button, int x);
    void setCollapsed(bool collapsed);

    bool m_style = false;
    bool m_eChange = false;
    bool m_collapsed = false;
    int m_savedWidth = 0;
    int m_savedHeight = 0;
    QPoint m_downPos;
    Qt::MouseButton m_downButton = Qt::NoButton;
    QSize m_hint { 50, 40 };
    // The toolbar follows its frame when the host's owner resizes the frame.
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_toolbar;
    bool m_column = false;
};

} // namespace velmora
