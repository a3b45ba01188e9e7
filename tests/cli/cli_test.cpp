/*
 * Runs the command line inside the test process against a temporary installation, with memory
 * buffers as its standard streams, and checks exit code, output, error text and the files left
 * behind. A folder's card.Crd holds records of 6145 bytes and card.Spc one byte for each, 0xFF for
 * a used record and 0 for a free one; record numbers start at 1. Several tests set up trouble
 * through injected write failures, FIFOs, links, folders without read permission or names that are
 * not UTF-8, and take it away again before going on.
 */
#include "cli/cli.h"
#include "platform/cp936.h"
#include "store/cardfolder.h"
#include "tests/support/testenv.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Both texts are decoded as UTF-8, so raw bytes that are not UTF-8 appear as replacement
// characters.
struct Result
{
    int code;
    QString out;
    QString err;
};

// GoogleTest builds a new fixture for each test, so no test sees another's cards.
class CliTest : public ::testing::Test
{
protected:
    test::TempInstall install;

    // Puts --home ahead of the arguments so that the command works on the temporary installation;
    // `input` becomes its standard input.
    Result cli(const QStringList& args, const QByteArray& input = {})
    {
        // QBuffer works on the arrays it is pointed at, so they are declared first and outlive the
        // buffers.
        QByteArray inBytes = input, outBytes, errBytes;
        QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = cli::run(
            QStringList { QStringLiteral("--home"), install.appPath() } + args, QString(), &in, &out, &err);
        out.close();
        err.close();
        return { code, QString::fromUtf8(outBytes), QString::fromUtf8(errBytes) };
    }
    // A missing file gives an empty array just as an empty file does; tests that must tell them
    // apart use QFileInfo::exists.
    QByteArray file(const QString& rel)
    {
        QFile f(install.cardsPath() + rel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A record made by hand from the documented layout, independent of the store's code.
    static QByteArray handMadeRecord()
    {
        // Starts as blanks, so whatever is not set below is space padding up to the record's full
        // 6145 bytes.
        QByteArray r(6145, ' ');
        // Overwrites as many bytes as the text has and keeps the record's length. The width only
        // documents the field and is not checked.
        auto put = [&](int offset, int width, const QByteArray& text) {
            r.replace(offset, text.size(), text);
            Q_UNUSED(width);
        };
        // Three characters of two bytes each in code page 936; the other four of the ten bytes
        // stay blank.
        put(0, 10, QByteArray("\xd5\xc5\xc8\xfd\xb7\xe1")); // 张三丰
        // Both bytes are 0xFF for 男; a card without a Sex has 0 at offset 70.
        r[70] = char(0xFF);
        r[71] = char(0xFF);
        put(72, 10, "1970-12-31");
        // The elements of a list field follow each other directly: 563 + 20 = 583 is where the
        // second number starts.
        put(563, 20, "010-12345678");
        put(583, 20, "13900000000");
        // The second of the 100-byte elements, as the first is empty in the JSON; that one stays
        // blank.
        put(3869 + 100, 100, "boss@example.cn");
        // The last field, ending exactly at 6125 + 20 = 6145.
        put(6125, 20, "6222");
        return r;
    }
};

} // namespace

// Compares the whole file with a record built without the store's code, so an error shared by the
// store's writing and reading would still show.
TEST_F(CliTest, AddWritesTheRecordByteForByte)
{
    install.makeFolder(QStringLiteral("朋友"));
    const QByteArray json = R"({"Name":"张三丰","Sex":"男","Birthday":"1970-12-31",
        "Tele":["010-12345678","13900000000"],"ComEMail":["","boss@example.cn"],"ComBillNo":"6222"})";
    const Result r = cli({ QStringLiteral("add"), QStringLiteral("朋友") }, json);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // add prints the number of the record it used.
    EXPECT_EQ(r.out, QStringLiteral("1\n"));
    EXPECT_EQ(file(QStringLiteral("朋友/card.Crd")), handMadeRecord());
    EXPECT_EQ(file(QStringLiteral("朋友/card.Spc")), QByteArray("\xff"));
}

// The opposite direction: files written by hand, read through the command line.
TEST_F(CliTest, ShowReadsAHandMadeRecord)
{
    const QString dir = install.makeFolder(QStringLiteral("朋友/同学"));
    // The names are in lower case here while add writes card.Crd and card.Spc, so reading has to
    // find either spelling.
    QFile crd(dir + QStringLiteral("card.crd"));
    ASSERT_TRUE(crd.open(QIODevice::WriteOnly));
    // A free record of zeros comes first, which makes the card number 2 and its offset 6145.
    crd.write(QByteArray(6145, '\0') + handMadeRecord());
    crd.close();
    QFile spc(dir + QStringLiteral("card.spc"));
    ASSERT_TRUE(spc.open(QIODevice::WriteOnly));
    // The length is given because the text starts with a NUL byte; without it nothing would be
    // written.
    spc.write("\x00\xff", 2);
    spc.close();

    const Result r = cli({ QStringLiteral("show"), QStringLiteral("朋友/同学"), QStringLiteral("2"),
        QStringLiteral("--json") });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"Name\": \"张三丰\""))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"Sex\": \"男\"")));
    // Lists are printed at their full five elements, the unused ones as empty strings.
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("\"Tele\": [\"010-12345678\",\"13900000000\",\"\",\"\",\"\"]")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"ComEMail\": [\"\",\"boss@example.cn\",\"\",\"\",\"\"]")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"WebName\": \"\"")));

    // A backslash separates folders as well as a slash does, and the free record 1 is not listed.
    const Result list = cli({ QStringLiteral("list"), QStringLiteral("朋友\\同学") });
    EXPECT_EQ(list.out, QStringLiteral("2\t张三丰\n"));
}

