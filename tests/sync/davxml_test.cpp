/*
 * Checks the CardDAV side of syncing without a server: fixed XML answers go through the parser,
 * request bodies and addresses are checked as built, and the client is called only where no answer
 * can come. The parser tests hold it to all or nothing, since a sync token kept from a damaged
 * answer would hide changes from the next sync.
 */
#include "sync/davclient.h"
#include "sync/davxml.h"
#include "sync/syncengine.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace velmora::sync;

namespace {

// A sync-collection answer as a server writes it: one card changed, one gone,
// properties it lacks in a 404 block of their own, the token at the end.
const QByteArray SyncAnswer = R"(<?xml version="1.0" encoding="utf-8"?>
<multistatus xmlns="DAV:" xmlns:CR="urn:ietf:params:xml:ns:carddav">
  <response>
    <href>/user/cards/a%20b.vcf</href>
    <propstat><prop><getetag>"e1"</getetag></prop><status>HTTP/1.1 200 OK</status></propstat>
    <propstat><prop><displayname/></prop><status>HTTP/1.1 404 Not Found</status></propstat>
  </response>
  <response><href>/user/cards/gone.vcf</href><status>HTTP/1.1 404 Not Found</status></response>
  <response>
    <href>/user/cards/missing.vcf</href>
    <propstat><prop><getetag/></prop><status>HTTP/1.1 404 Not Found</status></propstat>
  </response>
  <sync-token>http://radicale.org/ns/sync/42</sync-token>
</multistatus>)";

TEST(DavXml, ReadsChangesGoneResourcesAndTheToken)
{
    const Multistatus ms = parseMultistatus(SyncAnswer);
    ASSERT_TRUE(ms.valid);
    // A deleted card is listed as a resource too, marked by its status.
    ASSERT_EQ(ms.resources.size(), 3);
    // Paths are stored decoded: %20 in the href has become a space.
    EXPECT_EQ(ms.resources[0].path, QStringLiteral("/user/cards/a b.vcf"));
    // The 404 block for displayname doesn't override the 200 of the block that holds the etag.
    EXPECT_EQ(ms.resources[0].status, 200);
    // The quotes are part of an etag's value and are kept.
    EXPECT_EQ(ms.resources[0].etag, QByteArray("\"e1\""));
    // Here the status stands directly in the response, with no propstat around it.
    EXPECT_EQ(ms.resources[1].status, 404);
    // Only properties the server has count: no property at all is no resource to fetch.
    EXPECT_EQ(ms.resources[2].status, 404);
    EXPECT_EQ(ms.syncToken, QStringLiteral("http://radicale.org/ns/sync/42"));
}

// Elements are known by namespace, not prefix: this answer uses d: and c: where the one above has
// a default namespace.
TEST(DavXml, ReadsDiscoveryAnswersWithAnyPrefix)
{
    const QByteArray answer = R"(<d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">
      <d:response><d:href>http://host/user/</d:href><d:propstat><d:prop>
        <d:current-user-principal><d:href>/user/</d:href></d:current-user-principal>
        <c:addressbook-home-set><d:href>/user/</d:href></c:addressbook-home-set>
        <d:resourcetype><d:collection/><d:principal/></d:resourcetype>
      </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
      <d:response><d:href>/user/cards/</d:href><d:propstat><d:prop>
        <d:resourcetype><d:collection/><c:addressbook/></d:resourcetype><d:displayname>名片</d:displayname>
      </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
    </d:multistatus>)";
    const Multistatus ms = parseMultistatus(answer);
    ASSERT_TRUE(ms.valid);
    ASSERT_EQ(ms.resources.size(), 2);
    EXPECT_EQ(ms.resources[0].path, QStringLiteral("/user/"));
    EXPECT_EQ(ms.resources[0].principal, QStringLiteral("/user/"));
    EXPECT_EQ(ms.resources[0].home, QStringLiteral("/user/"));
    // Being a collection isn't enough; the resource type must include addressbook.
    EXPECT_FALSE(ms.resources[0].addressBook);
    EXPECT_TRUE(ms.resources[1].addressBook);
    EXPECT_EQ(ms.resources[1].displayName, QStringLiteral("名片"));
}

