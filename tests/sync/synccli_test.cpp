/*
 * Runs the `sync` commands in process through cli::run(), with memory buffers as its streams, and
 * checks exit code, output and the state file. Each test gets a fresh install with one folder, and
 * XDG_DATA_HOME points into a temporary directory meanwhile, so whatever is looked up through it
 * stays apart from the user's own data. No server runs here: the tests cover keeping accounts and
 * failing to connect.
 */
#include "cli/cli.h"
#include "store/syncstate.h"
#include "tests/support/testenv.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct Result
{
    int code;
    QString out;
    QString err;
};

class SyncCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept for TearDown(), because the environment is shared by all tests in the process.
        m_old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        install.makeFolder(QStringLiteral("朋友"));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_old); }

    Result cli(const QStringList& args, const QByteArray& input = {})
    {
        // The buffers work directly on these arrays, so the output can be read from them once
        // run() returns. The input is copied because QBuffer needs an array it may modify.
        QByteArray inBytes = input, outBytes, errBytes;
        QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = cli::run(
            QStringList { QStringLiteral("--home"), install.appPath() } + args, QString(), &in, &out, &err);
        return { code, QString::fromUtf8(outBytes), QString::fromUtf8(errBytes) };
    }
    // Every call rewrites the same file, so a path returned earlier then has the newest mode.
    QString passwordFile(int mode)
    {
        const QString path = m_data.filePath(QStringLiteral("pw"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("secret\n");
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
        return path;
    }

    test::TempInstall install;
    QTemporaryDir m_data;
    QByteArray m_old;
};

TEST_F(SyncCliTest, AnAccountIsAddedListedAndForgotten)
{
    const QString pw = passwordFile(0600);
    const Result added = cli({ QStringLiteral("sync"), QStringLiteral("add"), QStringLiteral("朋友"),
        QStringLiteral("http://127.0.0.1:5232/"), QStringLiteral("--user"), QStringLiteral("u"),
        QStringLiteral("--password-file"), pw });
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    // The fields are folder, URL, user and last sync, parted by tabs; the last reads "never", as
    // nothing has been synced yet.
    EXPECT_EQ(cli({ QStringLiteral("sync"), QStringLiteral("list") }).out,
        QStringLiteral("朋友\thttp://127.0.0.1:5232/\tu\t从未\n"));
    // The password itself is nowhere in the state.
    QFile state(sync::stateFile(install.cardsPath() + QStringLiteral("朋友/")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_FALSE(state.readAll().contains("secret"));
    state.close();

    EXPECT_EQ(cli({ QStringLiteral("sync"), QStringLiteral("remove"), QStringLiteral("朋友") }).code, 0);
    EXPECT_EQ(cli({ QStringLiteral("sync"), QStringLiteral("list") }).out, QString());
    // The file was closed above, and exists() looks at the disk again, so this shows that `remove`
    // deleted the state and did not merely hide the account from the list.
    EXPECT_FALSE(state.exists());
}

TEST_F(SyncCliTest, UnsafeAccountsAreRefused)
{
    struct Case
    {
        const char* url;
        int mode;
        const char* says;
    };
    // The cases about the mode use a loopback URL, where plain HTTP is no obstacle, and the case
    // about the URL uses a 0600 file. Each refusal thus has one cause, which `says` must find in
    // the error text.
    const Case cases[] = {
        { "http://dav.example.org/", 0600, "https://" }, // plain HTTP off this machine
        { "http://127.0.0.1:5232/", 0644, "0600" }, // a password file others can read
        { "http://127.0.0.1:5232/", 0640, "0600" },
    };
    for (const Case& c : cases) {
        const Result r = cli({ QStringLiteral("sync"), QStringLiteral("add"), QStringLiteral("朋友"),
            QString::fromLatin1(c.url), QStringLiteral("--password-file"), passwordFile(c.mode) });
        EXPECT_EQ(r.code, 1) << c.url;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << r.err.toStdString();
        // A refused account must leave nothing behind. The cases share one install, so a leftover
        // would show in the later ones as well.
        EXPECT_EQ(cli({ QStringLiteral("sync"), QStringLiteral("list") }).out, QString()) << c.url;
    }
}

TEST_F(SyncCliTest, ASyncThatCannotReachItsServerFailsNamingTheFolder)
{
    // Gives the folder a card, so the listing after the failure can show that nothing local was
    // lost.
    cli({ QStringLiteral("add"), QStringLiteral("朋友") }, R"({"Name":"张三"})");
    // Normally nothing listens on port 1, so the connection is refused at once instead of running
    // into a timeout. The account has to be stored without contacting the server, or the sync
    // below would have no folder to report.
    cli({ QStringLiteral("sync"), QStringLiteral("add"), QStringLiteral("朋友"),
        QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("--password-file"), passwordFile(0600) });
    const Result r = cli({ QStringLiteral("sync") });
    EXPECT_EQ(r.code, 1);
    // The line of counts goes to standard output even for a failed folder, all zeros here, while
    // the reason goes to the error stream.
    EXPECT_EQ(r.out, QStringLiteral("朋友\t上传 0\t下载 0\t删除 0\t冲突 0\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("朋友"))) << r.err.toStdString();
    EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("朋友") }).out, QStringLiteral("1\t张三\n"));

    // The second folder was never created in this install.
    const Result none = cli({ QStringLiteral("sync"), QStringLiteral("朋友"), QStringLiteral("别的") });
    EXPECT_EQ(none.code, 1);
}

} // namespace