// Feeds the JSON printed by show back into add; a value lost or altered on the way would make
// record 2 differ from record 1.
TEST_F(CliTest, ShowThenAddGivesTheSameBytes)
{
    install.makeFolder(QStringLiteral("a"));
    // In the raw literal \r\n stays a JSON escape, so the line break is decoded by the command and
    // not by the compiler.
    const QByteArray json
        = R"({"Name":"李四","EName":"Li Si","Note":"多行\r\n备注","WWW":["a","b","c","d"]})";
    ASSERT_EQ(cli({ QStringLiteral("add"), QStringLiteral("a") }, json).code, 0);
    const Result shown
        = cli({ QStringLiteral("show"), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("--json") });
    ASSERT_EQ(
        cli({ QStringLiteral("add"), QStringLiteral("a") }, shown.out.toUtf8()).out, QStringLiteral("2\n"));
    const QByteArray crd = file(QStringLiteral("a/card.Crd"));
    // mid takes everything after the first record, so equality also proves that the file holds
    // exactly two.
    EXPECT_EQ(crd.left(6145), crd.mid(6145));
    // A missing Sex is a woman.
    EXPECT_EQ(static_cast<unsigned char>(crd[70]), 0);
}

// The listed name is Name, else EName, else WebName. A card with none of them keeps its line, with
// the number and an empty name.
TEST_F(CliTest, ListUsesTheNameFallbacks)
{
    install.makeFolder(QStringLiteral("a"));
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({"Name":"王五","EName":"Wang"})");
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({"EName":"Zhao","WebName":"zz"})");
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({"WebName":"小猫"})");
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({})");
    EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("a") }).out,
        QStringLiteral("1\t王五\n2\tZhao\n3\t小猫\n4\t\n"));
}

// Folders come level by level and sorted within a level, whatever the order of their creation,
// here B before A and A2 before A1.
TEST_F(CliTest, FoldersInWalkOrderAndTheRootList)
{
    for (const char* p : { "B/B1", "A/A2", "A/A1" })
        install.makeFolder(QString::fromUtf8(p));
    EXPECT_EQ(cli({ QStringLiteral("folders") }).out, QStringLiteral("A\nB\nA\\A1\nA\\A2\nB\\B1\n"));
    // An empty folder name means the root, which list also takes when no folder is given.
    cli({ QStringLiteral("add"), QString() }, R"({"Name":"根"})");
    EXPECT_EQ(cli({ QStringLiteral("list") }).out, QStringLiteral("1\t根\n"));
}

// move prints the number the card got in the target, 1 here, not the 2 it had in the source.
TEST_F(CliTest, MoveAndDelete)
{
    install.makeFolder(QStringLiteral("a"));
    install.makeFolder(QStringLiteral("b"));
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({"Name":"一"})");
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({"Name":"二"})");
    EXPECT_EQ(
        cli({ QStringLiteral("move"), QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("b") }).out,
        QStringLiteral("1\n"));
    EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("b") }).out, QStringLiteral("1\t二\n"));
    EXPECT_EQ(cli({ QStringLiteral("delete"), QStringLiteral("a"), QStringLiteral("1") }).code, 0);
    EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("a") }).out, QString());
    // Freeing a record clears its byte but does not shorten the file: two cards were added, so two
    // zero bytes remain.
    EXPECT_EQ(file(QStringLiteral("a/card.Spc")), QByteArray("\x00\x00", 2));
}

// Each refused command must keep standard output empty, say something on standard error and leave
// the one card's files as they were.
TEST_F(CliTest, ErrorsGoToStandardErrorAndWriteNothing)
{
    install.makeFolder(QStringLiteral("a"));
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({"Name":"一"})");
    // Taken after the only successful add; every case is compared with it.
    const QByteArray crd = file(QStringLiteral("a/card.Crd"));
    struct Case
    {
        QStringList args;
        QByteArray input;
    };
    // The JSON cases are broken syntax, an array for the object, an unknown field, six values for
    // the five of Tele, an unknown Sex and a number for a text. The others name a missing folder,
    // the record numbers 0, 2 and 7 where only 1 exists, a path leading out of the cards folder,
    // and an unknown command.
    const Case cases[] = {
        { { QStringLiteral("add"), QStringLiteral("a") }, "{\"Name\": " },
        { { QStringLiteral("add"), QStringLiteral("a") }, "[1,2]" },
        { { QStringLiteral("add"), QStringLiteral("a") }, R"({"Nmae":"x"})" },
        { { QStringLiteral("add"), QStringLiteral("a") }, R"({"Tele":["1","2","3","4","5","6"]})" },
        { { QStringLiteral("add"), QStringLiteral("a") }, R"({"Sex":"m"})" },
        { { QStringLiteral("add"), QStringLiteral("a") }, R"({"Name":5})" },
        { { QStringLiteral("add"), QStringLiteral("missing") }, R"({"Name":"x"})" },
        { { QStringLiteral("show"), QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("--json") },
            {} },
        { { QStringLiteral("show"), QStringLiteral("a"), QStringLiteral("0") }, {} },
        { { QStringLiteral("delete"), QStringLiteral("a"), QStringLiteral("7") }, {} },
        { { QStringLiteral("move"), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("nowhere") },
            {} },
        { { QStringLiteral("list"), QStringLiteral("../..") }, {} },
        { { QStringLiteral("frobnicate") }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " " + c.input.toStdString());
        const Result r = cli(c.args, c.input);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_EQ(file(QStringLiteral("a/card.Crd")), crd);
        EXPECT_EQ(file(QStringLiteral("a/card.Spc")), QByteArray("\xff"));
    }
    // The refused add must not have created the folder it named.
    EXPECT_FALSE(QFileInfo::exists(install.cardsPath() + QStringLiteral("missing")));
}

