/*
 * Reads multi-status answers into resources and writes the request bodies that ask for them. One
 * stream reader passes from parseMultistatus through readResponse and readProps to readInnerHref,
 * and each of them must consume its element to the closing tag, or its caller would go on from the
 * wrong place. The request builders share start and writeProps in the same way. Paths are decoded
 * when read and encoded again only when they go out.
 */
#include "sync/davxml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velmora::sync {

namespace {

constexpr QStringView Dav = u"DAV:";
constexpr QStringView CardDav = u"urn:ietf:params:xml:ns:carddav";

QString hrefPath(const QString& href)
{
    return QUrl(href.trimmed()).path(QUrl::FullyDecoded);
}

QString hrefOrigin(const QString& href)
{
    const QUrl url(href.trimmed());
    return url.scheme().isEmpty() && url.host().isEmpty()
        ? QString()
        : url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
              .toString();
}

// "HTTP/1.1 404 Not Found" gives 404. A line without a number in second place gives 0, which
// counts as no success.
int statusOf(const QString& line)
{
    // "HTTP/1.1 200 OK"
    const QStringList parts = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// The href inside the element the reader stands on (current-user-principal, a home set).
QString readInnerHref(QXmlStreamReader& xml)
{
    QString path;
    // Runs on to the closing tag even once a path is found; later hrefs are skipped.
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == Dav && xml.name() == u"href" && path.isEmpty())
            path = hrefPath(xml.readElementText());
        else
            xml.skipCurrentElement();
    }
    return path;
}

// Fills `r` whatever the block's status; readResponse decides whether it counts. readElementText
// raises a reader error on a nested element, and that makes the whole answer invalid.
void readProps(QXmlStreamReader& xml, DavResource& r)
{
    while (xml.readNextStartElement()) {
        const bool dav = xml.namespaceUri() == Dav;
        const bool card = xml.namespaceUri() == CardDav;
        // A view into the reader, good only until it moves on, so the branches test it before they
        // read.
        const QStringView name = xml.name();
        if (dav && name == u"getetag") {
            // The quotes stay: they are part of the ETag.
            r.etag = xml.readElementText().trimmed().toUtf8();
        } else if (dav && name == u"displayname") {
            r.displayName = xml.readElementText();
        } else if (dav && name == u"resourcetype") {
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == Dav && xml.name() == u"collection")
                    r.collection = true;
                if (xml.namespaceUri() == CardDav && xml.name() == u"addressbook")
                    r.addressBook = true;
                // Needed after a match too, since the reader still stands on that child.
                xml.skipCurrentElement();
            }
        } else if (dav && name == u"current-user-principal") {
            r.principal = readInnerHref(xml);
        } else if (card && name == u"addressbook-home-set") {
            r.home = readInnerHref(xml);
        } else if (card && name == u"address-data") {
            r.addressData = xml.readElementText().toUtf8();
        } else {
            xml.skipCurrentElement();
        }
    }
}

void readResponse(QXmlStreamReader& xml, Multistatus& out)
{
    DavResource r;
    bool okProps = false;
    bool anyPropstat = false;
    while (xml.readNextStartElement()) {
        const bool dav = xml.namespaceUri() == Dav;
        if (dav && xml.name() == u"href") {
            const QString href = xml.readElementText();
            r.path = hrefPath(href);
            r.origin = hrefOrigin(href);
        } else if (dav && xml.name() == u"status") {
            r.status = statusOf(xml.readElementText());
        } else if (dav && xml.name() == u"propstat") {
            anyPropstat = true;
            // Collected apart, because the block's status may come after its properties.
            DavResource props;
            // Stays 0 when the block has no status, and the block is then ignored.
            int status = 0;
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == Dav && xml.name() == u"prop")
                    readProps(xml, props);
                else if (xml.namespaceUri() == Dav && xml.name() == u"status")
                    status = statusOf(xml.readElementText());
                else
                    xml.skipCurrentElement();
            }
            // Only the properties the server has count; a 404 block names those it lacks.
            if (status / 100 == 2) {
                okProps = true;
                if (!props.etag.isEmpty())
                    r.etag = props.etag;
                if (!props.addressData.isEmpty())
                    r.addressData = props.addressData;
                // Several successful blocks add up: a flag once set stays, and an empty value does
                // not wipe an earlier one.
                r.collection = r.collection || props.collection;
                r.addressBook = r.addressBook || props.addressBook;
                if (!props.displayName.isEmpty())
                    r.displayName = props.displayName;
                if (!props.principal.isEmpty())
                    r.principal = props.principal;
                if (!props.home.isEmpty())
                    r.home = props.home;
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // The default of 200 would pass for success although no block had any. With a 404 block alone
    // the resource becomes 404; a response's own status, such as 403, stands.
    if (anyPropstat && !okProps && r.status == 200)
        r.status = 404;
    // Without a path nothing could be matched to it, so the response is dropped.
    if (!r.path.isEmpty())
        out.resources << r;
}

void writeProps(QXmlStreamWriter& w, std::initializer_list<std::pair<QStringView, QStringView>> props)
{
    w.writeStartElement(Dav.toString(), QStringLiteral("prop"));
    for (const auto& [ns, name] : props)
        w.writeEmptyElement(ns.toString(), name.toString());
    w.writeEndElement();
}

// Declared before an element is open, both namespaces land on the root that the caller writes
// next: DAV: names go without a prefix, CardDAV names with "C".
QXmlStreamWriter& start(QXmlStreamWriter& w)
{
    w.writeDefaultNamespace(Dav.toString());
    w.writeNamespace(CardDav.toString(), QStringLiteral("C"));
    w.writeStartDocument();
    return w;
}

} // namespace

