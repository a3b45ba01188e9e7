#include "shell/ui/logopanel.h"

#include "contact/desktopopen.h"
#include "controls/ui/line3d.h"
#include "controls/ui/linklabel.h"
#include "platform/ui/icons.h"
#include "platform/ui/twips.h"
#include "shell/ui/siteaddresses.h"

#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

bool openSiteAddress(const QString& address) { return openOnDesktop(address); }

Banner::Banner(const QPixmap& picture, const QString& title, const QString& line, QColor from, QColor to,
               QWidget* parent)
    : QWidget(parent)
    , m_picture(picture)
    , m_title(title)
    , m_line(line)
    , m_from(from)
    , m_to(to)
{
    setCursor(Qt::PointingHandCursor);
    if (!m_picture.isNull()) {
        const QImage img = m_picture.toImage();
        m_edge = img.pixelColor(img.width() - 1, img.height() / 2);
    }
}

QSize Banner::sizeHint() const { return m_picture.isNull() ? QSize(400, 64) : m_picture.deviceIndependentSize().toSize(); }

void Banner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_picture.isNull()) {
        p.fillRect(rect(), m_edge);
        p.drawPixmap(0, 0, m_picture);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().topRight());
    g.setColorAt(0, m_from);
    g.setColorAt(1, m_to);
    p.fillRect(rect(), g);
    // A row of soft cards as the banner's motif.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(255, 255, 255, 28 + i * 6));
        const int w = height() * 7 / 10;
        p.drawRoundedRect(QRectF(width() - (i + 1) * (w * 0.8) - 12, height() * 0.18 + (i % 2) * 4, w, w * 0.62), 4, 4);
    }
    QFont f = font();
    f.setPixelSize(qMax(12, height() * 36 / 100));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    const QRect text = rect().adjusted(16, 4, -16, -height() / 3);
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, m_title);
    QFont small = font();
    small.setPixelSize(qMax(11, height() / 5));
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(rect().adjusted(18, height() * 2 / 3 - 2, -16, -2), Qt::AlignLeft | Qt::AlignTop, m_line);
}

void Banner::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

LogoPanel::LogoPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FraLogo"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    m_imgLogo = new Banner(velmoraPixmap(QStringLiteral("banner-product")), QStringLiteral("维墨拉 名片管理"), QStringLiteral("整理名片、查找联系人、打印信封标签，一个窗口全部完成"),
                           QColor(22, 74, 150), QColor(70, 140, 210), this);
    m_imgLogo->setObjectName(QStringLiteral("ImgLogo"));
    m_imgLogo->setToolTip(site::shopPage());
    connect(m_imgLogo, &Banner::clicked, this, [] { openSiteAddress(site::shopPage()); });

    m_imgKaxiu = new Banner(velmoraPixmap(QStringLiteral("banner-partner")), QStringLiteral("合作伙伴"), QStringLiteral("名片设计与印制服务"), QColor(190, 90, 30),
                            QColor(235, 160, 60), this);
    m_imgKaxiu->setObjectName(QStringLiteral("ImgKaxiu"));
    m_imgKaxiu->setToolTip(site::partnerPage());
    connect(m_imgKaxiu, &Banner::clicked, this, [] { openSiteAddress(site::partnerPage()); });

    m_notice = new QFrame(this);
    m_notice->setObjectName(QStringLiteral("FraNotice"));
    auto* grid = new QGridLayout(m_notice);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    auto* empty = new QLabel(QStringLiteral("这个名片夹里还没有名片。用“名片 → 添加-新名片”(Ctrl+Ins) 添加一张。"), m_notice);
    empty->setObjectName(QStringLiteral("LblEmpty"));
    QFont bold = empty->font();
    bold.setBold(true);
    empty->setFont(bold);
    grid->addWidget(empty, 0, 0, 1, 2);
    grid->addWidget(new Line3d(Qt::Horizontal, m_notice), 1, 0, 1, 2);
    auto* owner = new QLabel(QStringLiteral("维墨拉 名片管理 %1　版权所有 © Velmora 开发组").arg(QStringLiteral(VELMORA_VERSION)),
                             m_notice);
    owner->setObjectName(QStringLiteral("LblNotice"));
    grid->addWidget(owner, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("电子邮件:"), m_notice), 3, 0);
    auto* mail = new LinkLabel(site::mailAddress(), m_notice);
    mail->setObjectName(QStringLiteral("LinkMail"));
    grid->addWidget(mail, 3, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("主页:"), m_notice), 4, 0);
    auto* web = new LinkLabel(site::homePage(), m_notice);
    web->setObjectName(QStringLiteral("LinkWeb"));
    grid->addWidget(web, 4, 1, Qt::AlignLeft);
    auto* thanks1 = new QLabel(QStringLiteral("感谢每一位提出意见和建议的用户。"), m_notice);
    auto* thanks2 = new QLabel(QStringLiteral("本程序使用 Qt 与思源(Noto CJK)字体，谨致谢意。"), m_notice);
    for (QLabel* l : {thanks1, thanks2})
        l->setForegroundRole(QPalette::PlaceholderText);
    grid->addWidget(thanks1, 5, 0, 1, 2);
    grid->addWidget(thanks2, 6, 0, 1, 2);
    m_notice->adjustSize();
}

void LogoPanel::arrange()
{
    const int w = width();
    m_imgLogo->setGeometry(0, 0, w, m_imgLogo->sizeHint().height());
    m_imgKaxiu->setGeometry(0, m_imgLogo->height() + 2, w, m_imgKaxiu->sizeHint().height());
    const QSize n = m_notice->sizeHint();
    m_notice->resize(qMin(n.width(), qMax(0, w - twips::toPixelsX(100) * 2)), n.height());
    // Near the bottom; in a low window it stays below the banners rather than over them.
    const int underBanners = m_imgKaxiu->y() + m_imgKaxiu->height() + twips::toPixelsY(100);
    m_notice->move(twips::toPixelsX(100),
                   qMax(underBanners, height() - m_notice->height() - twips::toPixelsY(700)));
}

void LogoPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    arrange();
}

} // namespace velmora
