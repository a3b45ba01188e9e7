#include "platform/ui/messages.h"
#include "tests/support/testenv.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A test that queued answers to message boxes the code never showed fails:
// what it meant to check did not happen. The queue starts empty for the next.
class QueuedAnswersCheck final : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (const qsizetype left = velmora::messages::queuedAnswers(); left > 0) {
            ADD_FAILURE() << left << " queued answer(s) to message or input boxes were never used";
            velmora::messages::clearHistory();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    velmora::test::isolateSettings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The boxes shown are kept from here on, for the tests to read.
    velmora::messages::clearHistory();
    // Before the printer, so that it reports the failure with the test.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new QueuedAnswersCheck);
    if (printer)
        listeners.Append(printer);
    return RUN_ALL_TESTS();
}