Multistatus parseMultistatus(const QByteArray& body)
{
    Multistatus out;
    QXmlStreamReader xml(body);
    // Another root, or no XML at all, leaves `valid` false.
    if (!xml.readNextStartElement() || xml.namespaceUri() != Dav || xml.name() != u"multistatus")
        return out;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == Dav && xml.name() == u"response")
            readResponse(xml, out);
        else if (xml.namespaceUri() == Dav && xml.name() == u"sync-token")
            out.syncToken = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // The loops end alike at a closing tag and at an error, so only this tells a whole answer from
    // one cut short.
    out.valid = !xml.hasError();
    if (!out.valid) {
        // Half a listing would be harmful: in a full listing, the sync takes entries that are not
        // listed for deleted.
        out.resources.clear();
        out.syncToken.clear();
    }
    return out;
}

// Searches the raw bytes, so the element's prefix does not matter. The sync answers a true with a
// full listing.
bool isInvalidTokenAnswer(int status, const QByteArray& body)
{
    return (status == 403 || status == 409 || status == 400) && body.contains("valid-sync-token");
}

// findAddressBooks sends this at each stage of its search, from the account's URL to the home set,
// and takes what that stage gives.
QByteArray discoveryBody()
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    start(w);
    w.writeStartElement(Dav.toString(), QStringLiteral("propfind"));
    writeProps(w,
        { { Dav, u"resourcetype" }, { Dav, u"displayname" }, { Dav, u"current-user-principal" },
            { CardDav, u"addressbook-home-set" } });
    // Also closes the propfind element left open above.
    w.writeEndDocument();
    return out;
}

// The resource type lets the full listing leave out nested collections.
QByteArray etagListingBody()
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    start(w);
    w.writeStartElement(Dav.toString(), QStringLiteral("propfind"));
    writeProps(w, { { Dav, u"getetag" }, { Dav, u"resourcetype" } });
    w.writeEndDocument();
    return out;
}

// An empty token asks for every member and a first token. Level 1 keeps to the collection's direct
// members.
QByteArray syncCollectionBody(const QString& token)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    start(w);
    w.writeStartElement(Dav.toString(), QStringLiteral("sync-collection"));
    w.writeTextElement(Dav.toString(), QStringLiteral("sync-token"), token);
    w.writeTextElement(Dav.toString(), QStringLiteral("sync-level"), QStringLiteral("1"));
    writeProps(w, { { Dav, u"getetag" } });
    w.writeEndDocument();
    return out;
}

QByteArray multigetBody(const QStringList& paths)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    start(w);
    w.writeStartElement(CardDav.toString(), QStringLiteral("addressbook-multiget"));
    writeProps(w, { { Dav, u"getetag" }, { CardDav, u"address-data" } });
    // The slashes stay as separators: "/a b/x.vcf" goes out as "/a%20b/x.vcf".
    for (const QString& p : paths)
        w.writeTextElement(
            Dav.toString(), QStringLiteral("href"), QString::fromLatin1(QUrl::toPercentEncoding(p, "/")));
    w.writeEndDocument();
    return out;
}

QUrl urlForPath(const QUrl& server, const QString& path)
{
    QUrl url = server;
    // In decoded mode a percent sign is plain text: "/100%.vcf" is requested as "/100%25.vcf".
    url.setPath(path, QUrl::DecodedMode);
    // A null string removes the question mark as well.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace velmora::sync
