#pragma once
// The telephony service: a call request hands a number to the desktop's
// handler of "tel:" addresses. The program never dials itself.

#include <QString>
#include <QUrl>

#include <functional>

namespace velmora {

// Results of a call request.
enum TelephonyResult : int {
    CallAccepted = 0,
    CallNoDialer = -2, // no handler registered, or it cannot be started
    CallQueueFull = -3, // kept for the message table; the desktop never gives it
    CallInvalidNumber = -4, // the number holds no digit
};

class Telephony
{
public:
    virtual ~Telephony() = default;
    // Asks for a call to `number`; gives one of the results above.
    virtual int makeCall(
        const QString& number, const QString& appName, const QString& calledParty, const QString& comment)
        = 0;
};

// The desktop's "tel:" handler. The two steps are replaceable so that tests
// can check the rules without a desktop.
class DesktopTelephony final : public Telephony
{
public:
    // The desktop entry registered for "tel:" addresses; empty when none.
    using HandlerQuery = std::function<QString()>;
    // Hands the address over; false when it cannot be started.
    using UrlOpener = std::function<bool(const QUrl&)>;

    DesktopTelephony();
    DesktopTelephony(HandlerQuery query, UrlOpener open);

    int makeCall(const QString& number, const QString& appName, const QString& calledParty,
        const QString& comment) override;

    // The "tel:" address of a number; every character stays in the address.
    static QUrl telUrl(const QString& number);
    // Runs "xdg-mime query default x-scheme-handler/tel".
    static QString registeredHandler();

private:
    HandlerQuery m_query;
    UrlOpener m_open;
};

// The service the program uses; a DesktopTelephony unless a test installed
// another. Passing nullptr restores the desktop one.
Telephony& telephony();
void setTelephony(Telephony* service);

} // namespace velmora