// The cases are an empty body, a proxy's HTML page, XML cut short, and elements outside the DAV:
// namespace. In the last one the token t1 is already read when the text breaks off, so the parser
// must drop what it has gathered as well as report failure.
TEST(DavXml, AnythingButAWholeMultistatusIsNoAnswer)
{
    const QByteArray cases[] = {
        "",
        "<html><body>502 Bad Gateway</body></html>",
        "<multistatus xmlns=\"DAV:\"><response><href>/a.vcf</href>",
        "<multistatus><response><href>/a.vcf</href></response></multistatus>", // not the DAV: namespace
        "<multistatus xmlns=\"DAV:\"><sync-token>t1</sync-token><response><href>/a.vcf</href>",
    };
    for (const QByteArray& c : cases) {
        const Multistatus ms = parseMultistatus(c);
        EXPECT_FALSE(ms.valid) << c.constData();
        EXPECT_TRUE(ms.resources.isEmpty()) << c.constData();
        EXPECT_TRUE(ms.syncToken.isEmpty()) << c.constData();
    }
}

// Both signs are needed: status 403 and the valid-sync-token element. A 403 for another reason
// doesn't count, nor does the element in a 207 answer.
TEST(DavXml, UnknownSyncTokenAnswer)
{
    EXPECT_TRUE(isInvalidTokenAnswer(403, "<error xmlns=\"DAV:\"><valid-sync-token/></error>"));
    EXPECT_FALSE(isInvalidTokenAnswer(403, "<error xmlns=\"DAV:\"><need-privileges/></error>"));
    EXPECT_FALSE(isInvalidTokenAnswer(207, "<valid-sync-token/>"));
}

// Takes decoded paths and escapes them again, the reverse of parsing. Writing & as %26 also keeps
// it from breaking the XML.
TEST(DavXml, MultigetNamesEveryHrefEscaped)
{
    const QByteArray body = multigetBody({ QStringLiteral("/u/c/a b.vcf"), QStringLiteral("/u/c/x&y.vcf") });
    EXPECT_TRUE(body.contains("addressbook-multiget"));
    EXPECT_TRUE(body.contains("/u/c/a%20b.vcf"));
    EXPECT_TRUE(body.contains("/u/c/x%26y.vcf"));
}

TEST(DavUrls, PlainHttpOnlyToThisMachineUnlessAllowed)
{
    struct Case
    {
        const char* url;
        bool allowed;
        // The outcome when the second argument of urlProblem is true, which lets plain http go to
        // other machines.
        bool allowedWithWord;
    };
    // The host must be this machine itself: 127.0.0.1.example.org only begins like the loopback
    // address and is refused. The permission extends to http alone, so ftp fails either way, even
    // to 127.0.0.1.
    const Case cases[] = {
        { "https://dav.example.org/", true, true },
        { "http://127.0.0.1:5232/", true, true },
        { "http://[::1]:5232/", true, true },
        { "http://localhost/", true, true },
        { "http://dav.example.org/", false, true },
        { "http://127.0.0.1.example.org/", false, true },
        { "ftp://127.0.0.1/", false, false },
        { "not a url", false, false },
    };
    for (const Case& c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        // An empty text means that the address has no problem.
        EXPECT_EQ(urlProblem(url, false).isEmpty(), c.allowed) << c.url;
        EXPECT_EQ(urlProblem(url, true).isEmpty(), c.allowedWithWord) << c.url;
    }
}

TEST(DavClient, NoRequestLeavesForAnAddressNotAllowed)
{
    DavClient client(QStringLiteral("user"), QStringLiteral("secret"), false);
    const DavResponse r
        = client.propfind(QUrl(QStringLiteral("http://dav.example.org/")), 0, discoveryBody());
    // Status 0 stands for no HTTP answer at all; the reason is in the error text, which points the
    // user to https.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.error.contains(u"https://"));
}

TEST(DavClient, ARefusedConnectionIsNamed)
{
    // A port nothing listens on: bound, never listened.
    DavClient client(QStringLiteral("user"), QStringLiteral("secret"), false);
    // Plain http is allowed to the loopback address, so this gets past the address check and fails
    // at connecting.
    const DavResponse r = client.propfind(QUrl(QStringLiteral("http://127.0.0.1:1/")), 0, discoveryBody());
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(answerText(r).isEmpty());
}

TEST(SyncConflict, MarkBeginsTheNote)
{
    // Month, day, hour and minute have one digit each, so the expected text also shows that they
    // are padded to two.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6));
    EXPECT_EQ(conflictMark(when), QStringLiteral("（同步冲突：服务器上的版本，2026-03-04 05:06）"));
}

} // namespace