// Places an empty pair of files directly in the cards folder and runs a command that walks it; the
// pair must still be there afterwards.
TEST_F(CliTest, TheCliNeverConvertsTheOldLayout)
{
    QFile f(install.cardsPath() + QStringLiteral("Old.crd"));
    QDir().mkpath(install.cardsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile s(install.cardsPath() + QStringLiteral("Old.spc"));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.close();
    cli({ QStringLiteral("folders") });
    EXPECT_TRUE(QFile::exists(install.cardsPath() + QStringLiteral("Old.crd")));
}

// Every case runs twice: with --strict it is refused and stores nothing, without it the card is
// stored with a single warning naming the field.
TEST_F(CliTest, AddWarnsOncePerChangedFieldAndStrictRefuses)
{
    install.makeFolder(QStringLiteral("a"));
    struct Case
    {
        const char* what;
        QByteArray json;
        QString field; // the field the one warning names
    };
    // List elements are numbered from 0, so Tele[2] is the third; its 20 characters need 40 bytes
    // where the field has 20. The Note literal is split after \xfe because the b would otherwise
    // be read as a further hex digit.
    const Case cases[] = {
        { "cut to its width", R"({"WebName":"abcdefghijklmnopqrstuvwxyz"})", QStringLiteral("WebName") },
        { "not in code page 936", R"({"Name":"niño"})", QStringLiteral("Name") },
        { "not UTF-8",
            "{\"Note\":\"a\xff\xfe"
            "b\"}",
            QStringLiteral("Note") },
        { "a NUL inside", R"({"EName":"Tom\u0000Jerry"})", QStringLiteral("EName") },
        { "a list element", R"({"Tele":["1","2","一二三四五六七八九十一二三四五六七八九十"]})",
            QStringLiteral("Tele[2]") },
        { "keys differing in case", R"({"name":"甲","NAME":"乙"})", QStringLiteral("Name") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This file grows by one byte with each stored card, so comparing it shows whether the
        // strict run added one.
        const QByteArray before = file(QStringLiteral("a/card.Spc"));
        const Result strict
            = cli({ QStringLiteral("add"), QStringLiteral("--strict"), QStringLiteral("a") }, c.json);
        EXPECT_EQ(strict.code, 1);
        EXPECT_TRUE(strict.err.contains(c.field)) << strict.err.toStdString();
        EXPECT_EQ(file(QStringLiteral("a/card.Spc")), before);
        const Result r = cli({ QStringLiteral("add"), QStringLiteral("a") }, c.json);
        EXPECT_EQ(r.code, 0);
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        // Exactly one line: a second warning for the same field would fail here.
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("velmora-cli add: 警告：字段 ") + c.field))
            << r.err.toStdString();
    }
    // Nothing to warn about: nothing on standard error.
    const Result plain = cli(
        { QStringLiteral("add"), QStringLiteral("--strict"), QStringLiteral("a") }, R"({"Name":"  张三 "})");
    // The blanks around the name do not count as a change, so even --strict accepts the card.
    EXPECT_EQ(plain.code, 0);
    EXPECT_TRUE(plain.err.isEmpty()) << plain.err.toStdString();
}

// The note is 2 MiB, twice the limit that the message must name.
TEST_F(CliTest, InputTooLargeIsRefusedWithoutReadingItAll)
{
    install.makeFolder(QStringLiteral("a"));
    const Result r = cli(
        { QStringLiteral("add"), QStringLiteral("a") }, "{\"Note\":\"" + QByteArray(2 << 20, 'x') + "\"}");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 MiB"))) << r.err.toStdString();
    // Refused before anything was stored: the folder has not even got its card.Spc.
    EXPECT_FALSE(QFileInfo::exists(install.cardsPath() + QStringLiteral("a/card.Spc")));
}

// No folder is made beforehand, so the cards directory is missing at the start and must be missing
// after each command. The add fails for want of its folder; the JSON on standard input is valid.
TEST_F(CliTest, CommandsThatReadOrFailCreateNoCardsDirectory)
{
    for (const QStringList& args : { QStringList { QStringLiteral("list"), QStringLiteral("x") },
             QStringList { QStringLiteral("folders") }, QStringList { QStringLiteral("search") },
             QStringList { QStringLiteral("birthdays") },
             QStringList { QStringLiteral("add"), QStringLiteral("x") } }) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        cli(args, R"({"Name":"x"})");
        EXPECT_FALSE(QFileInfo::exists(install.cardsPath()));
    }
}

// Covers a link leading outside, a link to a real folder beside it, and a path that passes through
// a link. All are refused, for reading as well as writing.
TEST_F(CliTest, AFolderThatIsALinkIsRefused)
{
    QTemporaryDir outside;
    QDir().mkpath(install.cardsPath());
    install.makeFolder(QStringLiteral("real"));
    ASSERT_TRUE(QFile::link(outside.path(), install.cardsPath() + QStringLiteral("away")));
    ASSERT_TRUE(QFile::link(
        install.cardsPath() + QStringLiteral("real"), install.cardsPath() + QStringLiteral("alias")));
    for (const QString& folder :
        { QStringLiteral("away"), QStringLiteral("alias"), QStringLiteral("away/sub") }) {
        SCOPED_TRACE(folder.toStdString());
        const Result r = cli({ QStringLiteral("add"), folder }, R"({"Name":"x"})");
        EXPECT_EQ(r.code, 1);
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_NE(cli({ QStringLiteral("list"), folder }).code, 0);
    }
    // Neither target may have received a card through its link.
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_TRUE(QDir(install.cardsPath() + QStringLiteral("real")).isEmpty());
}

