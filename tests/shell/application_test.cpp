#include "shell/ui/application.h"

#include <QApplication>
#include <QWidget>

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

} // namespace
} // namespace velmora
