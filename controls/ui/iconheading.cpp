/*
 * Lays out an icon and two text labels by hand, without a Qt layout. The height alone picks the
 * form: arrange reads it, snaps the widget to 16 or 32 pixels high and places the labels, and the
 * caption setters, resizing and font changes all lead back to it. sizeHint repeats the same height
 * test, so the two must stay in step.
 */
#include "controls/ui/iconheading.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace velmora {

namespace {

QString firstLine(const QString& text)
{
    // Without a CR LF the text stays whole; a lone LF does not cut it.
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
    return end < 0 ? text : text.left(end);
}

} // namespace

IconHeading::IconHeading(QWidget* parent)
    : IconHeading(QStringLiteral("PicLabel第一行"), QStringLiteral("PicLabel第二行"), parent)
{
}

IconHeading::IconHeading(const QString& caption1, const QString& caption2, QWidget* parent)
    : QWidget(parent)
    , m_image(new QLabel(this))
    , m_label1(new QLabel(this))
    , m_label2(new QLabel(this))
{
    m_image->setObjectName(QStringLiteral("Image1"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_image->setScaledContents(true);
    m_image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_label1->setAttribute(Qt::WA_TranslucentBackground);
    m_label2->setAttribute(Qt::WA_TranslucentBackground);
    m_label1->setText(firstLine(caption1));
    m_label2->setText(firstLine(caption2));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(176, 32);
    // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
    // done here.
    arrange();
}

QString IconHeading::caption1() const
{
    return m_label1->text();
}

void IconHeading::setCaption1(const QString& text)
{
    m_label1->setText(firstLine(text));
    arrange();
    updateGeometry();
    emit propertyChanged(QStringLiteral("caption1"));
}

QString IconHeading::caption2() const
{
    return m_label2->text();
}

void IconHeading::setCaption2(const QString& text)
{
    m_label2->setText(firstLine(text));
    arrange();
    updateGeometry();
    emit propertyChanged(QStringLiteral("caption2"));
}

QColor IconHeading::backColor() const
{
    return m_backColor.isValid() ? m_backColor : palette().color(QPalette::Button);
}

void IconHeading::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, backColor());
    setPalette(pal);
    // Until a colour is chosen the host's background shows through.
    setAutoFillBackground(true);
    emit propertyChanged(QStringLiteral("BackColor"));
}

QSize IconHeading::sizeHint() const
{
    const int icon = height() < 32 ? 16 : 32;
    int text = m_label1->sizeHint().width();
    if (icon == 32)
        text = std::max(text, m_label2->sizeHint().width());
    // With the large icon and texts 80 and 100 wide this gives 32 + 5 + 100 = 137 by 32.
    return { icon + 5 + text, icon };
}

void IconHeading::arrange()
{
    // The resize below can call this again through resizeEvent. The flag ends that inner call at
    // once, and the outer one finishes the layout.
    if (m_arranging)
        return;
    m_arranging = true;
    const int icon = height() < 32 ? 16 : 32;
    const bool twoLines = icon == 32;
    m_label2->setVisible(twoLines);
    m_image->setGeometry(0, 0, icon, icon);
    // A height of 20 becomes 16 and one of 50 becomes 32. The width is raised to fit the icon, not
    // the text.
    resize(std::max(width(), icon), icon);
    m_label1->adjustSize();
    m_label2->adjustSize();
    const int x = icon + 5;
    const int h1 = m_label1->height();
    if (twoLines) {
        // The two lines are centred as one block, counted with the first label's height: at 14 the
        // first goes to y 2 and the second to y 16.
        m_label1->move(x, (icon - 2 * h1) / 2);
        m_label2->move(x, m_label1->y() + h1);
    } else {
        m_label1->move(x, (icon - h1) / 2);
    }
    m_arranging = false;
}

void IconHeading::resizeEvent(QResizeEvent*)
{
    arrange();
}

void IconHeading::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        arrange();
        updateGeometry();
    }
}

} // namespace velmora
