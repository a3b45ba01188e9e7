/*
 * Shows two clickable banners above a notice block with a hint, contact links and thanks. A banner
 * paints its picture, or a drawn gradient when there is none, and its clicked signal opens a site
 * address on the desktop. Changes to the hint pass through setProblem to relayoutNotice, which
 * measures the notice and calls arrange to place everything. While the panel is hidden the
 * measuring is put off, and showEvent catches up.
 */
#include "shell/ui/logopanel.h"

#include "contact/desktopopen.h"
#include "controls/ui/etchedline.h"
#include "controls/ui/linklabel.h"
#include "platform/ui/icons.h"
#include "platform/ui/twips.h"
#include "platform/ui/uifont.h"
#include "prefs/siteaddresses.h"

#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

bool openSiteAddress(const QString& address)
{
    return openOnDesktop(address);
}

// Without a picture the two colours, the title and the line are used for painting; with one they
// are ignored.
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
        // The colour at the middle of the right edge, for example pixel (399, 32) of a 400 × 64
        // image. It fills the space beside a picture narrower than the banner, so the picture
        // seems to run on.
        m_edge = img.pixelColor(img.width() - 1, img.height() / 2);
    }
}

QSize Banner::sizeHint() const
{
    // The size is in logical pixels: a picture of 800 × 128 with a device pixel ratio of 2 gives
    // 400 × 64. The panel takes just the height from it and sets its own width.
    return m_picture.isNull() ? QSize(400, 64) : m_picture.deviceIndependentSize().toSize();
}

void Banner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_picture.isNull()) {
        p.fillRect(rect(), m_edge);
        // Drawn unscaled from the left corner; a banner narrower than the picture cuts off its
        // right side.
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
    // The cards run from right to left, each a little less transparent, with alpha from 28 to 52.
    // At a height of 64 a card is 44 wide and the step is 35.2, so neighbours overlap; the odd
    // ones sit 4 pixels lower.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(255, 255, 255, 28 + i * 6));
        const int w = height() * 7 / 10;
        p.drawRoundedRect(
            QRectF(width() - (i + 1) * (w * 0.8) - 12, height() * 0.18 + (i % 2) * 4, w, w * 0.62), 4, 4);
    }
    QFont f = font();
    // Sizes follow the height with a lower limit for legibility: at 64 the title is 23 pixels and
    // the line below it 12.
    f.setPixelSize(qMax(12, height() * 36 / 100));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The title sits on the bottom of the upper two thirds and the smaller line hangs from about
    // there, so the two stay together at different heights.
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
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the position is tested: sliding off the banner cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

LogoPanel::LogoPanel(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    m_topBanner
        = new Banner(velmoraPixmap(QStringLiteral("banner-product")), QStringLiteral("维墨拉 名片管理"),
            QStringLiteral("整理名片、查找联系人、打印信封标签，一个窗口全部完成"), QColor(22, 74, 150),
            QColor(70, 140, 210), this);
    m_topBanner->setToolTip(site::shopPage());
    connect(m_topBanner, &Banner::clicked, this, [] { openSiteAddress(site::shopPage()); });

    m_lowerBanner = new Banner(velmoraPixmap(QStringLiteral("banner-partner")), QStringLiteral("合作伙伴"),
        QStringLiteral("名片设计与印制服务"), QColor(190, 90, 30), QColor(235, 160, 60), this);
    m_lowerBanner->setToolTip(site::partnerPage());
    connect(m_lowerBanner, &Banner::clicked, this, [] { openSiteAddress(site::partnerPage()); });

    m_notice = new QFrame(this);
    auto* grid = new QGridLayout(m_notice);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    m_hint = new QLabel(m_notice);
    m_hint->setFont(boldFromRegularFace(m_hint->font()));
    grid->addWidget(m_hint, 0, 0, 1, 2);
    // Needs m_hint, which the setter writes to through setProblem. The panel is not visible yet,
    // so this sets the text and merely marks the layout as pending.
    setHasFolders(true);
    grid->addWidget(new EtchedLine(Qt::Horizontal, m_notice), 1, 0, 1, 2);
    auto* owner = new QLabel(
        QStringLiteral("维墨拉 名片管理 %1　版权所有 © Velmora 开发组").arg(QStringLiteral(VELMORA_VERSION)),
        m_notice);
    grid->addWidget(owner, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("电子邮件:"), m_notice), 3, 0);
    auto* mail = new LinkLabel(site::mailAddress(), m_notice);
    grid->addWidget(mail, 3, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("主页:"), m_notice), 4, 0);
    auto* web = new LinkLabel(site::homePage(), m_notice);
    grid->addWidget(web, 4, 1, Qt::AlignLeft);
    auto* thanks1 = new QLabel(QStringLiteral("感谢每一位提出意见和建议的用户。"), m_notice);
    auto* thanks2 = new QLabel(QStringLiteral("本程序使用 Qt 与思源(Noto CJK)字体，谨致谢意。"), m_notice);
    for (QLabel* l : { thanks1, thanks2 })
        l->setForegroundRole(QPalette::PlaceholderText);
    grid->addWidget(thanks1, 5, 0, 1, 2);
    grid->addWidget(thanks2, 6, 0, 1, 2);
    // The names tests know the controls by.
    const std::pair<QObject*, const char*> handles[] = {
        { this, "FraLogo" },
        { m_topBanner, "ImgLogo" },
        { m_lowerBanner, "ImgKaxiu" },
        { m_notice, "FraNotice" },
        { m_hint, "LblEmpty" },
        { owner, "LblNotice" },
        { mail, "LinkMail" },
        { web, "LinkWeb" },
    };
    for (const auto& [object, name] : handles)
        object->setObjectName(QString::fromLatin1(name));
    relayoutNotice();
}

