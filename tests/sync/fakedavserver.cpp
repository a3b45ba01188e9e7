/*
 * Speaks just enough HTTP over a loopback socket to serve an address book held in memory. serve()
 * gathers bytes until a request is whole, logs it in `requests`, offers it to `misbehave`, and
 * falls back to answer(), which reads or changes `cards`. A normal reply ends the connection, so
 * one connection carries one request; a trickled reply goes on until the client leaves. Everything
 * runs from Qt signals, so requests are handled only while an event loop turns in the server's
 * thread.
 */
#include "tests/sync/fakedavserver.h"

#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

namespace velmora::test {

FakeDavServer::FakeDavServer(QString host)
    : m_host(std::move(host))
{
    // No port is given, so the system picks a free one and several servers can run side by side;
    // url() reads the number back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket* s = m_server.nextPendingConnection())
            serve(s);
    });
}

QUrl FakeDavServer::url(const QString& path) const
{
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(m_host);
    u.setPort(m_server.serverPort());
    u.setPath(path);
    return u;
}

void FakeDavServer::putCard(const QString& path, const QByteArray& vcard)
{
    // The counter never goes back, so storing a path again always changes its ETag: the first card
    // stored gets "1" with its quotes, and rewriting it next gives "2". Tests may write `cards`
    // directly, which bypasses this.
    cards.insert(path, Card { "\"" + QByteArray::number(m_next++) + "\"", vcard });
}

QByteArray FakeDavServer::multistatus(const QByteArray& responses)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:multistatus xmlns:d=\"DAV:\" "
           "xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
        + responses + "</d:multistatus>";
}

QByteArray FakeDavServer::response(const QString& href, const QByteArray& etag, const QByteArray& vcard)
{
    QByteArray props;
    // A null ETag leaves the element out altogether, which is how a test lists a card without one.
    if (!etag.isNull())
        props += "<d:getetag>" + QString::fromUtf8(etag).toHtmlEscaped().toUtf8() + "</d:getetag>";
    if (!vcard.isEmpty())
        props += "<c:address-data>" + QString::fromUtf8(vcard).toHtmlEscaped().toUtf8() + "</c:address-data>";
    // Expects a decoded href: a space becomes %20, but a percent sign already there would become
    // %25. Slash and colon are kept, so a full URL passes through readable.
    return "<d:response><d:href>" + QUrl::toPercentEncoding(href, "/:") + "</d:href><d:propstat><d:prop>"
        + props + "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

DavAnswer FakeDavServer::answer(const DavRequest& q)
{
    const QString book = Book.toString();
    // `If-None-Match: *` is looked at first and passes only while the path is free. Otherwise a
    // request without If-Match passes, and one with it needs an existing card whose ETag is the
    // same byte for byte, quotes included.
    const auto etagOk = [&](const QString& path) {
        const auto it = cards.constFind(path);
        if (q.headers.value("if-none-match") == "*")
            return it == cards.cend();
        return !q.headers.contains("if-match")
            || (it != cards.cend() && it->etag == q.headers.value("if-match"));
    };
    if (q.method == "PROPFIND" && q.path == book) {
        QByteArray out = "<d:response><d:href>/u/book/</d:href><d:propstat><d:prop><d:resourcetype>"
                         "<d:collection/><c:addressbook/></d:resourcetype></d:prop>"
                         "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
        if (q.headers.value("depth") == "1")
            for (auto it = cards.cbegin(); it != cards.cend(); ++it)
                out += response(it.key(), it->etag);
        return { 207, multistatus(out), {} };
    }
    if (q.method == "PROPFIND" && cards.contains(q.path))
        return { 207, multistatus(response(q.path, cards[q.path].etag)), {} };
    // Must come before the general REPORT branch, which turns down every other report with 501.
    if (q.method == "REPORT" && q.path == book && q.body.contains("addressbook-multiget")) {
        QByteArray out;
        QXmlStreamReader xml(q.body);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"href") {
                // The keys of `cards` are decoded paths, so the href is decoded before the lookup;
                // a path not found adds nothing to the answer. Malformed XML ends the loop too,
                // since the reader counts an error as the end.
                const QString path = QUrl(xml.readElementText()).path(QUrl::FullyDecoded);
                if (cards.contains(path))
                    out += response(path, cards[path].etag, cards[path].vcard);
            }
        return { 207, multistatus(out), {} };
    }
    if (q.method == "REPORT")
        return { 501, "no sync tokens here", {} };
    if (q.method == "PUT" && q.path.startsWith(book)) {
        if (!etagOk(q.path))
            return { 412, {}, {} };
        // Stores first, because the reply must carry the ETag that putCard() has just made.
        putCard(q.path, q.body);
        return { 201, {}, { { "ETag", cards[q.path].etag } } };
    }
    if (q.method == "DELETE" && cards.contains(q.path)) {
        if (!etagOk(q.path))
            return { 412, {}, {} };
        cards.remove(q.path);
        return { 204, {}, {} };
    }
    return { 404, {}, {} };
}

void FakeDavServer::serve(QTcpSocket* socket)
{
    // A request may arrive in several pieces, each with its own readyRead, so the bytes must
    // outlive one call. The buffer is freed when its socket is destroyed.
    auto* buffer = new QByteArray;
    connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        DavRequest q;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        // Splitting at the line feed leaves a carriage return on the line, which trimmed()
        // removes.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        q.method = first.value(0);
        q.path = QUrl(QString::fromUtf8(first.value(1))).path(QUrl::FullyDecoded);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                q.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = q.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line's CRLF pair: a head of 100 bytes with a body of 20 needs 124.
        // Until then the bytes stay put and the head is parsed anew on the next call.
        if (buffer->size() < headEnd + 4 + length)
            return;
        q.body = buffer->mid(headEnd + 4, length);
        buffer->clear();
        // Logged before `misbehave` runs, so tests also see the requests it answers.
        requests << q;
        std::optional<DavAnswer> a = misbehave ? misbehave(q) : std::nullopt;
        if (!a)
            a = answer(q);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a->status) + " X\r\nConnection: close\r\n";
        for (const auto& [name, value] : a->headers)
            head += name + ": " + value + "\r\n";
        if (a->status == 207)
            head += "Content-Type: application/xml; charset=utf-8\r\n";
        if (!a->trickle) {
            bool sized = false;
            // A Content-Length supplied with the answer wins, so a test can announce far more than
            // it sends.
            for (const auto& h : a->headers)
                sized = sized || h.first.toLower() == "content-length";
            if (!sized)
                head += "Content-Length: " + QByteArray::number(a->body.size()) + "\r\n";
            socket->write(head + "\r\n" + a->body);
            // Closes only after the pending bytes have been written.
            socket->disconnectFromHost();
            return;
        }
        socket->write(head + "\r\n");
        // No length is announced and the connection stays open, so the client cannot tell where
        // the body ends. The timer belongs to the socket and dies with it. The position wraps
        // round at the end of the body, which therefore must not be empty.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, body = a->body, at = qsizetype(0)]() mutable {
            socket->write(body.mid(at++ % body.size(), 1));
        });
        timer->start(20);
    });
}

QByteArray vcardOf(const QString& name, const QString& uid)
{
    QByteArray out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    if (!uid.isEmpty())
        out += "UID:" + uid.toUtf8() + "\r\n";
    out += "FN:" + name.toUtf8() + "\r\nN:" + name.toUtf8() + ";;;;\r\nEND:VCARD\r\n";
    return out;
}

} // namespace velmora::test
