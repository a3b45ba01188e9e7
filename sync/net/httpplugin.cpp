#include "sync/net/httpplugin.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace velmora::sync {

namespace {

class HttpTransport final : public DavTransport
{
public:
    HttpTransport()
    {
        // Redirects are the caller's, so the method, the body and the origin check stay its own.
        m_net.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    DavResponse send(const DavRequest& q) override
    {
        DavResponse r;
        QNetworkRequest request(q.url);
        request.setTransferTimeout(60000);
        for (const auto& [name, value] : q.headers)
            request.setRawHeader(name, value);

        QNetworkReply* reply = m_net.sendCustomRequest(request, q.method, q.body);
        QEventLoop loop;
        bool tooLarge = false;
        QString certificate;
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            r.body += reply->readAll();
            if (r.body.size() > q.maxAnswer) {
                tooLarge = true;
                reply->abort();
            }
        });
        // The certificate is checked as Qt checks it (the system's authorities);
        // what it found wrong is named, and the connection is never kept.
        QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& errors) {
            QStringList texts;
            for (const QSslError& e : errors)
                texts << e.errorString();
            certificate = texts.join(QStringLiteral("；"));
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        if (!tooLarge)
            r.body += reply->readAll();
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.etag = reply->rawHeader("ETag");
        if (reply->hasRawHeader("Location"))
            r.location = QUrl(QString::fromUtf8(reply->rawHeader("Location")));
        if (tooLarge) {
            r.status = 0;
            r.error = QStringLiteral("服务器的回答超过 %1 MiB，不予接受").arg(q.maxAnswer >> 20);
            r.body.clear();
        } else if (!certificate.isEmpty()) {
            r.status = 0;
            r.error = QStringLiteral("服务器的证书不可信，没有连接（%1）").arg(certificate);
            r.body.clear();
        } else if (r.status == 0) {
            r.error = reply->errorString();
        }
        reply->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return r;
    }

private:
    QNetworkAccessManager m_net;
};

} // namespace

std::unique_ptr<DavTransport> HttpTransportPlugin::create()
{
    return std::make_unique<HttpTransport>();
}

} // namespace velmora::sync
