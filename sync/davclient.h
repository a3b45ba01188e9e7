#pragma once
// Blocking WebDAV requests: each call runs its own event loop until the
// answer is in (through the transport plugin, sync/davtransport.h), so
// callers read like a script. Credentials go out
// with every request (the servers we speak to close the connection after each
// answer, so a challenge first would double every request), and never to
// another origin than the account's.

#include "sync/davtransport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

namespace velmora::sync {

// Plain HTTP is for the user's own machine; anything else needs the user's word.
bool isLoopbackUrl(const QUrl& url);
// Empty when the URL may be used; else why not, in the user's words.
QString urlProblem(const QUrl& url, bool allowPlainHttp);

class DavClient final
{
public:
    DavClient(QString user, QString password, bool allowPlainHttp);
    ~DavClient();
    DavClient(const DavClient&) = delete;
    DavClient& operator=(const DavClient&) = delete;

    // Answers larger than this are cut off and count as failed.
    static constexpr qint64 MaxAnswer = 256 << 20;

    // How much of an answer is taken, and how long one may take in all (a
    // server that trickles its answer is stopped too): these by default, the
    // tests tighten them for the whole process.
    struct Limits
    {
        qint64 maxAnswer = MaxAnswer;
        int stallMs = 60000; // with nothing coming in
        int deadlineMs = 10 * 60000; // from the request to the last byte
    };
    static void setLimits(const Limits& limits);
    static Limits limits();

    // Redirects are followed (same origin, at most five) with the same method and body.
    DavResponse send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
        const QList<std::pair<QByteArray, QByteArray>>& headers = {});

    DavResponse propfind(const QUrl& url, int depth, const QByteArray& body);
    DavResponse report(const QUrl& url, int depth, const QByteArray& body);
    // ifMatch empty: the resource must not exist yet (If-None-Match: *).
    DavResponse put(const QUrl& url, const QByteArray& vcard, const QByteArray& ifMatch);
    DavResponse remove(const QUrl& url, const QByteArray& ifMatch);

    // How many PUT and DELETE requests were sent, for the tests' "nothing sent".
    int writes() const { return m_writes; }

private:
    DavResponse sendOnce(const QByteArray& method, const QUrl& url, const QByteArray& body,
        const QList<std::pair<QByteArray, QByteArray>>& headers);

    QString m_user, m_password;
    bool m_allowPlainHttp;
    std::unique_ptr<DavTransport> m_transport; // made at the first request
    int m_writes = 0;
};

// The text that names a failed answer to the user: "401 Unauthorized", or the
// network's reason ("Connection refused").
QString answerText(const DavResponse& r);

} // namespace velmora::sync
