#include "platform/ui/messages.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Runs one test of this program in a process of its own; gives its exit code
// and puts its output into `output`.
int runAlone(const char* test, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=MessagesSeam.") + QString::fromLatin1(test) });
    EXPECT_TRUE(p.waitForFinished(60000));
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Run only through runAlone: one leaves an answer no box takes, one uses both of its own.
TEST(MessagesSeam, DISABLED_LeavesAnAnswerQueued)
{
    messages::setNextAnswer(QMessageBox::Yes);
}
TEST(MessagesSeam, DISABLED_UsesItsAnswers)
{
    messages::setNextAnswer(QMessageBox::No);
    messages::setNextInput(QStringLiteral("甲"));
    EXPECT_EQ(messages::show(nullptr, messages::Icon::Question, QStringLiteral("问")), QMessageBox::No);
    EXPECT_EQ(messages::input(nullptr, QStringLiteral("名称")), QStringLiteral("甲"));
}

TEST(MessagesTest, ATestThatLeavesQueuedAnswersFails)
{
    QString output;
    EXPECT_EQ(runAlone("DISABLED_LeavesAnAnswerQueued", &output), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("were never used"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  FAILED  ] MessagesSeam.DISABLED_LeavesAnAnswerQueued")))
        << output.toStdString();
    EXPECT_EQ(runAlone("DISABLED_UsesItsAnswers", &output), 0) << output.toStdString();
}

TEST(MessagesTest, TheHistoryHoldsWhatWasShownUntilCleared)
{
    messages::clearHistory();
    messages::setAutoAnswer(true);
    messages::information(nullptr, QStringLiteral("已保存"));
    messages::setAutoAnswer(false);
    ASSERT_EQ(messages::history().size(), 1);
    EXPECT_EQ(messages::history().front().text, QStringLiteral("已保存"));
    messages::clearHistory();
    EXPECT_TRUE(messages::history().isEmpty());
    EXPECT_EQ(messages::queuedAnswers(), 0);
}

} // namespace
} // namespace velmora