// Takes each name exactly as folders prints it and uses it as an argument.
TEST_F(CliTest, EveryListedFolderCanBeNamed)
{
    // Backslashes and blanks at either end are the hard cases: a plain a\b would read as folder b
    // within a, so such names are printed with ./ in front.
    for (const char* p : { "plain", "a\\b", " 旧友", "新友 ", "plain/x\\y" })
        QDir().mkpath(install.cardsPath() + QString::fromUtf8(p));
    const Result folders = cli({ QStringLiteral("folders") });
    ASSERT_EQ(folders.code, 0);
    const QStringList names = folders.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(names.size(), 5);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(cli({ QStringLiteral("add"), name }, R"({"Name":"卡"})").code, 0);
        // One card numbered 1 in each folder also proves that no two printed names lead to the
        // same folder.
        EXPECT_EQ(cli({ QStringLiteral("list"), name }).out, QStringLiteral("1\t卡\n"));
    }
    EXPECT_TRUE(names.contains(QStringLiteral("./a\\b")));
    EXPECT_TRUE(names.contains(QStringLiteral("./ 旧友")));
    EXPECT_TRUE(names.contains(QStringLiteral("plain")));
}

// An unreadable folder must not hide the others: the cards found are still printed, and the exit
// code and the message tell of the gap.
TEST_F(CliTest, SearchAndFoldersSayWhichFolderTheyPassOver)
{
    const QString odd = install.makeFolder(QStringLiteral("odd"));
    install.makeFolder(QStringLiteral("ok"));
    cli({ QStringLiteral("add"), QStringLiteral("ok") }, R"({"Name":"甲"})");
    // Opening a FIFO for reading waits for a writer, so a command that did not check the file type
    // would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(odd + QStringLiteral("card.Crd")).constData(), 0644), 0);
    QFile spc(odd + QStringLiteral("card.Spc"));
    ASSERT_TRUE(spc.open(QIODevice::WriteOnly));
    // Marks a card as used, so the folder counts as holding something that cannot be read and not
    // as empty.
    spc.write("\xff");
    spc.close();
    const Result r = cli({ QStringLiteral("search") });
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, QStringLiteral("ok\t1\t甲\n"));
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("velmora-cli search: 无法读取名片夹")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("odd")));

    // Made with mkdir on raw bytes, since a QString cannot carry a name that is not UTF-8.
    ASSERT_EQ(::mkdir(QFile::encodeName(install.cardsPath()).append("\xff\xfe").constData(), 0755), 0);
    const Result f = cli({ QStringLiteral("folders") });
    EXPECT_EQ(f.code, 1);
    EXPECT_TRUE(f.err.startsWith(QStringLiteral("velmora-cli folders: "))) << f.err.toStdString();
    ::rmdir(QFile::encodeName(install.cardsPath()).append("\xff\xfe").constData());
}

// move writes the copy before it frees the source, so a failure in between leaves the card in both
// folders and never in none.
TEST_F(CliTest, AMoveThatCannotFreeItsSourceSaysSoAndARetryIsSafe)
{
    install.makeFolder(QStringLiteral("a"));
    install.makeFolder(QStringLiteral("b"));
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({"Name":"一"})");
    failWriteStep(WriteStep::SlotSync, EIO, 1);
    const Result r
        = cli({ QStringLiteral("move"), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("b") });
    // Switched off before the checks, as the retry below needs working writes.
    failWriteStep(WriteStep::SlotSync, 0);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("已复制到目标名片夹，但未能从原名片夹删除")))
        << r.err.toStdString();
    EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("a") }).out, QStringLiteral("1\t一\n"));
    EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("b") }).out, QStringLiteral("1\t一\n"));
    const Result retry
        = cli({ QStringLiteral("move"), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("b") });
    EXPECT_EQ(retry.code, 0) << retry.err.toStdString();
    // The retry gives number 1 again and b still lists one card: it recognises the copy already
    // made instead of adding a second.
    EXPECT_EQ(retry.out, QStringLiteral("1\n"));
    EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("a") }).out, QString());
    EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("b") }).out, QStringLiteral("1\t一\n"));
}

// The single { on standard input is broken JSON, which is what makes the add case fail; the others
// fail by their arguments.
TEST_F(CliTest, MessagesAreChinese)
{
    install.makeFolder(QStringLiteral("a"));
    const QList<QStringList> cases = {
        { QStringLiteral("frobnicate") },
        { QStringLiteral("list"), QStringLiteral("nowhere") },
        { QStringLiteral("show"), QStringLiteral("a"), QStringLiteral("x") },
        { QStringLiteral("show"), QStringLiteral("a"), QStringLiteral("3") },
        { QStringLiteral("add"), QStringLiteral("a") },
        { QStringLiteral("delete"), QStringLiteral("a") },
        { QStringLiteral("search"), QStringLiteral("--sex"), QStringLiteral("x") },
    };
    for (const QStringList& args : cases) {
        const Result r = cli(args, "{");
        SCOPED_TRACE(r.err.toStdString());
        EXPECT_NE(r.code, 0);
        bool cjk = false;
        // The range covers Chinese characters but no full-width punctuation, so a message needs at
        // least one real character.
        for (QChar c : r.err)
            cjk = cjk || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
        EXPECT_TRUE(cjk);
    }
}

namespace {

// Every path below a folder, with each file's size: what a command left behind.
QStringList treeOf(const QString& root)
{
    QStringList out;
    // Hidden and System take in dot files, broken links and FIFOs as well, so stray temporary
    // files are noticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << it.filePath() + u' ' + QString::number(it.fileInfo().size());
    }
    // The iterator promises no order; sorting makes two lists comparable.
    out.sort();
    return out;
}

// Three words of Latin letters in a row; option names, placeholders and paths never make one.
bool holdsEnglishSentence(const QString& text)
{
    // The lookbehind keeps a match from starting inside a word, an option or a path. "no such
    // folder" matches, but "velmora-cli add: 警告" does not: velmora is followed by a hyphen, cli
    // follows one, and add stands alone before the Chinese text.
    static const QRegularExpression sentence(
        QStringLiteral(R"((?<![-/\w])[A-Za-z][a-z]*(?:[ ,;:]+[a-z]+){2,}\b)"));
    return sentence.match(text).hasMatch() || text.contains(QStringLiteral("usage"), Qt::CaseInsensitive);
}

} // namespace

