#pragma once
// The panel the right pane shows for a folder without cards: two banners at
// the top and the notice frame with the program's links near the bottom.

#include <QFrame>

class QLabel;

namespace velmora {

class LinkLabel;

// A banner picture drawn to the width it is given; a click opens its page.
class Banner final : public QWidget
{
    Q_OBJECT
public:
    // Shows the picture at its own size, the rest of the width in the colour
    // of its right edge; without a picture, draws title and line on a gradient.
    Banner(const QPixmap& picture, const QString& title, const QString& line, QColor from, QColor to,
        QWidget* parent = nullptr);
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    QColor m_edge;
    QString m_title;
    QString m_line;
    QColor m_from;
    QColor m_to;
};

class LogoPanel final : public QFrame
{
    Q_OBJECT
public:
    explicit LogoPanel(QWidget* parent = nullptr);

    QWidget* notice() const { return m_notice; }
    Banner* topBanner() const { return m_topBanner; }
    Banner* lowerBanner() const { return m_lowerBanner; }
    // The hint over the notice: with no folder yet, to make a folder first;
    // otherwise, to add a card to the empty folder.
    void setHasFolders(bool any);
    // Shown instead of the hint while not empty: why a folder's cards cannot be listed.
    void setProblem(const QString& problem);
    QString hint() const;
    // The panel's steps of the window layout (banners and notice frame).
    void arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayoutNotice();

    Banner* m_topBanner = nullptr;
    Banner* m_lowerBanner = nullptr;
    QFrame* m_notice = nullptr;
    QLabel* m_hint = nullptr;
    QString m_usualHint;
    QString m_problem;
    bool m_relayoutPending = false;
};

// Hands an address of the program to the desktop.
bool openSiteAddress(const QString& address);

} // namespace velmora
