/*
 * Submits a call request and turns the service's result code into a message. The number returned
 * by submitCall is what dialErrorMessage expects.
 */
#include "contact/dialing.h"

#include "platform/telephony.h"
#include "store/cardrecord.h"

namespace velmora {

QString dialCaption()
{
    return QStringLiteral("打电话");
}

// The trimmed number is passed on without a check here, even when it is empty.
int submitCall(Telephony& service, const QString& numberText)
{
    return service.makeCall(trimSpaces(numberText), dialCaption(), QStringLiteral("Test Dial"), QString());
}

// An empty string means success, so it can be tested in place of the code. Codes without a case of
// their own, such as -1, end as "Unknown error."
QString dialErrorMessage(int result)
{
    QString reason;
    switch (result) {
    case 0:
        return {};
    case -4:
        reason = QStringLiteral("The phone number is not valid.");
        break;
    case -3:
        reason = QStringLiteral("The queue of pending Windows Telephony dialing requests is full.");
        break;
    case -2:
        reason = QStringLiteral(
            "No Windows Telephony dialing application is running and none could be started.");
        break;
    default:
        reason = QStringLiteral("Unknown error.");
        break;
    }
    return QStringLiteral("Error dialing number : ") + reason;
}

} // namespace velmora
