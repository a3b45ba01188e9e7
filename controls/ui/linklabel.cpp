/*
 * Shows an address in a child QLabel and opens it on a left click, Return, Enter or Space. Mouse
 * and keyboard both end in activate(), which derives the target, passes it to the installed opener
 * or else the desktop, and then emits click(). The widget's fixed size is copied from the label by
 * fit(), which must run again when the text or font changes. Hover and focus share one text
 * colour, which goes back to blue once neither holds.
 */
#include "controls/ui/linklabel.h"

#include "controls/ui/buttonaccessible.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace velmora {

namespace {

const QColor linkBlue = QColor::fromRgb(0x0000FF);
const QColor hoverGreen = QColor::fromRgb(0x00FF00);

// One opener is shared by all link labels; it stays empty until setOpener() fills it, and empty
// means the desktop is used.
LinkLabel::Opener& currentOpener()
{
    static LinkLabel::Opener opener;
    return opener;
}

} // namespace

LinkLabel::LinkLabel(QWidget* parent)
    : LinkLabel(QStringLiteral("links"), parent)
{
}

LinkLabel::LinkLabel(const QString& address, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    installControlAccessibility();
    m_label->setObjectName(QStringLiteral("Label1"));
    // The label covers the whole widget, so without this it would be the target of the clicks and
    // moves handled here.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // A mouse click does not move the focus here, so clicking leaves no focus underline behind.
    setFocusPolicy(Qt::TabFocus);
    setTextColour(linkBlue);
    m_address = address;
    fit();
}

void LinkLabel::setAddress(const QString& address)
{
    m_address = address;
    fit();
    emit propertyChanged(QStringLiteral("WWW"));
}

void LinkLabel::setOpensAddress(bool on)
{
    m_opensAddress = on;
    emit propertyChanged(QStringLiteral("LinkWWW"));
}

QColor LinkLabel::backColor() const
{
    return m_backColor.isValid() ? m_backColor : palette().color(QPalette::Button);
}

void LinkLabel::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    QPalette pal = palette();
    // An invalid colour is resolved by backColor() first, so the palette gets the button colour
    // and that is what is then painted.
    pal.setColor(QPalette::Window, backColor());
    setPalette(pal);
    // Until a colour is chosen the host's background shows through.
    setAutoFillBackground(true);
    emit propertyChanged(QStringLiteral("bgcolor"));
}

void LinkLabel::fit()
{
    m_label->setText(m_address);
    m_label->adjustSize();
    m_label->move(0, 0);
    // Fixing the size keeps a layout from stretching the widget, so the clickable area stays that
    // of the text.
    setFixedSize(m_label->size());
}

void LinkLabel::setTextColour(const QColor& colour)
{
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, colour);
    m_label->setPalette(pal);
}

QString LinkLabel::targetFor(const QString& text)
{
    return text.contains(u'@') ? QStringLiteral("mailto:") + text : text;
}

bool LinkLabel::openLocation(const QString& location, bool /*max*/)
{
    const Opener& opener = currentOpener();
    return opener ? opener(location) : openWithDesktop(location);
}

void LinkLabel::setOpener(Opener opener)
{
    currentOpener() = std::move(opener);
}

QUrl LinkLabel::desktopUrl(const QString& target)
{
    const QFileInfo file(target);
    // Checked before the scheme pattern, so an existing absolute path becomes a file URL whatever
    // characters it holds.
    if (file.isAbsolute() && file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    // Two letters at least, so that a drive letter is no scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch())
        return QUrl(target);
    return QUrl(QStringLiteral("http://") + target);
}

bool LinkLabel::openWithDesktop(const QString& target)
{
    if (target.isEmpty())
        return false;
    const QFileInfo file(target);
    // The isFile() test keeps directories out, since they can count as executable; they go on to
    // desktopUrl() and open as a file URL. The program is started without arguments.
    if (file.isAbsolute() && file.isFile() && file.isExecutable())
        return QProcess::startDetached(file.absoluteFilePath(), {});
    return QDesktopServices::openUrl(desktopUrl(target));
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // The rectangle test therefore lets a user cancel a click by dragging off the text.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    activate();
}

void LinkLabel::activate()
{
    if (m_opensAddress)
        openLocation(targetFor(m_label->text()), true);
    emit click();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Auto-repeat is excluded so that holding the key down opens the target once, not over and
    // over.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat())
        activate();
    else
        QWidget::keyPressEvent(event);
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    // The text green while the keyboard is on it, as while the mouse is.
    setTextColour(hoverGreen);
    // The underline is painted by this widget, not by the label, so recolouring the label is not
    // enough to make it appear.
    update();
    QWidget::focusInEvent(event);
}

void LinkLabel::focusOutEvent(QFocusEvent* event)
{
    // With the mouse still over the text the green stays, and leaveEvent() restores the blue
    // later.
    if (!m_hover)
        setTextColour(linkBlue);
    update();
    QWidget::focusOutEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!hasFocus())
        return;
    // A dotted underline marks the keyboard focus without changing the size.
    QPainter p(this);
    // The pen takes this widget's own text colour; the blue and green are set on the label's
    // palette alone.
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    p.setPen(pen);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit mouseMove(event->buttons(), pos.x(), pos.y());
}

void LinkLabel::enterEvent(QEnterEvent*)
{
    m_hover = true;
    setTextColour(hoverGreen);
}

void LinkLabel::leaveEvent(QEvent*)
{
    m_hover = false;
    if (!hasFocus())
        setTextColour(linkBlue);
}

void LinkLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The label inherits the new font and its text changes size, so the fixed size has to be taken
    // again.
    if (event->type() == QEvent::FontChange)
        fit();
}

} // namespace velmora
