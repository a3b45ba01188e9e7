#pragma once
// The toolbar host: an etched frame with a grip at its left edge, holding the
// frame that carries the toolbar. Optionally collapses to a thin strip when
// its grip is clicked.

#include <QPointer>
#include <QWidget>

namespace velmora {

// Gives the toolbar (a QToolBar, or every QToolBar inside the widget) the
// flat style; with textBesideIcons the text stands beside the icons.
void makeToolbarFlat(QWidget* tb, bool textBesideIcons);

class ToolbarHost final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool collapsible READ isCollapsible WRITE setCollapsible)
    Q_PROPERTY(bool horizontalStrip READ horizontalStrip WRITE setHorizontalStrip)

public:
    explicit ToolbarHost(QWidget* parent = nullptr);

    // false: collapsing leaves an 18 px wide strip; true: a 9 px high one.
    bool horizontalStrip() const { return m_horizontalStrip; }
    void setHorizontalStrip(bool style) { m_horizontalStrip = style; }
    // Whether a click on the grip collapses or expands the control.
    bool isCollapsible() const { return m_collapsible; }
    void setCollapsible(bool on) { m_collapsible = on; }
    bool isCollapsed() const { return m_collapsed; }

    // The area beside the grip, in pixels.
    int contentLeft() const { return 18; }
    int contentTop() const { return 3; }
    int contentWidth() const { return width() - 21; }
    int contentHeight() const { return height() - 6; }

    // Makes the toolbar flat and lays out this control and the frame holding
    // the toolbar (its container among this control's children; a toolbar
    // placed here directly gets a borderless frame of its own). col lays the
    // toolbar out as a column as tall as the parent less h pixels, otherwise
    // as a row across the parent; handle keeps the grip beside a column.
    void hostToolbar(QWidget* toolbar, bool col, int h, bool handle = false);
    // Places the control in the client area with margins in pixels.
    void fitControl(QWidget* control, int lm, int rm, int um, int bm);
    // true expands a collapsed control, false collapses an expanded one; only
    // while collapsible.
    void setExpanded(bool expand);
    // Whether the widget under the mouse cursor is the given one.
    static bool isUnderCursor(const QWidget* window);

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

    bool m_horizontalStrip = false;
    bool m_collapsible = false;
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
