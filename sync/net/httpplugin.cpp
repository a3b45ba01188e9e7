/*
 * Sends one request through Qt Network and waits in a local event loop until the reply finishes or
 * is aborted. The handlers only collect bytes and note why they gave up; after the loop these
 * notes are weighed before the reply's own error. An answer refused for its size, its slowness or
 * its certificate comes back with status 0, a reason and no body.
 */
#include "sync/net/httpplugin.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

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
        // Qt aborts the reply itself after this long without traffic; the timeout branch below
        // reports it.
        request.setTransferTimeout(q.stallMs);
        for (const auto& [name, value] : q.headers)
            request.setRawHeader(name, value);

        QNetworkReply* reply = m_net.sendCustomRequest(request, q.method, q.body);
        QEventLoop loop;
        bool tooLarge = false;
        bool tooSlow = false;
        QString certificate;
        // The length announced counts too, so a huge answer is refused before its body.
        const auto overLimit = [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            // The length is invalid when the server announced none; then only the bytes received
            // count.
            return r.body.size() > q.maxAnswer || (length.isValid() && length.toLongLong() > q.maxAnswer);
        };
        // The loop is the context object, so handlers holding references to these locals end with
        // it.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
            if (overLimit()) {
                // Set before the abort, which emits `finished` itself.
                tooLarge = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            if (tooLarge)
                return;
            // One byte past the limit is enough to prove an excess: with a limit of 100 and 80
            // held, at most 21 are read.
            r.body += reply->read(q.maxAnswer + 1 - r.body.size());
            if (overLimit()) {
                tooLarge = true;
                reply->abort();
            }
        });
        // The stall timer restarts with every byte: a trickled answer needs a deadline.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
            tooSlow = true;
            reply->abort();
        });
        deadline.start(q.deadlineMs);
        // The certificate is checked as Qt checks it (the system's authorities);
        // what it found wrong is named, and the connection is never kept.
        QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& errors) {
            QStringList texts;
            for (const QSslError& e : errors)
                texts << e.errorString();
            certificate = texts.join(QStringLiteral("；"));
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply already finished would not emit `finished` again, and the loop would never end.
        if (!reply->isFinished())
            loop.exec();
        deadline.stop();
        // Takes what still waits after the last readyRead.
        if (!tooLarge && !tooSlow)
            r.body += reply->read(q.maxAnswer + 1 - r.body.size());
        if (!tooLarge && r.body.size() > q.maxAnswer)
            tooLarge = true;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.etag = reply->rawHeader("ETag");
        if (reply->hasRawHeader("Location"))
            r.location = QUrl(QString::fromUtf8(reply->rawHeader("Location")));
        // The order matters: our own aborts also show as OperationCanceledError, so both flags
        // must be tested before the stall branch, or a huge answer would be reported as silence.
        if (tooLarge) {
            r.status = 0;
            r.error = QStringLiteral("服务器的回答超过 %1 KiB，不予接受").arg(q.maxAnswer >> 10);
            r.body.clear();
        } else if (tooSlow) {
            r.status = 0;
            r.error = QStringLiteral("服务器 %1 秒内没有答完，不再等").arg(q.deadlineMs / 1000.0);
            r.body.clear();
        } else if (!certificate.isEmpty()) {
            r.status = 0;
            r.error = QStringLiteral("服务器的证书不可信，没有连接（%1）").arg(certificate);
            r.body.clear();
        } else if (reply->error() == QNetworkReply::TimeoutError
            || reply->error() == QNetworkReply::OperationCanceledError) {
            r.status = 0;
            r.error = QStringLiteral("服务器 %1 秒没有动静，不再等").arg(q.stallMs / 1000.0);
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
        // A deferred deletion otherwise waits for an outer event loop, which a caller that only
        // blocks may not have, and replies would pile up. With no receiver named, other objects of
        // this thread awaiting deletion may go too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return r;
    }

private:
    QNetworkAccessManager m_net;
};

} // namespace

// The caller owns the transport, and each one has its own access manager.
std::unique_ptr<DavTransport> HttpTransportPlugin::create()
{
    return std::make_unique<HttpTransport>();
}

} // namespace velmora::sync
