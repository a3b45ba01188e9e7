/*
 * Tests the dial dialog and the quick dial and mail helpers against a fake telephony service. A
 * typed number goes from the text box through the dial button or Enter to makeCall, and the result
 * code decides whether an error message appears. The fixture answers message boxes automatically
 * and keeps their history, so a test sets the results first, acts, and then compares the numbers
 * called and the messages shown.
 */
#include "contact/ui/contactactions.h"
#include "contact/ui/dialdialog.h"
#include "controls/ui/button.h"
#include "platform/ui/messages.h"

#include "tests/contact/desktoprecorder.h"
#include "tests/contact/faketelephony.h"
#include "tests/support/accessiblenames.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Clears the message history before and after each test, because it is shared by the whole program
// and not held by the fixture. The fake service installs itself when the fixture is built.
class DialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        messages::clearHistory();
        messages::setAutoAnswer(true);
    }
    void TearDown() override
    {
        messages::setAutoAnswer(false);
        messages::clearHistory();
    }

    static QStringList shownTexts()
    {
        QStringList out;
        for (const messages::Shown& s : messages::history())
            out << s.text;
        return out;
    }

    FakeTelephony tel;
};

QLineEdit* numberBox(DialDialog& d)
{
    // Gives null if no such child exists; the window test checks for it, the later tests rely on
    // it.
    return d.findChild<QLineEdit*>(QStringLiteral("txtNumber"));
}
Button* dialButton(DialDialog& d)
{
    return d.findChild<Button*>(QStringLiteral("cmdDial"));
}

TEST_F(DialTest, WindowHasItsCaptionLabelAndButtons)
{
    DialDialog d;
    EXPECT_EQ(d.objectName(), QStringLiteral("FrmDial"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("打电话"));
    // None of these flags may be set, so the window frame offers no button or menu for closing;
    // the dialog has its own close button.
    EXPECT_FALSE(d.windowFlags()
        & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint));
    ASSERT_NE(d.findChild<QLabel*>(QStringLiteral("LblNumber")), nullptr);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LblNumber"))->text(), QStringLiteral("电话号码："));
    ASSERT_NE(numberBox(d), nullptr);
    EXPECT_TRUE(numberBox(d)->text().isEmpty());
    EXPECT_EQ(numberBox(d)->maxLength(), 32767); // no limit of its own
    ASSERT_NE(dialButton(d), nullptr);
    EXPECT_EQ(dialButton(d)->caption(), QStringLiteral("拨打"));
    EXPECT_EQ(dialButton(d)->buttonStyle(), Button::Style::Dialog);
    auto* exit = d.findChild<Button*>(QStringLiteral("BtnExit"));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->caption(), QStringLiteral("关闭"));
}

TEST_F(DialTest, DialButtonFollowsTheVisibleNumber)
{
    DialDialog d;
    EXPECT_FALSE(dialButton(d)->isEnabled()); // at load
    // Spaces alone leave the button disabled, but a tab enables it: only spaces are ignored when
    // the box is checked for text.
    const struct
    {
        const char* text;
        bool enabled;
    } cases[] = { { "1", true }, { "   ", false }, { " 8 ", true }, { "", false }, { "\t", true } };
    for (const auto& c : cases) {
        numberBox(d)->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(dialButton(d)->isEnabled(), c.enabled) << '"' << c.text << '"';
    }
}

// One dialled number with the service's answer. Zero means success and shows nothing; the negative
// codes each give a message.
struct DialCase
{
    const char* typed;
    const char* submitted;
    int result;
    const char* message; // empty: none shown
};

const DialCase dialCases[] = {
    { " 010-12345678 ", "010-12345678", 0, "" },
    { "13900001111", "13900001111", -2,
        "Error dialing number : No Windows Telephony dialing application is running and none could be "
        "started." },
    { "abc", "abc", -4, "Error dialing number : The phone number is not valid." },
    { "114", "114", -3,
        "Error dialing number : The queue of pending Windows Telephony dialing requests is full." },
    { "911", "911", -9, "Error dialing number : Unknown error." },
};

// Types and clicks as a user would, once for each result code. The dialog must stay open after
// success as well as after failure.
TEST_F(DialTest, DialReportsFailuresAndStaysOpen)
{
    for (const DialCase& c : dialCases) {
        SCOPED_TRACE(c.typed);
        messages::clearHistory();
        tel.requests.clear();
        // The answer is stored under the trimmed number. If the dialog submitted the spaces too,
        // the lookup would miss and return the default 0, so no message would appear.
        tel.results = { { QString::fromUtf8(c.submitted), c.result } };
        DialDialog d;
        d.show();
        QTest::keyClicks(numberBox(d), QString::fromUtf8(c.typed));
        QTest::mouseClick(dialButton(d), Qt::LeftButton);
        EXPECT_EQ(tel.numbers(), QStringList { QString::fromUtf8(c.submitted) });
        if (*c.message) {
            ASSERT_EQ(messages::history().size(), 1);
            EXPECT_EQ(messages::history()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages::history()[0].icon, messages::Icon::None);
            EXPECT_EQ(messages::history()[0].buttons, QMessageBox::Ok);
        } else {
            EXPECT_TRUE(messages::history().isEmpty());
        }
        EXPECT_TRUE(d.isVisible());
        // Trimming applies only to the number submitted; the box keeps the typed spaces.
        EXPECT_EQ(d.number(), QString::fromUtf8(c.typed));
    }
}

