#pragma once
// A text that works as a hyperlink: blue, green while the mouse is over it,
// and opened by the desktop when clicked; a text holding "@" is a mail address.
// Tab reaches it; Enter or Space then works as a click.

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

namespace velmora {

class LinkLabel final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString address READ address WRITE setAddress)
    Q_PROPERTY(bool opensAddress READ opensAddress WRITE setOpensAddress)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)

public:
    // Hands a target to the desktop; true when it was handed over.
    using Opener = std::function<bool(const QString& target)>;

    explicit LinkLabel(QWidget* parent = nullptr);
    explicit LinkLabel(const QString& address, QWidget* parent = nullptr);

    // The address, which is also the text shown; the control takes its size.
    QString address() const { return m_address; }
    void setAddress(const QString& address);
    // Whether a click opens the address.
    bool opensAddress() const { return m_opensAddress; }
    void setOpensAddress(bool on);
    // Invalid colour = the system's button face.
    QColor backColor() const;
    void setBackColor(const QColor& colour);

    // Opens a location through the opener. The desktop decides the window
    // state, so max is only a wish.
    bool openLocation(const QString& location, bool max);
    // The target a click opens: "mailto:" before a text holding "@".
    static QString targetFor(const QString& text);

    // Test seam; an empty opener restores the default.
    static void setOpener(Opener opener);
    // The default: a text with a URL scheme as that URL, an existing local
    // path as a file, a program started directly, anything else as a web
    // address.
    static bool openWithDesktop(const QString& target);
    // The address openWithDesktop hands to the desktop for a target that is
    // not a program.
    static QUrl desktopUrl(const QString& target);

    QLabel* label() const { return m_label; }

signals:
    // After every click on the text, whether or not it was opened.
    void click();
    void mouseMove(Qt::MouseButtons buttons, int x, int y);
    // "WWW", "LinkWWW" or "bgcolor".
    void propertyChanged(const QString& name);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fit();
    void activate();
    void setTextColour(const QColor& colour);

    QLabel* m_label = nullptr;
    QString m_address;
    bool m_opensAddress = true;
    QColor m_backColor;
    bool m_hover = false;
};

} // namespace velmora
