/*
 * Sends WebDAV requests with Basic credentials to a vCard server and words the answers for the
 * user. propfind(), report(), put() and remove() choose the method and headers and go through
 * send(), which follows redirects. Each hop runs through sendOnce(), which checks the address,
 * creates the transport on first need and puts the request together. Problems found before sending
 * come back as error text in the DavResponse, which answerText() shows when there is no status.
 */
#include "sync/davclient.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace velmora::sync {

namespace {

DavClient::Limits& currentLimits()
{
    static DavClient::Limits limits;
    return limits;
}

} // namespace

void DavClient::setLimits(const Limits& limits)
{
    currentLimits() = limits;
}

DavClient::Limits DavClient::limits()
{
    return currentLimits();
}

// Apart from localhost, only literal addresses count; other names are not looked up.
bool isLoopbackUrl(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray address = host.toLatin1();
    in_addr v4 {};
    in6_addr v6 {};
    if (::inet_pton(AF_INET, address.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    if (::inet_pton(AF_INET6, address.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

QString urlProblem(const QUrl& url, bool allowPlainHttp)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("“%1”不是一个服务器地址").arg(url.toString());
    if (url.scheme() == u"https")
        return {};
    if (url.scheme() != u"http")
        return QStringLiteral("地址须以 https:// 开头：%1").arg(url.toString());
    if (!allowPlainHttp && !isLoopbackUrl(url))
        return QStringLiteral("不加密的 http:// 只用于本机的服务器；别的服务器请用 https://，"
                              "或明确允许不加密的连接（--allow-http）");
    return {};
}

DavClient::DavClient(QString user, QString password, bool allowPlainHttp)
    : m_user(std::move(user))
    , m_password(std::move(password))
    , m_allowPlainHttp(allowPlainHttp)
{
}

DavClient::~DavClient() = default;

DavResponse DavClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
    const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    QUrl target = url;
    // The answer at hop 5 is returned as it is, so at most five redirects are followed, six
    // requests in all.
    for (int hop = 0;; ++hop) {
        DavResponse r = sendOnce(method, target, body, headers);
        // A write goes only where the sync meant it.
        if (r.status < 300 || r.status >= 400 || r.status == 304 || !r.location.isValid() || hop == 5
            || method == "PUT" || method == "DELETE")
            return r;
        const QUrl next = target.resolved(r.location);
        // Credentials never go to another server than the one the user named.
        if (next.host() != target.host() || next.port() != target.port()
            || (next.scheme() != target.scheme() && next.scheme() != u"https"))
            return r;
        target = next;
    }
}

DavResponse DavClient::sendOnce(const QByteArray& method, const QUrl& url, const QByteArray& body,
    const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    DavResponse r;
    // Checked on every hop, so a redirect target obeys the same rule as the first address.
    if (const QString problem = urlProblem(url, m_allowPlainHttp); !problem.isEmpty()) {
        r.error = problem;
        return r;
    }
    // Created once and kept; without a factory nothing is stored, so the next request tries again.
    if (!m_transport) {
        DavTransportFactory* factory = davTransportFactory(&r.error);
        if (!factory)
            return r;
        m_transport = factory->create();
    }
    using Header = std::pair<QByteArray, QByteArray>;
    const Limits limits = currentLimits();
    DavRequest request { method, url, body, {}, limits.maxAnswer, limits.stallMs, limits.deadlineMs };
    request.headers << Header("Authorization", "Basic " + (m_user + u':' + m_password).toUtf8().toBase64())
                    << Header("User-Agent", "Velmora/" VELMORA_VERSION);
    if (!body.isEmpty())
        request.headers << Header(
            "Content-Type", method == "PUT" ? "text/vcard; charset=utf-8" : "application/xml; charset=utf-8");
    request.headers += headers;
    // Counts attempts before their outcome is known; requests turned back above do not count.
    if (method == "PUT" || method == "DELETE")
        ++m_writes;
    return m_transport->send(request);
}

DavResponse DavClient::propfind(const QUrl& url, int depth, const QByteArray& body)
{
    return send("PROPFIND", url, body, { { "Depth", QByteArray::number(depth) } });
}

DavResponse DavClient::report(const QUrl& url, int depth, const QByteArray& body)
{
    return send("REPORT", url, body, { { "Depth", QByteArray::number(depth) } });
}

DavResponse DavClient::put(const QUrl& url, const QByteArray& vcard, const QByteArray& ifMatch)
{
    // No ETag means create: the condition fails, normally with 412, if something already stands at
    // the url. With an ETag it fails if the resource has changed since.
    if (ifMatch.isEmpty())
        return send("PUT", url, vcard, { { "If-None-Match", "*" } });
    return send("PUT", url, vcard, { { "If-Match", ifMatch } });
}

DavResponse DavClient::remove(const QUrl& url, const QByteArray& ifMatch)
{
    return send("DELETE", url, {}, { { "If-Match", ifMatch } });
}

QString answerText(const DavResponse& r)
{
    if (r.status == 0)
        return r.error.isEmpty() ? QStringLiteral("没有回答") : r.error;
    static const std::pair<int, const char*> reasons[] = {
        { 400, "Bad Request" },
        { 401, "Unauthorized" },
        { 403, "Forbidden" },
        { 404, "Not Found" },
        { 405, "Method Not Allowed" },
        { 409, "Conflict" },
        { 412, "Precondition Failed" },
        { 413, "Payload Too Large" },
        { 500, "Internal Server Error" },
        { 503, "Service Unavailable" },
        { 507, "Insufficient Storage" },
    };
    // A redirect that send() did not follow ends up here. User info and query are cut from the
    // address because they can carry secrets.
    if (r.status / 100 == 3 && r.location.isValid())
        return QStringLiteral("%1，转向 %2（没有跟去）")
            .arg(r.status)
            .arg(r.location.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    for (const auto& [code, text] : reasons)
        if (code == r.status)
            return QStringLiteral("%1 %2").arg(code).arg(QLatin1StringView(text));
    return QString::number(r.status);
}

} // namespace velmora::sync
