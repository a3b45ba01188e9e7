/*
 * Follows a number from submitCall through a Telephony service to the message for its result.
 * DesktopTelephony gets two functions in place of the real desktop, one that names the registered
 * handler and one that opens the tel address, so its result codes can be checked without starting
 * a program. The Dialing tests use FakeTelephony to look at the request itself and check the
 * message texts by code.
 */
#include "contact/dialing.h"
#include "platform/telephony.h"

#include "tests/contact/faketelephony.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// result and handedOver are checked apart because -2 arises in two ways: without a handler nothing
// is handed over, while a handler that fails to start has already been given the address.
struct DesktopCase
{
    const char16_t* number;
    const char* handler; // what xdg-mime reports
    bool starts; // whether the handler can be started
    int result;
    bool handedOver;
};

// A number needs a digit: "abc-()" gives -4, while "分机 8" goes through. A handler name made of
// blanks and a line end counts as no handler.
const DesktopCase desktopCases[] = {
    { u"", "org.example.Dialer.desktop", true, -4, false },
    { u"   ", "org.example.Dialer.desktop", true, -4, false },
    { u"abc-()", "org.example.Dialer.desktop", true, -4, false },
    { u"010-12345678", "", true, -2, false },
    { u"010-12345678", "  \n", true, -2, false },
    { u"010-12345678", "org.example.Dialer.desktop", false, -2, true },
    { u"010-12345678", "org.example.Dialer.desktop", true, 0, true },
    { u"分机 8", "org.example.Dialer.desktop", true, 0, true },
};

TEST(DesktopTelephony, ResultsFollowDigitsAndTheRegisteredHandler)
{
    for (const DesktopCase& c : desktopCases) {
        const QString number = QString::fromUtf16(c.number);
        SCOPED_TRACE(number.toStdString() + " / " + c.handler);
        QList<QUrl> opened;
        DesktopTelephony tel([&] { return QString::fromUtf8(c.handler); },
            [&](const QUrl& url) {
                opened << url;
                return c.starts;
            });
        EXPECT_EQ(tel.makeCall(number, dialCaption(), QStringLiteral("Test Dial"), QString()), c.result);
        // Also keeps opened[0] below from being read on an empty list.
        ASSERT_EQ(opened.size(), c.handedOver ? 1 : 0);
        if (c.handedOver) {
            EXPECT_EQ(opened[0], DesktopTelephony::telUrl(number));
        }
    }
}

TEST(DesktopTelephony, EveryCharacterOfTheNumberStaysInTheAddress)
{
    // In address text '#' would begin a fragment and '?' a query, and the rest of the number would
    // be lost from the path.
    const QUrl url = DesktopTelephony::telUrl(QStringLiteral("123#45?6 7"));
    EXPECT_EQ(url.scheme(), QStringLiteral("tel"));
    // path() returns decoded text, so this compares the characters themselves and not their
    // escaped form.
    EXPECT_EQ(url.path(), QStringLiteral("123#45?6 7"));
    EXPECT_FALSE(url.hasFragment());
    EXPECT_FALSE(url.hasQuery());
}

TEST(Dialing, ResultsGiveTheirMessages)
{
    // The codes -1 and 7 have no text of their own. A positive code is not taken for success; 0 is
    // the one that gives an empty message.
    const struct
    {
        int result;
        const char* text;
    } cases[] = {
        { 0, "" },
        { -4, "Error dialing number : The phone number is not valid." },
        { -3, "Error dialing number : The queue of pending Windows Telephony dialing requests is full." },
        { -2,
            "Error dialing number : No Windows Telephony dialing application is running and none could be "
            "started." },
        { -1, "Error dialing number : Unknown error." },
        { 7, "Error dialing number : Unknown error." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialErrorMessage(c.result), QString::fromUtf8(c.text)) << c.result;
}

TEST(Dialing, RequestCarriesTheTrimmedNumberAndTheFixedNames)
{
    FakeTelephony tel;
    // A result other than 0 shows that submitCall hands the service's answer back unchanged.
    tel.defaultResult = -3;
    EXPECT_EQ(submitCall(tel, QStringLiteral("  010 1234\t ")), -3);
    ASSERT_EQ(tel.requests.size(), 1);
    // Only spaces are removed; the tab stays.
    EXPECT_EQ(tel.requests[0].number, QStringLiteral("010 1234\t"));
    EXPECT_EQ(tel.requests[0].appName, QStringLiteral("打电话"));
    EXPECT_EQ(tel.requests[0].calledParty, QStringLiteral("Test Dial"));
    EXPECT_TRUE(tel.requests[0].comment.isEmpty());
}

} // namespace
