#pragma once
// The program's own push button: five looks, each with a hover and a pressed
// form. It paints onto a surface of its own that keeps what was drawn, so a
// look stays until the next one is drawn and an unknown style draws nothing.
// From the keyboard it behaves like a desktop push button: Tab reaches it,
// Space presses it, Enter clicks it, and a default button takes Enter in its
// dialog. The focus rectangle is drawn over the surface, never into it.

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace velmora {

class Button final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(bool default READ isDefault WRITE setDefault)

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

    // In a QDialog, Enter that no other widget takes clicks the default
    // button. Setting one clears the others of the same window.
    bool isDefault() const { return m_default; }
    void setDefault(bool on);

    QSize sizeHint() const override;

signals:
    // Left button released over the enabled button, Space released or Enter
    // pressed while it has the focus, or Enter in the dialog of a default button.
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
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Look { Normal, Hover, Pressed };
    void drawLook(Look look);
    void fitSurface();
    void cancelSpace();
    void watchDialog();

    QString m_caption;
    Style m_style = Style::Gradient;
    QColor m_backColor;
    QPixmap m_surface;
    // A hover or pressed look is showing and must give way when the mouse leaves.
    bool m_lit = false;
    bool m_default = false;
    // Space went down over this button and its release will click.
    bool m_spaceDown = false;
    // Focus given by a mouse click shows no rectangle until a key is used.
    bool m_showFocus = false;
    // The dialog whose Enter key this default button listens to.
    QPointer<QWidget> m_dialog;
};

} // namespace velmora
