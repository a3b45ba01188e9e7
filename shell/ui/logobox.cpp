/*
 * Plays a strip of frames in a loop and emits clicked for a left click. The timer calls advance,
 * which steps m_frame and asks for a repaint; paintEvent then copies that frame's slice out of
 * strip(). The strip is cached in m_strip, which strip() fills on first use and loadStrip
 * replaces.
 */
#include "shell/ui/logobox.h"

#include "platform/ui/icons.h"
#include "platform/ui/pictures.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velmora {

LogoBox::LogoBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PicLogo"));
    setCursor(Qt::PointingHandCursor);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &LogoBox::advance);
    m_timer.start();
}

bool LogoBox::loadStrip(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return false;
    const QImage img = readPicture(file);
    if (img.isNull())
        return false;
    // paintEvent cuts frames at fixed steps of 38, so the picture is expected to be 1672 × 22
    // pixels.
    m_strip = QPixmap::fromImage(img);
    update();
    return true;
}

const QPixmap& LogoBox::strip() const
{
    if (m_strip.isNull()) {
        m_strip = velmoraPixmap(QStringLiteral("logo-strip"));
        if (m_strip.isNull())
            m_strip = builtInStrip();
    }
    return m_strip;
}

void LogoBox::advance()
{
    // Frame 43 is followed by 0, so one cycle takes 4.4 seconds.
    m_frame = (m_frame + 1) % FrameCount;
    update();
}

QPixmap LogoBox::builtInStrip()
{
    // A card with the program's character, a gloss sweeping across it.
    QPixmap pm(FrameWidth * FrameCount, FrameHeight);
    pm.fill(QColor(24, 64, 140));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < FrameCount; ++i) {
        const QRect r(i * FrameWidth, 0, FrameWidth, FrameHeight);
        QLinearGradient bg(r.topLeft(), r.bottomLeft());
        bg.setColorAt(0, QColor(52, 110, 200));
        bg.setColorAt(1, QColor(18, 50, 120));
        p.fillRect(r, bg);
        const double phase = double(i) / FrameCount;
        // The gloss centre runs from 16 pixels left of the frame to beyond its right edge: frame 0
        // gives -16, frame 22 gives 19, the middle. The 16-pixel band is outside the frame at both
        // ends, so the loop shows no jump.
        const double x = r.left() - 16 + phase * (FrameWidth + 32);
        QLinearGradient gloss(QPointF(x - 8, 0), QPointF(x + 8, 0));
        gloss.setColorAt(0, QColor(255, 255, 255, 0));
        gloss.setColorAt(0.5, QColor(255, 255, 255, 130));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.save();
        p.setClipRect(r);
        p.fillRect(r, gloss);
        p.restore();
        // At frame 11 the sine is 1 and 1.5 rounds to 2, two pixels down; frame 33 gives two up.
        const int lift = int(std::lround(std::sin(phase * 2 * M_PI) * 1.5));
        p.setPen(QColor(0, 0, 0, 90));
        p.drawText(r.translated(1, 1 + lift), Qt::AlignCenter, QStringLiteral("维墨"));
        p.setPen(Qt::white);
        p.drawText(r.translated(0, lift), Qt::AlignCenter, QStringLiteral("维墨"));
    }
    return pm;
}

void LogoBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect target(1, 1, width() - 2, height() - 2);
    // Frame 3, for example, starts at x 114; the slice is stretched to fill the box inside its
    // one-pixel border.
    p.drawPixmap(target, strip(), QRect(FrameWidth * m_frame, 0, FrameWidth, FrameHeight));
    const int r = width() - 1;
    const int b = height() - 1;
    p.setPen(Qt::white);
    // The light lines stop one pixel short, leaving the two corners where light meets dark for the
    // middle grey.
    p.drawLine(0, 0, r - 1, 0);
    p.drawLine(0, 0, 0, b - 1);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(1, b, r, b);
    p.drawLine(r, 1, r, b);
    p.setPen(QColor(176, 176, 176));
    p.drawPoint(r, 0);
    p.drawPoint(0, b);
}

void LogoBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the box after pressing in it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace velmora
