/*
 * Checks a call request, turns the number into a "tel:" address and hands it to an opener.
 * telephony() gives the service in use: the installed one if set, else a desktop one built on
 * first need.
 */
#include "platform/telephony.h"

#include "platform/urlopener.h"

#include <QProcess>

namespace velmora {

namespace {

// Returns a reference to the pointer so that setTelephony() can assign through it. The service is
// not owned, so it must outlive its time as the installed one.
Telephony*& installed()
{
    static Telephony* t = nullptr;
    return t;
}

} // namespace

DesktopTelephony::DesktopTelephony()
    : DesktopTelephony(&DesktopTelephony::registeredHandler, &openUrl)
{
}

DesktopTelephony::DesktopTelephony(HandlerQuery query, UrlOpener open)
    : m_query(std::move(query))
    , m_open(std::move(open))
{
}

int DesktopTelephony::makeCall(const QString& number, const QString&, const QString&, const QString&)
{
    // The desktop handlers know nothing of the caller's name or a comment.
    bool anyDigit = false;
    for (QChar c : number)
        anyDigit = anyDigit || c.isDigit();
    // Tested before the handler query, which by default starts a process. "#31#" passes, "+-" does
    // not.
    if (!anyDigit)
        return CallInvalidNumber;
    // Asking first reports a missing handler as CallNoDialer without trying to open the address.
    if (!m_query || m_query().trimmed().isEmpty())
        return CallNoDialer;
    if (!m_open || !m_open(telUrl(number)))
        return CallNoDialer;
    return CallAccepted;
}

QUrl DesktopTelephony::telUrl(const QString& number)
{
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    // Decoded mode: "#", "?" and spaces become part of the number, never a
    // fragment or query of the address.
    url.setPath(number, QUrl::DecodedMode);
    return url;
}

QString DesktopTelephony::registeredHandler()
{
    QProcess p;
    p.start(QStringLiteral("xdg-mime"),
        { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/tel") });
    // The caller is blocked meanwhile. A query that fails or takes too long gives the empty text,
    // which makeCall() treats as no handler.
    if (!p.waitForStarted() || !p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

Telephony& telephony()
{
    static DesktopTelephony desktop;
    return installed() ? *installed() : desktop;
}

void setTelephony(Telephony* service)
{
    installed() = service;
}

} // namespace velmora
