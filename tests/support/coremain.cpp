/*
 * Runs tests that need an event loop but no GUI, with settings isolated beforehand.
 */
#include "tests/support/testenv.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    velmora::test::isolateSettings();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
