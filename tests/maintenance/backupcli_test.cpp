/*
 * Runs the command line's backup and restore in the test process against a temporary installation,
 * and checks exit code, both output streams and the files on disk. The helper cli() puts the
 * installation's path before the arguments and collects the output in memory. The tests rest on
 * one rule: if a file would be replaced and --replace is absent, the whole run is refused before
 * anything is copied.
 */
#include "cli/cli.h"
#include "tests/maintenance/treefixture.h"
#include "tests/support/testenv.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace velmora;
using test::readFile;
using test::treeContent;
using test::writeFile;

namespace {

struct Result
{
    int code;
    QString out;
    QString err;
};

class BackupCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two records of 6145 bytes with one slot byte for each. Together with the empty card.Crd
        // at the top this makes three files, the number the backup reports.
        writeFile(install.cardsPath() + QStringLiteral("朋友/card.Crd"), QByteArray(6145 * 2, 'a'));
        writeFile(install.cardsPath() + QStringLiteral("朋友/card.Spc"), QByteArray(2, char(255)));
        writeFile(install.cardsPath() + QStringLiteral("card.Crd"), QByteArray());
    }
    // Uses fresh buffers for each run, so a result holds only that run's output. The input is
    // empty: a command that tried to read an answer would find the end of the stream.
    Result cli(const QStringList& args)
    {
        QByteArray outBytes, errBytes, none;
        QBuffer in(&none), out(&outBytes), err(&errBytes);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = cli::run(
            QStringList { QStringLiteral("--home"), install.appPath() } + args, QString(), &in, &out, &err);
        return { code, QString::fromUtf8(outBytes), QString::fromUtf8(errBytes) };
    }
    test::TempInstall install;
    QTemporaryDir target;
};

} // namespace

TEST_F(BackupCliTest, BackupThenAgainOnlyWithReplace)
{
    const Result first = cli({ QStringLiteral("backup"), target.path() });
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(target.path() + QStringLiteral("/Cards/朋友/card.Crd\n")));
    EXPECT_TRUE(first.out.endsWith(QStringLiteral("已复制 3 个文件\n"))) << first.out.toStdString();
    // Compares the whole tree, so the empty file and the sub-folder count too.
    EXPECT_EQ(treeContent(target.path() + QStringLiteral("/Cards")), treeContent(install.cardsPath()));

    // Without --replace: nothing copied, the files it would replace listed.
    writeFile(install.cardsPath() + QStringLiteral("朋友/card.Spc"), QByteArray(2, char(0)));
    // A file with no counterpart in the target. It shows that the refusal covers the entire run
    // and not just the files in conflict.
    writeFile(install.cardsPath() + QStringLiteral("新/card.Crd"), "new");
    const Result second = cli({ QStringLiteral("backup"), target.path() });
    EXPECT_EQ(second.code, 1);
    EXPECT_TRUE(second.out.isEmpty());
    EXPECT_TRUE(second.err.contains(target.path() + QStringLiteral("/Cards/朋友/card.Spc")))
        << second.err.toStdString();
    EXPECT_FALSE(QFile::exists(target.path() + QStringLiteral("/Cards/新")));
    // Still the 255 bytes of the first backup, not the zeros written to the source since.
    EXPECT_EQ(readFile(target.path() + QStringLiteral("/Cards/朋友/card.Spc")), QByteArray(2, char(255)));

    const Result third = cli({ QStringLiteral("backup"), target.path(), QStringLiteral("--replace") });
    EXPECT_EQ(third.code, 0) << third.err.toStdString();
    EXPECT_EQ(treeContent(target.path() + QStringLiteral("/Cards")), treeContent(install.cardsPath()));
}

TEST_F(BackupCliTest, RestoreMergesIntoTheCardsDirectory)
{
    const QString backup = target.path() + QStringLiteral("/Cards/");
    writeFile(backup + QStringLiteral("朋友/card.Crd"), "from the backup");
    writeFile(backup + QStringLiteral("客户/card.Crd"), "customers");
    // Only 朋友/card.Crd is in conflict, yet 客户, which is new to the installation, must not appear
    // either.
    const Result refused = cli({ QStringLiteral("restore"), backup });
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(install.cardsPath() + QStringLiteral("朋友/card.Crd")));
    EXPECT_FALSE(QFile::exists(install.cardsPath() + QStringLiteral("客户")));

    const Result r = cli({ QStringLiteral("restore"), backup, QStringLiteral("--replace") });
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Crd")), "from the backup");
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("客户/card.Crd")), "customers");
    // What the backup lacks stays.
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Spc")), QByteArray(2, char(255)));
}

TEST_F(BackupCliTest, FailuresExitNonZero)
{
    struct Case
    {
        QStringList args;
        const char* inErr;
    };
    test::UnwritableFolder readOnly;
    // In order: no folder given, a folder that does not exist, a target inside the cards
    // directory, a target that cannot be written, and one argument too many. Each must fail with
    // its own kind of message, not merely with a non-zero code.
    const Case cases[] = {
        { { QStringLiteral("backup") }, "用法" },
        { { QStringLiteral("backup"), target.path() + QStringLiteral("/none") }, "不是文件夹" },
        { { QStringLiteral("backup"), install.cardsPath() + QStringLiteral("朋友") }, "Cards" },
        { { QStringLiteral("backup"), readOnly.path() }, "拒绝访问。" },
        { { QStringLiteral("restore"), target.path(), QStringLiteral("extra") }, "用法" },
    };
    for (const Case& c : cases) {
        // Adds the arguments to a failure's output, as all cases share the same checks.
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Result r = cli(c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.inErr))) << r.err.toStdString();
    }
}