// Enter in the box does not depend on the button's state: with only spaces typed the button is
// disabled, yet Enter submits an empty number.
TEST_F(DialTest, EnterDialsEvenAnEmptyNumber)
{
    // Any number without its own result now counts as invalid, so the empty one gives a message.
    tel.defaultResult = -4;
    DialDialog d;
    d.show();
    QTest::keyClicks(numberBox(d), QStringLiteral("   "));
    ASSERT_FALSE(dialButton(d)->isEnabled());
    QTest::mouseClick(dialButton(d), Qt::LeftButton); // disabled: nothing
    EXPECT_TRUE(tel.requests.isEmpty());
    QTest::keyClick(numberBox(d), Qt::Key_Return);
    EXPECT_EQ(tel.numbers(), QStringList { QString() });
    EXPECT_EQ(shownTexts(),
        QStringList { QStringLiteral("Error dialing number : The phone number is not valid.") });
    EXPECT_TRUE(d.isVisible());
}

// Enter could reach both the box and the default button, so the number of calls is checked here,
// not just that a call was made.
TEST_F(DialTest, KeyboardEnterDialsOnceEscapeCloses)
{
    DialDialog d;
    d.show();
    EXPECT_EQ(d.focusWidget(), numberBox(d));
    EXPECT_TRUE(dialButton(d)->isDefault());
    QTest::keyClicks(numberBox(d), QStringLiteral("010-62345678"));
    ASSERT_TRUE(dialButton(d)->isEnabled());
    // The box takes Enter itself, so the default button does not dial again.
    QTest::keyClick(numberBox(d), Qt::Key_Return);
    EXPECT_EQ(tel.numbers(), QStringList { QStringLiteral("010-62345678") });
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    // Still one call: closing with Escape dials nothing.
    EXPECT_EQ(tel.requests.size(), 1);
}

TEST_F(DialTest, CloseButtonClosesTheDialog)
{
    DialDialog d;
    d.show();
    QTest::mouseClick(d.findChild<Button*>(QStringLiteral("BtnExit")), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(tel.requests.isEmpty());
}

TEST_F(DialTest, QuickButtons)
{
    // Only the empty number fails; 96001 falls back to the default result 0 and shows no message.
    tel.results = { { QString(), -4 } };
    // "拨" beside an empty pager box does nothing.
    quickDialPager(nullptr, QStringLiteral("  "));
    EXPECT_TRUE(tel.requests.isEmpty());
    quickDialPager(nullptr, QStringLiteral("96001"));
    EXPECT_EQ(tel.numbers(), QStringList { QStringLiteral("96001") });
    EXPECT_TRUE(messages::history().isEmpty());
    // "拨" beside an empty telephone box reports the answer to an empty number.
    quickDialTelephone(nullptr, QString());
    // The telephone helper passes an empty number on to the service, unlike the pager helper
    // above, which stops before calling it.
    EXPECT_EQ(tel.numbers(), (QStringList { QStringLiteral("96001"), QString() }));
    EXPECT_EQ(shownTexts(),
        QStringList { QStringLiteral("Error dialing number : The phone number is not valid.") });

    // "发" with an empty box opens an empty message.
    DesktopRecorder shell;
    quickMail(QString());
    quickMail(QStringLiteral("li@velmora.cn"));
    EXPECT_EQ(
        shell.urls(), (QStringList { QStringLiteral("mailto:"), QStringLiteral("mailto:li@velmora.cn") }));
}

// Swaps the fake for a real DesktopTelephony whose lookup finds no handler, and expects the same
// message as for result -2.
TEST_F(DialTest, WithoutATelHandlerTheDesktopServiceGivesTheNoDialerMessage)
{
    setTelephony(nullptr);
    // The first function returns an empty handler name. The second would accept any address, so
    // the error can only come from the missing handler.
    DesktopTelephony none([] { return QString(); }, [](const QUrl&) { return true; });
    setTelephony(&none);
    DialDialog::dialDirectly(nullptr, QStringLiteral("010-12345678"));
    // Has to come before the end of the test, because none is a local object and the global
    // pointer would otherwise outlive it.
    setTelephony(&tel);
    EXPECT_EQ(shownTexts(),
        QStringList { QStringLiteral("Error dialing number : No Windows Telephony dialing "
                                     "application is running and none could be started.") });
}

TEST_F(DialTest, EveryControlHasANameForAScreenReader)
{
    DialDialog d;
    d.show();
    // Comparing the joined names with an empty text makes a failure print which controls lack a
    // name.
    EXPECT_EQ(test::unnamedControls(&d).join(u", ").toStdString(), "");
}

} // namespace