// Runs correct and incorrect calls of many commands on an empty installation. None may create
// anything there or in the folder outside, and none may answer with an English sentence on
// standard error.
TEST_F(CliTest, NoCommandMakesCardsOrSpeaksEnglishOnAFreshInstallation)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + u'/';
    QDir().mkpath(outside + QStringLiteral("empty"));
    QFile vcf(outside + QStringLiteral("a.vcf"));
    ASSERT_TRUE(vcf.open(QIODevice::WriteOnly));
    vcf.write("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:张三\r\nEND:VCARD\r\n");
    vcf.close();
    QFile notVcf(outside + QStringLiteral("a.txt"));
    ASSERT_TRUE(notVcf.open(QIODevice::WriteOnly));
    notVcf.write("plain text");
    notVcf.close();
    // A path that is never created, for the commands that need a file or folder to be missing.
    const QString none = outside + QStringLiteral("none");

    const QList<QStringList> cases = {
        { QStringLiteral("folders") },
        { QStringLiteral("list") },
        { QStringLiteral("list"), QStringLiteral("x") },
        { QStringLiteral("show"), QStringLiteral("x"), QStringLiteral("1") },
        { QStringLiteral("add"), QStringLiteral("x") },
        { QStringLiteral("move"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("y") },
        { QStringLiteral("delete"), QStringLiteral("x"), QStringLiteral("1") },
        { QStringLiteral("search") },
        { QStringLiteral("search"), QStringLiteral("--in"), QStringLiteral("x") },
        { QStringLiteral("birthdays") },
        { QStringLiteral("zip"), QStringLiteral("a"), QStringLiteral("b") },
        { QStringLiteral("zip"), QStringLiteral("北京") },
        { QStringLiteral("export"), QStringLiteral("--all") },
        { QStringLiteral("export"), QStringLiteral("--folder"), QStringLiteral("x") },
        { QStringLiteral("export") },
        { QStringLiteral("labels"), QStringLiteral("x"), QStringLiteral("1") },
        { QStringLiteral("labels") },
        { QStringLiteral("query"), QStringLiteral("张") },
        { QStringLiteral("query") },
        { QStringLiteral("fill-pinyin") },
        { QStringLiteral("fill-pinyin"), QStringLiteral("x") },
        { QStringLiteral("vcard") },
        { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all") },
        { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--folder"),
            QStringLiteral("x") },
        { QStringLiteral("vcard"), QStringLiteral("export") },
        { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all"),
            QStringLiteral("--folder") },
        { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all"),
            QStringLiteral("--version"), QStringLiteral("5") },
        { QStringLiteral("vcard"), QStringLiteral("import"), QStringLiteral("--into") },
        { QStringLiteral("vcard"), QStringLiteral("import"), vcf.fileName(), QStringLiteral("--into"),
            QStringLiteral("x") },
        { QStringLiteral("vcard"), QStringLiteral("import"), none, QStringLiteral("--into"),
            QStringLiteral("x") },
        { QStringLiteral("backup") },
        { QStringLiteral("backup"), none },
        { QStringLiteral("backup"), outside },
        { QStringLiteral("restore") },
        { QStringLiteral("restore"), none },
        { QStringLiteral("restore"), outside + QStringLiteral("empty") },
        { QStringLiteral("restore"), outside, QStringLiteral("extra") },
        { QStringLiteral("--date"), QStringLiteral("x"), QStringLiteral("folders") },
        { QStringLiteral("frobnicate") },
        {},
    };
    const QStringList installBefore = treeOf(install.appPath());
    // The clean-up at the end of the loop empties the whole installation folder, so it restores
    // the starting state only if that was empty too.
    ASSERT_TRUE(installBefore.isEmpty());
    const QStringList outsideBefore = treeOf(outside);
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        // Every command gets a valid card as input, so add x is refused for its missing folder and
        // not for its JSON.
        const Result r = cli(args, R"({"Name":"x"})");
        SCOPED_TRACE(r.err.toStdString());
        EXPECT_FALSE(QFileInfo::exists(install.cardsPath()));
        EXPECT_EQ(
            treeOf(install.appPath()).join(u'\n').toStdString(), installBefore.join(u'\n').toStdString());
        EXPECT_EQ(treeOf(outside).join(u'\n').toStdString(), outsideBefore.join(u'\n').toStdString());
        EXPECT_FALSE(holdsEnglishSentence(r.err));
        // A fresh start for the next command, whatever this one left.
        for (const QFileInfo& left :
            QDir(install.appPath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            left.isDir() ? QDir(left.filePath()).removeRecursively() : QFile::remove(left.filePath());
    }
    // The not-a-vCard refusal and the reading failure are Chinese as well.
    for (const QString& file : { notVcf.fileName(), none }) {
        // Made anew so that the import gets past its target and fails on the file itself.
        install.makeFolder(QStringLiteral("x"));
        const Result r = cli({ QStringLiteral("vcard"), QStringLiteral("import"), file,
            QStringLiteral("--into"), QStringLiteral("x") });
        SCOPED_TRACE(r.err.toStdString());
        EXPECT_NE(r.code, 0);
        EXPECT_FALSE(holdsEnglishSentence(r.err));
    }
}

// Exercises the moment between reading a card and storing its pinyin. A store that went by record
// number alone would overwrite a card that had meanwhile taken the same number.
TEST_F(CliTest, FillPinyinNeverStoresOverACardChangedSinceItWasRead)
{
    const QString folder = install.makeFolder(QStringLiteral("朋友"));
    CardRecord old, kept, newer;
    old.setText(Field::Name, QStringLiteral("单田芳"));
    kept.setText(Field::Name, QStringLiteral("曾国藩"));
    newer.setText(Field::Name, QStringLiteral("李四"));
    newer.setText(Field::NamePinyin, QStringLiteral("li si"));
    CardFolder(folder).add(old);
    CardFolder(folder).add(kept);
    // Between the read and the store, another window deletes card 1 and adds a new card in its place.
    cli::setFillPinyinPause([&](const QString& reading) {
        // The pause is also called for other folders; cleanPath evens out a closing slash before
        // comparing.
        if (QDir::cleanPath(reading) != QDir::cleanPath(folder))
            return;
        CardFolder(folder).free(1);
        // The new card gets the freed number 1, so the number and its used mark look as before and
        // only the content differs.
        EXPECT_EQ(CardFolder(folder).add(newer), 1);
    });
    const Result r = cli({ QStringLiteral("fill-pinyin") });
    // The callback refers to local variables of this test, so it is removed as soon as the command
    // is done.
    cli::setFillPinyinPause({});
    EXPECT_EQ(r.code, 1);
    // One card was filled in, 曾国藩. The error names 单田芳, the card as it was read, though it is no
    // longer there.
    EXPECT_EQ(r.out, QStringLiteral("1\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("单田芳"))) << r.err.toStdString();
    EXPECT_EQ(CardFolder(folder).read(1), newer);
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(CardFolder(folder).read(2).text(Field::Name), QStringLiteral("曾国藩"));
    // Only checks that a pinyin was stored, not which one.
    EXPECT_FALSE(CardFolder(folder).read(2).text(Field::NamePinyin).isEmpty());
}

// Each command must deliver what it can read, name the folder it passed over and end with exit
// code 1. The table pairs commands with three kinds of trouble, set up and removed again for each
// case.
TEST_F(CliTest, ReadCommandsNameAFolderTheyPassOverAndFail)
{
    const QString good = install.makeFolder(QStringLiteral("朋友"));
    const QString bad = install.makeFolder(QStringLiteral("坏的"));
    // Stored in both the good and the bad folder, with a birthday that falls on the --date used
    // below and an e-mail address for query.
    CardRecord card;
    card.setText(Field::Name, QStringLiteral("张三"));
    card.setText(Field::Birthday, QStringLiteral("1970-03-15"));
    card.setText(Field::Email, QStringLiteral("zhang@example.cn"));
    CardFolder(good).add(card);
    CardFolder(bad).add(card);
    // The record file of 坏的 turns into a directory: its card is there, unreadable.
    QFile::remove(bad + QStringLiteral("card.Crd"));
    ASSERT_TRUE(QDir().mkdir(bad + QStringLiteral("card.Crd")));
    // Outside the cards folder, so the walk does not meet the bad folder while it is parked there.
    const QString aside = install.appPath() + QStringLiteral("/aside");
    // In place of 坏的: a folder whose name is not UTF-8, which the walk
    // cannot open; or one it cannot list, whose own cards can still be read.
    const QByteArray oddName = QFile::encodeName(install.cardsPath()).append("\xff\xfe");
    const QString locked = install.cardsPath() + QStringLiteral("锁着的/");
    CardRecord other;
    other.setText(Field::Name, QStringLiteral("李四"));
    QTemporaryDir texts;
    const QString textFile = texts.filePath(QStringLiteral("cards.txt"));

    // BadCardFile is a folder whose record file cannot be read, OddName a folder whose name is not
    // UTF-8, and Unlistable one whose entries cannot be listed though its own cards can still be
    // opened.
    enum class Passed { BadCardFile, OddName, Unlistable };
    const QStringList birthdays { QStringLiteral("--date"), QStringLiteral("2026-03-15"),
        QStringLiteral("birthdays") };
    const QStringList vcardAll { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all") };
    const QStringList search { QStringLiteral("search") };
    const QStringList query { QStringLiteral("query"), QStringLiteral("张") };
    // A sex that was never set shows as 女, hence the birthdays text.
    const struct
    {
        QStringList args;
        Passed passed;
        const char* written; // once in the output; nullptr: nothing written
    } cases[] = {
        { vcardAll, Passed::BadCardFile, "FN:张三" },
        { vcardAll, Passed::OddName, "FN:张三" },
        { vcardAll, Passed::Unlistable, "FN:张三" },
        { { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--folder"),
              QStringLiteral("坏的") },
            Passed::BadCardFile, nullptr },
        { birthdays, Passed::BadCardFile, "张三\t女" },
        { birthdays, Passed::OddName, "张三\t女" },
        { search, Passed::BadCardFile, "朋友\t1\t张三" },
        { search, Passed::OddName, "朋友\t1\t张三" },
        { search, Passed::Unlistable, "朋友\t1\t张三" },
        { { QStringLiteral("search"), QStringLiteral("--in"), QStringLiteral("坏的") }, Passed::BadCardFile,
            nullptr },
        { query, Passed::BadCardFile, "zhang@example.cn\t张三\t朋友" },
        { query, Passed::OddName, "zhang@example.cn\t张三\t朋友" },
        { query, Passed::Unlistable, "zhang@example.cn\t张三\t朋友" },
        { { QStringLiteral("list"), QStringLiteral("坏的") }, Passed::BadCardFile, nullptr },
        { { QStringLiteral("folders") }, Passed::OddName, "朋友" },
        { { QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--out"), textFile },
            Passed::Unlistable, "张三" },
        // Last: it fills in the pinyin of the cards it reads (张三, 李四).
        { { QStringLiteral("fill-pinyin") }, Passed::Unlistable, "2\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " passing over kind " + std::to_string(int(c.passed)));
        // Root lists every folder.
        if (c.passed == Passed::Unlistable && ::geteuid() == 0)
            continue;
        QString said = QStringLiteral("坏的");
        // The bad folder is moved away for the other two kinds, so that the message can only come
        // from the trouble under test.
        if (c.passed != Passed::BadCardFile) {
            ASSERT_TRUE(QDir().rename(bad, aside));
        }
        if (c.passed == Passed::OddName) {
            ASSERT_EQ(::mkdir(oddName.constData(), 0700), 0);
            said = QStringLiteral("的名称不是 UTF-8 编码");
        } else if (c.passed == Passed::Unlistable) {
            // One card lies in the locked folder itself and one in a folder inside it. The first
            // can be read and the second is out of reach, so fill-pinyin counts 2: 张三 and 李四.
            CardFolder(install.makeFolder(QStringLiteral("锁着的"))).add(other);
            CardFolder(install.makeFolder(QStringLiteral("锁着的\\里面"))).add(other);
            // Mode 0300 lets the owner open files of known names but not list the folder.
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0300), 0);
            said = QStringLiteral("锁着的");
        }
        const Result r = cli(c.args);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(said)) << r.err.toStdString();
        QString out = r.out;
        // export writes its cards to this file in code page 936 and not to standard output, so the
        // file's text is checked instead. It is removed for the next case.
        if (c.args.contains(textFile)) {
            QFile f(textFile);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            out = cp936::decode(bytes.constData(), bytes.size());
            f.remove();
        }
        // The readable card must appear exactly once; for a command aimed at the bad folder alone
        // nothing may be printed.
        if (c.written)
            EXPECT_EQ(out.count(QString::fromUtf8(c.written)), 1) << out.toStdString();
        else
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        if (c.passed == Passed::OddName) {
            ASSERT_EQ(::rmdir(oddName.constData()), 0);
        }
        if (c.passed == Passed::Unlistable) {
            // Read permission has to come back first, as removing the tree needs to list it.
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0700), 0);
            ASSERT_TRUE(QDir(locked).removeRecursively());
        }
        if (c.passed != Passed::BadCardFile) {
            ASSERT_TRUE(QDir().rename(aside, bad));
        }
    }
}

// A folder, a FIFO, an oversized file and a missing one are each refused with a message of their
// own, and nothing is imported.
TEST_F(CliTest, VcardImportReadsOnlyARegularFileOfBoundedSize)
{
    install.makeFolder(QStringLiteral("朋友"));
    QTemporaryDir outside;
    const QString folder = outside.path() + QStringLiteral("/cards.vcf");
    ASSERT_TRUE(QDir().mkdir(folder));
    // Like any FIFO without a writer, it would block a plain open for reading.
    const QString fifo = outside.path() + QStringLiteral("/pipe.vcf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Sparse: 513 MB on paper, no disk.
    const QString huge = outside.path() + QStringLiteral("/huge.vcf");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 513 MiB is one above the limit of 512.
        ASSERT_TRUE(f.resize(qint64(513) << 20));
    }
    const struct
    {
        QString file;
        QString said;
    } cases[] = {
        { folder, QStringLiteral("是一个文件夹，不是 vCard 文件") },
        { fifo, QStringLiteral("不是普通文件") },
        { huge, QStringLiteral("超过了导入文件最多 512 MB 的限制") },
        { outside.path() + QStringLiteral("/none.vcf"), QStringLiteral("系统找不到指定的路径") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const Result r = cli({ QStringLiteral("vcard"), QStringLiteral("import"), c.file,
            QStringLiteral("--into"), QStringLiteral("朋友") });
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.file))) << r.err.toStdString();
        // The specific reason must be given, not the general text for a device error.
        EXPECT_FALSE(r.err.contains(QStringLiteral("I/O 设备错误")));
        EXPECT_TRUE(r.out.isEmpty());
    }
    // file() returns nothing for a missing file too, so this holds whether or not card.Spc was
    // created.
    EXPECT_TRUE(file(QStringLiteral("朋友/card.Spc")).isEmpty());
}

