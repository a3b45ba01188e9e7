/*
 * Keeps the visible picture in an image as large as the widget, which showPhoto draws into and
 * paintEvent only copies out. Mouse and keyboard both end in the clicked signal, and only while
 * the box is clickable.
 */
#include "editor/ui/photobox.h"

#include "editor/ui/editorhandles.h"
#include "platform/ui/pictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velmora {

PhotoBox::PhotoBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QString::fromUtf16(editorhandles::photo));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    m_surface = QImage(size(), QImage::Format_RGB32);
    m_surface.fill(palette().color(QPalette::Button));
}

bool PhotoBox::showPhoto(const QString& path)
{
    // The file's content decides, so a picture under another extension still shows.
    const QImage picture = readPicture(path);
    // Returning before the surface is touched keeps the old picture and its path together.
    if (picture.isNull())
        return false;
    QPainter p(&m_surface);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), m_surface.size()), picture);
    p.end();
    m_shownPath = path;
    update();
    return true;
}

QImage PhotoBox::shownImage() const
{
    // The image is implicitly shared, so a later showPhoto does not alter a copy already handed
    // out.
    return m_surface;
}

void PhotoBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_surface);
    // The focus mark goes on the widget, never into the kept picture.
    if (hasFocus() && m_clickable) {
        QPen pen(palette().color(QPalette::Highlight), 2);
        p.setPen(pen);
        // The pen is 2 pixels wide and centred on the line, so one pixel of inset keeps the whole
        // frame inside the widget.
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void PhotoBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_clickable && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    // Other keys, and these keys while the box is not clickable, go to the base class, which
    // passes them on to the parent.
    QWidget::keyPressEvent(event);
}

void PhotoBox::resizeEvent(QResizeEvent*)
{
    if (m_surface.size() == size())
        return;
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(palette().color(QPalette::Button));
    QPainter p(&grown);
    // The old picture stays at the top left at its old scale; a smaller box crops it, and a larger
    // one shows the button colour around it.
    p.drawImage(0, 0, m_surface);
    p.end();
    m_surface = grown;
}

void PhotoBox::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is held clears the flag, so that press no longer
    // ends in a click.
    m_pressed = event->button() == Qt::LeftButton;
}

void PhotoBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal, so a slot finds the press already over.
    m_pressed = false;
    if (click && m_clickable)
        emit clicked();
}

} // namespace velmora
