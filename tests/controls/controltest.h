#pragma once
// Small helpers for driving and reading the custom controls in tests.

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

namespace velmora::test {

inline QImage shot(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb at(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFF;
}

inline void sendEnter(QWidget& w, QPoint pos = { 2, 2 })
{
    QEnterEvent ev(pos, pos, w.mapToGlobal(pos));
    QApplication::sendEvent(&w, &ev);
}

inline void sendLeave(QWidget& w)
{
    QEvent ev(QEvent::Leave);
    QApplication::sendEvent(&w, &ev);
}

// A mouse move with the given buttons held.
inline void sendMove(QWidget& w, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent ev(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &ev);
}

// A left press that leaves the application's idea of the held buttons alone.
inline void sendPress(QWidget& w, QPoint pos)
{
    QMouseEvent ev(
        QEvent::MouseButtonPress, pos, w.mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &ev);
}

// The bounding box of the pixels of exactly this colour inside the area.
inline QRect pixelsOf(const QImage& img, QRgb colour, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (at(img, x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace velmora::test