// Either all 700 cards count or none do. The folder starts with record 1 free and record 2 in use,
// so the import has a gap to fill before it appends.
TEST_F(CliTest, AVcardImportOfManyCardsIsStoredInBatchesAsOneTransaction)
{
    const QString folder = install.makeFolder(QStringLiteral("朋友"));
    CardRecord first;
    first.setText(Field::Name, QStringLiteral("先来的"));
    CardFolder(folder).add(first);
    CardFolder(folder).add(first);
    CardFolder(folder).free(1); // a hole the import fills first
    QTemporaryDir outside;
    const QString vcf = outside.path() + QStringLiteral("/many.vcf");
    {
        QFile f(vcf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 700; ++i)
            f.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:卡%1\r\nN:卡%1;;;;\r\nEND:VCARD\r\n")
                        .arg(i)
                        .toUtf8());
    }
    const QStringList args { QStringLiteral("vcard"), QStringLiteral("import"), vcf, QStringLiteral("--into"),
        QStringLiteral("朋友") };

    // A failure at the end leaves none of them in use, and no line says otherwise.
    failWriteStep(WriteStep::Slot, EIO);
    // The same arguments run again below; numbers identical to those of a first import show that
    // this failure left no used record behind.
    const Result failed = cli(args);
    failWriteStep(WriteStep::Slot, 0);
    EXPECT_EQ(failed.code, 1);
    EXPECT_FALSE(failed.out.contains(QStringLiteral("已导入"))) << failed.out.left(200).toStdString();
    EXPECT_EQ(CardFolder(folder).usedRecords(), QList<int> { 2 });

    const Result r = cli(args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Lines starting with a tab belong to the card above them; without them there is one line for
    // each card.
    lines.removeIf([](const QString& l) { return l.startsWith(u'\t'); }); // the changed values
    ASSERT_EQ(lines.size(), 700);
    EXPECT_EQ(lines.first(), QStringLiteral("1\t卡1\t已导入"));
    // Record 2 is taken, so the second card goes to 3 and from there on card n to n + 1, which
    // puts card 700 at 701.
    EXPECT_EQ(lines[1], QStringLiteral("3\t卡2\t已导入"));
    EXPECT_EQ(lines.last(), QStringLiteral("701\t卡700\t已导入"));
    // The 700 imported cards and the one that was there.
    EXPECT_EQ(CardFolder(folder).usedRecords().size(), 701);
    EXPECT_EQ(CardFolder(folder).read(701).text(Field::Name), QStringLiteral("卡700"));
    EXPECT_EQ(CardFolder(folder).read(2).text(Field::Name), QStringLiteral("先来的"));
}

