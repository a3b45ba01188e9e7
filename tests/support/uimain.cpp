/*
 * Runs GUI tests without a display; the platform must be chosen before QApplication loads its
 * plugin.
 */
#include "tests/support/testenv.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    velmora::test::isolateSettings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
