// What the search commands of velmora-cli refuse, and what they print for an empty store.
#include "cli/cli.h"
#include "tests/support/testenv.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct CliRun
{
    int code;
    QString out;
    QString err;
};

// Calls the command line in process, with buffers in place of the standard streams. --home goes in
// front of args, so the run works on the temporary install, while args[0] stays the command name
// for the callers.
CliRun run(const test::TempInstall& install, const QStringList& args)
{
    // Declared before the buffers, which keep pointers to them, so that they are destroyed after
    // the buffers.
    QByteArray o, e;
    QBuffer in, out(&o), err(&e);
    // Open but empty: a command that reads input would meet its end at once.
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code
        = cli::run(QStringList { QStringLiteral("--home"), install.appPath() } + args, {}, &in, &out, &err);
    return { code, QString::fromUtf8(o), QString::fromUtf8(e) };
}

TEST(SearchCommands, RefuseBadArguments)
{
    test::TempInstall install;
    // The first word of each entry is the command, and the loop builds the expected prefix from
    // it: { zip, a, b } must fail with an error that starts "velmora-cli zip:".
    const QStringList bad[] = {
        { QStringLiteral("search"), QStringLiteral("--name") },
        { QStringLiteral("search"), QStringLiteral("--colour"), QStringLiteral("red") },
        { QStringLiteral("search"), QStringLiteral("张三") },
        { QStringLiteral("search"), QStringLiteral("--sex"), QStringLiteral("male") },
        { QStringLiteral("search"), QStringLiteral("--age-from"), QStringLiteral("-3") },
        { QStringLiteral("search"), QStringLiteral("--age-to"), QStringLiteral("2x") },
        { QStringLiteral("search"), QStringLiteral("--in"), QStringLiteral("没有") },
        { QStringLiteral("search"), QStringLiteral("--in"), QStringLiteral("../..") },
        { QStringLiteral("birthdays"), QStringLiteral("extra") },
        { QStringLiteral("zip"), QStringLiteral("a"), QStringLiteral("b") },
    };
    for (const QStringList& args : bad) {
        const CliRun r = run(install, args);
        EXPECT_EQ(r.code, 1) << args.join(u' ').toStdString();
        // Refusals go to the error stream alone, so output that is piped on never mixes them with
        // results.
        EXPECT_TRUE(r.out.isEmpty()) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("velmora-cli ") + args[0] + u':')) << r.err.toStdString();
    }
}

TEST(SearchCommands, EmptyStorePrintsNothing)
{
    test::TempInstall install;
    for (const QStringList& args : { QStringList { QStringLiteral("search") },
             QStringList { QStringLiteral("birthdays") }, QStringList { QStringLiteral("zip") },
             QStringList { QStringLiteral("zip"), QStringLiteral("京") } }) {
        // The install has no Zip.Cod, yet zip must still end with code 0, with or without a search
        // word.
        const CliRun r = run(install, args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // A missing Zip.Cod is not created by a lookup.
    EXPECT_FALSE(QFile::exists(install.appPath() + QStringLiteral("Zip.Cod")));
}

} // namespace