// The card is imported in spite of the cut, and the report must give the reason instead of an
// empty pair of brackets.
TEST_F(CliTest, AValueCutAtANulByteSaysWhy)
{
    install.makeFolder(QStringLiteral("朋友"));
    QTemporaryDir outside;
    const QString vcf = outside.path() + QStringLiteral("/nul.vcf");
    {
        QFile f(vcf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An array, so that sizeof counts the NUL in the middle; strlen would stop after "ab". The
        // 1 taken off is the closing NUL.
        static const char text[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:ab\0cd\r\nEND:VCARD\r\n";
        f.write(text, sizeof text - 1);
    }
    const Result r = cli({ QStringLiteral("vcard"), QStringLiteral("import"), vcf, QStringLiteral("--into"),
        QStringLiteral("朋友") });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("改动"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("（）"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("NUL"))) << r.out.toStdString();
}

// Output separates columns with tabs and records with line breaks, so either one within a name has
// to be escaped for a line to stay readable by other programs.
TEST_F(CliTest, NamesHoldingTabsLineBreaksOrOtherBytesAreEscaped)
{
    const QString cards = install.cardsPath();
    QDir().mkpath(cards);
    // Raw bytes go straight to mkdir. The last literal is split because f would be read as another
    // hex digit after \xfe.
    for (const QByteArray& raw : { QByteArray("a\tb"), QByteArray("c\nd"),
             QByteArray("e\xff\xfe"
                        "f") })
        ASSERT_EQ(::mkdir((QFile::encodeName(cards) + raw).constData(), 0700), 0);
    const QString tabbed = cards + QStringLiteral("a\tb/");
    CardRecord card;
    card.setText(Field::Name, QStringLiteral("张\t三"));
    card.setText(Field::Email, QStringLiteral("z@example.cn"), 0);
    CardFolder(tabbed).add(card);

    const Result folders = cli({ QStringLiteral("folders") });
    EXPECT_EQ(folders.out.split(u'\n', Qt::SkipEmptyParts),
        (QStringList { QStringLiteral("a\\tb"), QStringLiteral("c\\nd"), QStringLiteral("e\\xff\\xfef") }))
        << folders.out.toStdString();
    // Bytes passed through unescaped would have become replacement characters when cli() decoded
    // the output.
    EXPECT_FALSE(folders.out.contains(QChar(QChar::ReplacementCharacter)));

    // The argument holds the real tab; the escaped spelling belongs to the output.
    const Result list = cli({ QStringLiteral("list"), QStringLiteral("a\tb") });
    EXPECT_EQ(list.out, QStringLiteral("1\t张\\t三\n"));
    const Result search = cli({ QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("张") });
    EXPECT_EQ(search.out, QStringLiteral("a\\tb\t1\t张\\t三\n"));
    const Result query = cli({ QStringLiteral("query"), QStringLiteral("张") });
    // Only the last line is compared, so lines ahead of it are left open.
    EXPECT_TRUE(query.out.endsWith(QStringLiteral("\nz@example.cn\t张\\t三\ta\\tb\n")))
        << query.code << query.out.toStdString() << query.err.toStdString();
    // Names that are no UTF-8 are beyond the temporary folder's own clean-up.
    ::rmdir((QFile::encodeName(cards)
        + "e\xff\xfe"
          "f")
                .constData());
}

// An edit stores under the lowest number that is free or the card's own, so the number can change
// and is printed.
TEST_F(CliTest, EditStoresTheCardAsTheEditorDoes)
{
    install.makeFolder(QStringLiteral("a"));
    // Two cards are added and the first deleted, which leaves record 1 free and the card to edit
    // at 2.
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({"Name":"一"})");
    cli({ QStringLiteral("add"), QStringLiteral("a") }, R"({"Name":"二"})");
    cli({ QStringLiteral("delete"), QStringLiteral("a"), QStringLiteral("1") });
    // The lowest free number, its own counting as free: the card moves to 1.
    const Result r = cli({ QStringLiteral("edit"), QStringLiteral("a"), QStringLiteral("2") },
        R"({"Name":"二改","Tele":["010"]})");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\n"));
    // A single line also shows that the old record 2 was freed.
    EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("a") }).out, QStringLiteral("1\t二改\n"));

    struct Case
    {
        QStringList args;
        QByteArray input;
    };
    // Record 2 exists no more since the edit above moved its card to 1.
    const Case refused[] = {
        { { QStringLiteral("a"), QStringLiteral("2") }, R"({"Name":"无"})" }, // no card there
        { { QStringLiteral("a"), QStringLiteral("1") }, "[1]" }, // no object
        { { QStringLiteral("a"), QStringLiteral("1") }, R"({"Nmae":"x"})" }, // no such field
    };
    for (const Case& c : refused) {
        const Result bad = cli(QStringList { QStringLiteral("edit") } + c.args, c.input);
        EXPECT_EQ(bad.code, 1) << c.input.constData();
        // After each refusal the card still has its number and name, and no second card has
        // appeared.
        EXPECT_EQ(cli({ QStringLiteral("list"), QStringLiteral("a") }).out, QStringLiteral("1\t二改\n"));
    }
}
