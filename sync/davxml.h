#pragma once
// The XML that WebDAV and CardDAV speak: the request bodies we send and the
// multi-status answers we read (QXmlStreamReader; a malformed answer is an
// error, never a partial truth).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velmora::sync {

struct DavResource
{
    QString path; // the href as a decoded absolute path
    QString origin; // "scheme://host:port" of an href that names its server; empty for a path
    int status = 200; // of the response, or of the properties asked for
    QByteArray etag;
    QByteArray addressData;
    bool collection = false;
    bool addressBook = false;
    QString displayName;
    QString principal; // current-user-principal, a decoded path
    QString home; // addressbook-home-set, a decoded path
};

struct Multistatus
{
    bool valid = false; // a well-formed multi-status answer
    QList<DavResource> resources;
    QString syncToken;
};

Multistatus parseMultistatus(const QByteArray& xml);
// True for an answer that says the sync token is no longer known.
bool isInvalidTokenAnswer(int status, const QByteArray& body);

QByteArray discoveryBody();
QByteArray etagListingBody();
QByteArray syncCollectionBody(const QString& token);
QByteArray multigetBody(const QStringList& paths);

// A decoded path as the URL to request on the server.
QUrl urlForPath(const QUrl& server, const QString& path);

} // namespace velmora::sync