void LogoPanel::setHasFolders(bool any)
{
    // A card needs a folder to go into: adding one first would only say so.
    m_usualHint = any
        ? QStringLiteral("这个名片夹里还没有名片。用“名片 → 添加-新名片”(Ctrl+Ins) 添加一张。")
        : QStringLiteral("还没有名片夹。先用“名片夹 → 添加-下一级的名片夹”(F6) 建立一个，再添加名片。");
    // Passing the current problem again keeps it on show if there is one; the new usual hint then
    // appears once the problem is cleared.
    setProblem(m_problem);
}

// A problem takes the place of the usual hint, and an empty string brings the hint back. The same
// text again costs no new layout.
void LogoPanel::setProblem(const QString& problem)
{
    m_problem = problem;
    const QString text = problem.isEmpty() ? m_usualHint : problem;
    if (m_hint->text() == text)
        return;
    m_hint->setText(text);
    // A problem text may be of any length, so it wraps; the usual hints stay on one line.
    m_hint->setWordWrap(!problem.isEmpty());
    relayoutNotice();
}

void LogoPanel::relayoutNotice()
{
    // Laying out Chinese text loads and measures its glyphs: a hidden panel
    // does it once, when it shows, with the hint it has then.
    if (!isVisible()) {
        // isVisible is also false while a parent is hidden, so this covers a panel whose window
        // has not been shown yet.
        m_relayoutPending = true;
        return;
    }
    m_relayoutPending = false;
    m_notice->adjustSize();
    arrange();
}

QString LogoPanel::hint() const
{
    return m_hint->text();
}

// Stacks the banners at full width with a gap of 2 pixels, then places the notice, whose position
// depends on their heights.
void LogoPanel::arrange()
{
    const int w = width();
    m_topBanner->setGeometry(0, 0, w, m_topBanner->sizeHint().height());
    m_lowerBanner->setGeometry(0, m_topBanner->height() + 2, w, m_lowerBanner->sizeHint().height());
    const QSize n = m_notice->sizeHint();
    // The notice is as wide as it asks for, up to the panel less a margin on both sides, and not
    // below zero in a very narrow panel. With margins of 7 pixels, a notice asking for 600 in a
    // panel of 500 gets 486.
    m_notice->resize(qMin(n.width(), qMax(0, w - twips::toPixelsX(100) * 2)), n.height());
    // Near the bottom; in a low window it stays below the banners rather than over them.
    const int underBanners = m_lowerBanner->y() + m_lowerBanner->height() + twips::toPixelsY(100);
    // The lower of two positions wins. Say the banners end at 137 with the margin, the notice is
    // 150 high and the bottom gap is 47: a panel 600 high puts it at 403, one 300 high at 137
    // instead of 103.
    m_notice->move(
        twips::toPixelsX(100), qMax(underBanners, height() - m_notice->height() - twips::toPixelsY(700)));
}

void LogoPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    arrange();
}

void LogoPanel::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // The panel already counts as visible when its show event arrives, so relayoutNotice does the
    // work this time instead of putting it off again.
    if (m_relayoutPending)
        relayoutNotice();
}

} // namespace velmora
