#pragma once
// The animated logo box at the top right of the main window: a strip of 44
// frames of 38 × 22 pixels, one frame every 100 ms, in a bevelled border.

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace velmora {

class LogoBox final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameCount = 44;
    static constexpr int FrameWidth = 38;
    static constexpr int FrameHeight = 22;

    explicit LogoBox(QWidget* parent = nullptr);

    // Loads the strip from a picture file; a missing or unreadable file keeps
    // the built-in strip. True when the file was taken.
    bool loadStrip(const QString& file);
    // The strip drawn: until a file is taken, the shipped picture or the built-in one,
    // made when first needed (the first paint comes after the window shows).
    const QPixmap& strip() const;
    int frame() const { return m_frame; }
    // One tick of the animation.
    void advance();

    static QPixmap builtInStrip();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    mutable QPixmap m_strip;
    QTimer m_timer;
    int m_frame = 0;
};

} // namespace velmora
