#include "sync/davclient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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

bool isLoopbackUrl(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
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
    , m_net(std::make_unique<QNetworkAccessManager>())
{
    // Redirects are followed here, so the method, the body and the origin check stay ours.
    m_net->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

DavClient::~DavClient() = default;

DavResponse DavClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
    const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    QUrl target = url;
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
    if (const QString problem = urlProblem(url, m_allowPlainHttp); !problem.isEmpty()) {
        r.error = problem;
        return r;
    }
    QNetworkRequest request(url);
    const Limits limits = currentLimits();
    request.setTransferTimeout(limits.stallMs);
    request.setRawHeader("Authorization", "Basic " + (m_user + u':' + m_password).toUtf8().toBase64());
    request.setRawHeader("User-Agent", "Velmora/" VELMORA_VERSION);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader,
            method == "PUT" ? QByteArray("text/vcard; charset=utf-8")
                            : QByteArray("application/xml; charset=utf-8"));
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    if (method == "PUT" || method == "DELETE")
        ++m_writes;

    QNetworkReply* reply = m_net->sendCustomRequest(request, method, body);
    QEventLoop loop;
    bool tooLarge = false;
    bool tooSlow = false;
    const auto overLimit = [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        return r.body.size() > limits.maxAnswer
            || (length.isValid() && length.toLongLong() > limits.maxAnswer);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        if (overLimit()) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (tooLarge)
            return;
        r.body += reply->read(limits.maxAnswer + 1 - r.body.size());
        if (overLimit()) {
            tooLarge = true;
            reply->abort();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        tooSlow = true;
        reply->abort();
    });
    deadline.start(limits.deadlineMs);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    if (!tooLarge && !tooSlow)
        r.body += reply->read(limits.maxAnswer + 1 - r.body.size());
    if (!tooLarge && r.body.size() > limits.maxAnswer)
        tooLarge = true;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.etag = reply->rawHeader("ETag");
    if (reply->hasRawHeader("Location"))
        r.location = QUrl(QString::fromUtf8(reply->rawHeader("Location")));
    if (tooLarge) {
        r.status = 0;
        r.error = QStringLiteral("服务器的回答超过 %1 KiB，不予接受").arg(limits.maxAnswer >> 10);
        r.body.clear();
    } else if (tooSlow) {
        r.status = 0;
        r.error = QStringLiteral("服务器 %1 秒内没有答完，不再等").arg(limits.deadlineMs / 1000.0);
        r.body.clear();
    } else if (reply->error() == QNetworkReply::TimeoutError
        || reply->error() == QNetworkReply::OperationCanceledError) {
        r.status = 0;
        r.error = QStringLiteral("服务器 %1 秒没有动静，不再等").arg(limits.stallMs / 1000.0);
        r.body.clear();
    } else if (reply->error() > QNetworkReply::NoError
        && reply->error() < QNetworkReply::ProxyConnectionRefusedError) {
        // Cut off before its end: what came is no answer.
        r.status = 0;
        r.error = reply->errorString();
        r.body.clear();
    } else if (r.status == 0) {
        r.error = reply->errorString();
    }
    reply->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return r;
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
