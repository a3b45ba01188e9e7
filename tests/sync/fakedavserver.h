#pragma once
// A small CardDAV server inside the test process, for the sync to meet a
// server that misbehaves: it keeps one address book at /u/book/ (ETag
// listing by PROPFIND, addressbook-multiget, PUT and DELETE with their
// preconditions; no sync tokens), and `misbehave` may answer any request in
// its place. The sync's own event loops serve it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

namespace velmora::test {

struct DavRequest
{
    QByteArray method;
    QString path; // decoded
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct DavAnswer
{
    int status = 200;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool trickle = false; // the body a byte at a time, then never an end
};

class FakeDavServer final : public QObject
{
public:
    // `host` as it appears in the URLs: 127.0.0.1 or localhost (both loopback,
    // but another host as far as a password is concerned).
    explicit FakeDavServer(QString host = QStringLiteral("127.0.0.1"));
    QUrl url(const QString& path = QStringLiteral("/u/book/")) const;

    static constexpr QStringView Book = u"/u/book/";
    struct Card
    {
        QByteArray etag;
        QByteArray vcard;
    };
    QMap<QString, Card> cards; // path → card
    QList<DavRequest> requests;
    std::function<std::optional<DavAnswer>(const DavRequest&)> misbehave;

    void putCard(const QString& path, const QByteArray& vcard);
    // What a normal server answers.
    DavAnswer answer(const DavRequest& request);
    // A multi-status listing of the given responses' inner XML.
    static QByteArray multistatus(const QByteArray& responses);
    static QByteArray response(const QString& href, const QByteArray& etag, const QByteArray& vcard = {});

private:
    void serve(QTcpSocket* socket);
    QTcpServer m_server;
    QString m_host;
    int m_next = 1;
};

// A vCard 3.0 with a name and a UID (none when empty).
QByteArray vcardOf(const QString& name, const QString& uid);

} // namespace velmora::test
