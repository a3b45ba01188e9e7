#pragma once
// The photo box of the personal page: draws a picture stretched over its whole
// area and keeps what it drew, so a picture that cannot be read leaves the
// previous one on screen.

#include <QPixmap>
#include <QWidget>

namespace velmora {

class PhotoBox final : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoBox(QWidget* parent = nullptr);

    // Draws the picture file; false (and nothing drawn) when it is missing or
    // not a picture.
    bool showPhoto(const QString& path);
    // The file last drawn, empty before the first.
    const QString& shownPath() const { return m_shownPath; }
    // What the box shows now.
    QImage shownImage() const;

    // Clicks count only while the editor is editing.
    // Tab reaches the photo only while it can be chosen.
    void setClickable(bool on)
    {
        m_clickable = on;
        setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
        update();
    }
    bool isClickable() const { return m_clickable; }

    QSize sizeHint() const override { return { 120, 150 }; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Space or Enter chooses a photo as a click does, for keyboard users.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_surface;
    QString m_shownPath;
    bool m_clickable = false;
    bool m_pressed = false;
};

} // namespace velmora
