#include "shell/ui/application.h"

#include "platform/ui/uifont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A display name set on the application is appended by the window system to
// every caption ("查询 — Velmora"), so the captions would no longer be the
// program's own texts. Without one, the display name follows the name.
TEST(ApplicationTest, CaptionsCarryNoAppendedDisplayName)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    prepareApplication(*app);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
}

// The icons read only when drawn (the find box's clear button, the toolbar's
// overflow button) are the style's own pictures, in both directions.
TEST(ApplicationTest, DeferredStyleIconsDrawTheStylesOwnPictures)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    prepareApplication(*app);
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(proxy->baseStyle()->name()));
    ASSERT_NE(plain, nullptr);
    for (QStyle::StandardPixmap which : { QStyle::SP_LineEditClearButton,
             QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton }) {
        for (Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            QStyleOption option;
            option.direction = direction;
            const QIcon deferred = QApplication::style()->standardIcon(which, &option);
            const QIcon own = plain->standardIcon(which, &option);
            ASSERT_FALSE(deferred.isNull());
            for (int extent : { 16, 32 }) {
                const QImage a = deferred.pixmap(extent, extent).toImage();
                const QImage b = own.pixmap(extent, extent).toImage();
                EXPECT_FALSE(b.isNull());
                EXPECT_EQ(a, b) << int(which) << ' ' << int(direction) << ' ' << extent;
            }
        }
    }
}

int inkOf(const QFont& font, const QString& text)
{
    QImage img(QFontMetrics(font).size(0, text) + QSize(8, 8), QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += 255 - qGray(img.pixel(x, y));
    return ink;
}

// The bold lines of the first window come from the regular CJK face, so only
// that face's file is opened, and still draw bold.
TEST(ApplicationTest, BoldLinesOfTheStartAreDrawnFromTheRegularFace)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    prepareApplication(*app);
    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (!QFontDatabase::styles(family).contains(QStringLiteral("Bold")))
        GTEST_SKIP() << "no bold face of the CJK family installed";
    QFont regular(family);
    regular.setPixelSize(14);
    QFont realBold = regular;
    realBold.setBold(true);
    const QFont bold = boldFromRegularFace(regular);
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(QFontInfo(bold).styleName(), QStringLiteral("Regular"));
    EXPECT_EQ(QFontInfo(realBold).styleName(), QStringLiteral("Bold"));
    const QString text = QStringLiteral("这个名片夹里还没有名片");
    EXPECT_GT(inkOf(bold, text), inkOf(regular, text) * 11 / 10);
    // A family without a face so named keeps its own bold face.
    QFont latin(QStringLiteral("DejaVu Sans"));
    if (QFontDatabase::styles(latin.family()).contains(QStringLiteral("Bold"))) {
        EXPECT_EQ(QFontInfo(boldFromRegularFace(latin)).styleName(), QStringLiteral("Bold"));
    }
}

} // namespace
} // namespace velmora
