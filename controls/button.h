#pragma once
// The program's own push button: five looks, each with a hover and a pressed
// form. It paints onto a surface of its own that keeps what was drawn, so a
// look stays until the next one is drawn and an unknown style draws nothing.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace velmora {

class Button final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)

public:
    enum class Style : int {
        Gradient = 1, // grey gradient, grey caption
        Flat = 2, // flat until hovered
        Outlined = 3, // flat with a light grey outline
        Raised = 4, // raised 3D, black frame while hovered
        Solid = 5, // outlined, fills dark when pressed
        Dialog = Raised,
        Small = Flat, // the small buttons of the main window
    };

    explicit Button(QWidget* parent = nullptr);
    Button(const QString& caption, Style style, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // Any value may be set; one outside 1 to 5 draws nothing.
    Style buttonStyle() const { return m_style; }
    void setButtonStyle(Style style);
    // Invalid colour = the system's button face.
    QColor backColor() const;
    // Takes effect at the next redraw, not at once.
    void setBackColor(const QColor& colour);

    QSize sizeHint() const override;

signals:
    // Left button released over the enabled button.
    void click();
    // "caption", "style", "enabled" or "BackColor".
    void propertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Look { Normal, Hover, Pressed };
    void drawLook(Look look);
    void fitSurface();

    QString m_caption;
    Style m_style = Style::Gradient;
    QColor m_backColor;
    QPixmap m_surface;
    // A hover or pressed look is showing and must give way when the mouse leaves.
    bool m_lit = false;
};

} // namespace velmora
