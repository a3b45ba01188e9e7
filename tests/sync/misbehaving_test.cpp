// The sync against a server that misbehaves, each way once: the sync fails
// with a sentence that names the folder and the server's answer, exit 1,
// nothing is written outside the address book or half applied here, no card
// is lost, and the next sync with the server mended leaves no duplicate.
#include "cli/cli.h"
#include "sync/davclient.h"
#include "tests/support/testenv.h"
#include "tests/sync/fakedavserver.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace velmora;
using test::DavAnswer;
using test::DavRequest;
using test::FakeDavServer;

namespace {

struct Result
{
    int code;
    QString out;
    QString err;
};

// One folder synced once with the server; since then a card is new there
// and one is new here.
class Scene
{
public:
    Scene()
    {
        m_old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        m_limits = sync::DavClient::limits();
        sync::DavClient::setLimits({ 64 << 10, 2000, 1500 });
        install.makeFolder(QStringLiteral("朋友"));
        const QString pw = m_data.filePath(QStringLiteral("pw"));
        QFile f(pw);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("secret-word\n");
        f.close();
        ::chmod(QFile::encodeName(pw).constData(), 0600);

        cli({ QStringLiteral("add"), QStringLiteral("朋友") }, R"({"Name":"张三"})");
        server.putCard(
            QStringLiteral("/u/book/li.vcf"), test::vcardOf(QStringLiteral("李四"), QStringLiteral("li")));
        EXPECT_EQ(cli({ QStringLiteral("sync"), QStringLiteral("add"), QStringLiteral("朋友"),
                          server.url().toString(), QStringLiteral("--user"), QStringLiteral("u"),
                          QStringLiteral("--password-file"), pw })
                      .code,
            0);
        const Result first = sync();
        EXPECT_EQ(first.code, 0) << first.err.toStdString();
        server.putCard(QStringLiteral("/u/book/wang.vcf"),
            test::vcardOf(QStringLiteral("王五"), QStringLiteral("wang")));
        cli({ QStringLiteral("add"), QStringLiteral("朋友") }, R"({"Name":"赵六"})");
        m_before = names();
        server.requests.clear();
    }
    ~Scene()
    {
        sync::DavClient::setLimits(m_limits);
        qputenv("XDG_DATA_HOME", m_old);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Result cli(const QStringList& args, const QByteArray& input = {})
    {
        QByteArray inBytes = input, outBytes, errBytes;
        QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = cli::run(
            QStringList { QStringLiteral("--home"), install.appPath() } + args, QString(), &in, &out, &err);
        return { code, QString::fromUtf8(outBytes), QString::fromUtf8(errBytes) };
    }
    Result sync() { return cli({ QStringLiteral("sync") }); }

    // The folder's card names, sorted.
    QStringList names()
    {
        QStringList out;
        for (const QString& line : cli({ QStringLiteral("list"), QStringLiteral("朋友") }).out.split(u'\n'))
            if (!line.isEmpty())
                out << line.section(u'\t', 1);
        out.sort();
        return out;
    }
    // The names on the server, sorted.
    QStringList serverNames() const
    {
        QStringList out;
        for (const auto& c : server.cards) {
            const qsizetype at = c.vcard.indexOf("\nFN:");
            out << QString::fromUtf8(c.vcard.mid(at + 4, c.vcard.indexOf('\r', at) - at - 4));
        }
        out.sort();
        return out;
    }

    // What every misbehaviour must leave: a failure named, nothing written
    // outside the book, the cards as they were; then a good sync mends all.
    // `downloaded`: the failure came after the server's cards were in.
    void expectFailedThenMended(const Result& r, const char* says, bool downloaded = false)
    {
        const QStringList all { QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
            QStringLiteral("赵六") };
        EXPECT_EQ(r.code, 1) << says;
        EXPECT_TRUE(r.err.contains(QStringLiteral("名片夹“朋友”没有同步完"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(says))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(u"secret-word"));
        for (const DavRequest& q : server.requests) {
            if (q.method == "PUT" || q.method == "DELETE") {
                EXPECT_TRUE(q.path.startsWith(FakeDavServer::Book)) << q.path.toStdString();
            }
        }
        EXPECT_EQ(names(), downloaded ? all : m_before) << says;
        server.misbehave = nullptr;
        const Result again = sync();
        EXPECT_EQ(again.code, 0) << again.err.toStdString();
        EXPECT_EQ(names(), all) << says;
        EXPECT_EQ(serverNames(), all) << says;
        EXPECT_EQ(sync().code, 0);
        EXPECT_EQ(names(), all) << says;
    }

    test::TempInstall install;
    FakeDavServer server;

private:
    QTemporaryDir m_data;
    QByteArray m_old;
    sync::DavClient::Limits m_limits;
    QStringList m_before;
};

bool isListing(const DavRequest& q)
{
    return q.method == "PROPFIND" && q.headers.value("depth") == "1";
}

bool isMultiget(const DavRequest& q)
{
    return q.method == "REPORT" && q.body.contains("addressbook-multiget");
}

TEST(MisbehavingServer, BrokenAnswersStopTheSyncBeforeAnythingChanges)
{
    struct Case
    {
        const char* what;
        std::function<bool(const DavRequest&)> when;
        DavAnswer answer;
        const char* says;
    };
    const QByteArray wang = test::vcardOf(QStringLiteral("王五"), QStringLiteral("wang"));
    const Case cases[] = {
        { "a listing that breaks off", isListing,
            { 207,
                FakeDavServer::multistatus(FakeDavServer::response(QStringLiteral("/u/book/li.vcf"), "\"1\""))
                    .left(120),
                {} },
            "列不出" },
        { "a listing that is no XML", isListing, { 207, "<html>oops</html>", {} }, "列不出" },
        { "a multiget cut off in the middle", isMultiget,
            { 207,
                FakeDavServer::multistatus(
                    FakeDavServer::response(QStringLiteral("/u/book/wang.vcf"), "\"9\"", wang))
                    .left(200),
                {} },
            "取不到" },
        { "a 5xx in the middle of the multiget", isMultiget, { 500, "boom", {} },
            "500 Internal Server Error" },
        { "an answer over the bound", isMultiget,
            { 207, FakeDavServer::multistatus(QByteArray(100 << 10, ' ')), {} }, "KiB" },
        { "a length over the bound", isListing,
            { 207, "<d:multistatus xmlns:d=\"DAV:\"/>", { { "Content-Length", "999999999" } } }, "KiB" },
        { "an endless slow body", isListing, { 207, FakeDavServer::multistatus(""), {}, true }, "没有答完" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.server.misbehave = [&c](const DavRequest& q) -> std::optional<DavAnswer> {
            return c.when(q) ? std::optional(c.answer) : std::nullopt;
        };
        scene.expectFailedThenMended(scene.sync(), c.says);
    }
}

// What the server lists or sends beyond what it should: each answer is refused
// whole, and nothing is taken from it or sent anywhere because of it.
TEST(MisbehavingServer, AnswersBeyondTheAddressBookAreRefused)
{
    struct Case
    {
        const char* what;
        bool inMultiget; // else in the listing
        QByteArray extra; // responses added to the server's own answer
        const char* says;
    };
    using Dav = FakeDavServer;
    const QByteArray other = test::vcardOf(QStringLiteral("外人"), QStringLiteral("x"));
    const QByteArray li = test::vcardOf(QStringLiteral("李四改"), QStringLiteral("li"));
    const Case cases[] = {
        { "another collection", false, Dav::response(QStringLiteral("/u/other/x.vcf"), "\"70\""),
            "以外的地址" },
        { "another host", false, Dav::response(QStringLiteral("http://evil.example/u/book/x.vcf"), "\"71\""),
            "以外的地址" },
        { "dot segments", false, Dav::response(QStringLiteral("/u/book/../other/x.vcf"), "\"72\""),
            "以外的地址" },
        { "an escaped slash", false,
            "<d:response><d:href>/u/book/a%2Fb.vcf</d:href><d:propstat><d:prop>"
            "<d:getetag>\"73\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK"
            "</d:status></d:propstat></d:response>",
            "以外的地址" },
        { "the same href twice", false, Dav::response(QStringLiteral("/u/book/li.vcf"), "\"74\""), "两次" },
        { "no ETag", false, Dav::response(QStringLiteral("/u/book/bare.vcf"), QByteArray()), "ETag" },
        { "a card not asked for", true, Dav::response(QStringLiteral("/u/book/li.vcf"), "\"75\"", li),
            "没有要的" },
        { "a card from another collection", true,
            Dav::response(QStringLiteral("/u/other/x.vcf"), "\"76\"", other), "没有要的" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.server.misbehave = [&c, &scene](const DavRequest& q) -> std::optional<DavAnswer> {
            if (c.inMultiget ? !isMultiget(q) : !isListing(q))
                return std::nullopt;
            DavAnswer a = scene.server.answer(q);
            a.body.replace("</d:multistatus>", c.extra + "</d:multistatus>");
            return a;
        };
        scene.expectFailedThenMended(scene.sync(), c.says);
    }
}

// A multiget that leaves out a card it was asked for: the others are synced,
// the one left out is named, and the next sync brings it.
TEST(MisbehavingServer, ACardLeftOutOfTheMultigetIsNamed)
{
    Scene scene;
    scene.server.misbehave = [](const DavRequest& q) -> std::optional<DavAnswer> {
        return isMultiget(q) ? std::optional(DavAnswer { 207, FakeDavServer::multistatus({}), {} })
                             : std::nullopt;
    };
    scene.expectFailedThenMended(scene.sync(), "服务器没有送来 /u/book/wang.vcf");
}

// A redirect: to another server the request does not follow, so the password
// stays with the account's own; a write is never sent anywhere but where the
// sync meant it, not even elsewhere on the same server.
TEST(MisbehavingServer, RedirectsTakeNeitherThePasswordNorAWriteElsewhere)
{
    struct Case
    {
        const char* what;
        bool write; // the PUT redirected, else the listing
        bool otherHost;
        const char* says;
    };
    const Case cases[] = {
        { "a listing sent to another host", false, true, "302" },
        { "a write sent to another host", true, true, "307" },
        { "a write sent to another collection", true, false, "307" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        FakeDavServer elsewhere(QStringLiteral("localhost"));
        const QString target = c.otherHost ? elsewhere.url(QStringLiteral("/u/book/x.vcf")).toString()
                                           : QStringLiteral("/u/other/x.vcf");
        scene.server.misbehave = [&c, target](const DavRequest& q) -> std::optional<DavAnswer> {
            if (c.write ? q.method != "PUT" : !isListing(q))
                return std::nullopt;
            return DavAnswer { c.write ? 307 : 302, {}, { { "Location", target.toUtf8() } } };
        };
        scene.expectFailedThenMended(scene.sync(), c.says, c.write);
        EXPECT_TRUE(elsewhere.requests.isEmpty());
    }
}

// A card's UID is the server's business as much as ours: a card without one,
// or with the UID of another card, still comes in once and stays once.
TEST(MisbehavingServer, CardsWithoutOrWithAnothersUidComeInOnce)
{
    struct Case
    {
        const char* what;
        const char* uid;
    };
    const Case cases[] = { { "no UID", "" }, { "the UID of another card", "li" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.server.putCard(QStringLiteral("/u/book/wang.vcf"),
            test::vcardOf(QStringLiteral("王五"), QString::fromLatin1(c.uid)));
        const QStringList all { QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
            QStringLiteral("赵六") };
        for (int run = 0; run < 3; ++run) {
            const Result r = scene.sync();
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(scene.names(), all) << run;
            EXPECT_EQ(scene.serverNames(), all) << run;
        }
    }
}

} // namespace
