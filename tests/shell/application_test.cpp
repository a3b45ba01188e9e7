#include "shell/ui/application.h"

#include <QApplication>
#include <QImage>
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

} // namespace
} // namespace velmora
