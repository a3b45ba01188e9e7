/*
 * Checks how a table of places, postal codes and area codes is parsed, searched and extended. The
 * parser tests hand bytes straight to readZipRecords, while the fixture tests put a file into a
 * temporary install and go through findPlaces and appendZipRecord. The file is the link between
 * those two: what an append writes is judged both by its exact bytes and by what a lookup then
 * reads back. Fields stand in the order place, postal code, area code, encoded in code page 936.
 * The last tests cover files that cannot be written and the table found in the build.
 */
#include "platform/cp936.h"
#include "platform/errors.h"
#include "search/zipcodes.h"
#include "tests/support/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

namespace {

QByteArray gbk(const QString& text)
{
    return cp936::encode(text);
}

struct ReadCase
{
    const char* what;
    QByteArray bytes;
    QList<ZipRecord> expected;
};

// The arguments follow the field order in the file; an empty literal stands for a field the input
// did not supply.
ZipRecord rec(const char16_t* a, const char16_t* b, const char16_t* c)
{
    return { QString::fromUtf16(a), QString::fromUtf16(b), QString::fromUtf16(c) };
}

TEST(ReadZipRecords, FieldStream)
{
    // Records are cut from one stream of fields, three at a time, and a line end separates fields
    // just as a comma does. The short line a,b followed by c,d,e and f therefore gives (a,b,c) and
    // (d,e,f). In the unbalanced case the quote before d closes at the one before e, so the field
    // is "d,", the stray e is dropped, and f becomes the second field.
    const ReadCase cases[] = {
        { "empty file", QByteArray(), {} },
        { "two records",
            gbk(QStringLiteral("\"北京\",\"100000\",\"010\"\r\n\"上海\",\"200000\",\"021\"\r\n")),
            { rec(u"北京", u"100000", u"010"), rec(u"上海", u"200000", u"021") } },
        { "no final line end", gbk(QStringLiteral("\"北京\",\"100000\",\"010\"")),
            { rec(u"北京", u"100000", u"010") } },
        { "quoted comma survives", gbk(QStringLiteral("\"北京,海淀\",\"100080\",\"010\"\r\n")),
            { rec(u"北京,海淀", u"100080", u"010") } },
        { "blanks before fields, unquoted with trailing spaces", QByteArray(" \t\"a\", b  ,\tc \r\n"),
            { rec(u"a", u"b", u"c") } },
        { "text after a closing quote is dropped", QByteArray("\"a\"xyz,\"b\",\"c\"\r\n"),
            { rec(u"a", u"b", u"c") } },
        { "lone LF line ends", QByteArray("\"a\",\"b\",\"c\"\n\"d\",\"e\",\"f\"\n"),
            { rec(u"a", u"b", u"c"), rec(u"d", u"e", u"f") } },
        { "a short line shifts the following fields",
            QByteArray("\"a\",\"b\"\r\n\"c\",\"d\",\"e\"\r\n\"f\"\r\n"),
            { rec(u"a", u"b", u"c"), rec(u"d", u"e", u"f") } },
        { "a long line shifts too", QByteArray("\"a\",\"b\",\"c\",\"x\"\r\n\"d\",\"e\",\"f\"\r\n"),
            { rec(u"a", u"b", u"c"), rec(u"x", u"d", u"e"), rec(u"f", u"", u"") } },
        { "ends inside a record: the fields it has", QByteArray("\"a\",\"b\",\"c\"\r\n\"d\",\"e\""),
            { rec(u"a", u"b", u"c"), rec(u"d", u"e", u"") } },
        { "ends after a separator: no empty record", QByteArray("\"a\",\"b\",\"c\"\r\n\r\n"),
            { rec(u"a", u"b", u"c") } },
        { "an unbalanced quote runs to the end", QByteArray("\"a\",\"b\",\"c\"\r\n\"d,\"e\",\"f\"\r\n"),
            { rec(u"a", u"b", u"c"), rec(u"d,", u"f", u"") } },
        { "an unclosed last quote", QByteArray("\"a\",\"b\",\"c\r\n"), { rec(u"a", u"b", u"c\r\n") } },
        { "empty quoted fields", QByteArray("\"\",\"\",\"\"\r\n"), { rec(u"", u"", u"") } },
        { "undecodable bytes", QByteArray("\"\xff\xff\",\"1\",\"2\"\r\n"),
            { rec(u"\uFFFD\uFFFD", u"1", u"2") } },
    };
    for (const auto& c : cases) {
        const QList<ZipRecord> got = readZipRecords(c.bytes);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(ReadZipRecords, ArbitraryBytesNeverHang)
{
    // Every prefix of a file with quotes, separators and double-byte text.
    const QByteArray file
        = gbk(QStringLiteral("\"北\"京\",,\r\r\n\"\n \t,\"区号\",\"")) + QByteArray("\x81\"\xfe,");
    // The prefixes also cut double-byte characters in half, and the tail puts a quote and a comma
    // right after lead bytes. A record needs at least one byte, so n bytes can give at most n
    // records; a parser that stopped advancing would break that bound or never return.
    for (qsizetype n = 0; n <= file.size(); ++n) {
        const QList<ZipRecord> got = readZipRecords(file.left(n));
        EXPECT_LE(got.size(), n);
    }
}

class ZipFileTest : public ::testing::Test
{
protected:
    test::TempInstall install;
    // Worked out before any file exists and initialised from install, which must stay declared
    // first.
    QString path = zipFilePath(install.appPath());

    // Replaces the whole file. QFile closes on return, so the bytes are on hand for the next
    // reader.
    void write(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList places(const QString& criterion)
    {
        QStringList out;
        for (const ZipRecord& r : findPlaces(path, criterion))
            out << r.place;
        return out;
    }
};

TEST_F(ZipFileTest, LooseCaseSensitiveMatchInFileOrder)
{
    write(gbk(QStringLiteral("\"北京市\",\"100000\",\"010\"\r\n\"南京市\",\"210000\",\"025\"\r\n"
                             "\"京北镇\",\"1\",\"2\"\r\n\"Beijing\",\"100000\",\"010\"\r\n")));
    // 北京市 and 京北镇 both hold the two characters, in whichever order; 南京市 lacks 北 and stays out.
    EXPECT_EQ(
        places(QStringLiteral("京北")), (QStringList { QStringLiteral("北京市"), QStringLiteral("京北镇") }));
    EXPECT_EQ(places(QString()).size(), 4);
    EXPECT_EQ(places(QStringLiteral("bei")), QStringList());
    EXPECT_EQ(places(QStringLiteral("Bei")), QStringList { QStringLiteral("Beijing") });
    // Each lookup reads the file again.
    EXPECT_EQ(places(QStringLiteral("南")), QStringList { QStringLiteral("南京市") });
    EXPECT_EQ(zipPlaceHeader(12), QStringLiteral("地名(12)"));
}

TEST_F(ZipFileTest, MissingFileGivesNothingAndAppendCreatesIt)
{
    EXPECT_TRUE(findPlaces(path, QString()).isEmpty());
    appendZipRecord(path, QStringLiteral("北京,海淀"), QStringLiteral("100080"), QStringLiteral("010"));
    // Three empty fields still make a record, written as three pairs of quotes, so the lookup
    // below counts two.
    appendZipRecord(path, QString(), QString(), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), gbk(QStringLiteral("\"北京,海淀\",\"100080\",\"010\"\r\n\"\",\"\",\"\"\r\n")));
    const QList<ZipRecord> all = findPlaces(path, QString());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(
        all[0], (ZipRecord { QStringLiteral("北京,海淀"), QStringLiteral("100080"), QStringLiteral("010") }));
}

TEST_F(ZipFileTest, AppendedRecordComesLast)
{
    write(QByteArray("\"a\",\"1\",\"2\"\r\n"));
    appendZipRecord(path, QStringLiteral("张家口"), QStringLiteral("075000"), QStringLiteral("0313"));
    EXPECT_EQ(places(QString()), (QStringList { QStringLiteral("a"), QStringLiteral("张家口") }));
}

TEST_F(ZipFileTest, AppendStartsANewLineWhereTheFileLacksOne)
{
    struct Case
    {
        const char* what;
        QByteArray before;
        QByteArray after;
    };
    // The append adds just what is missing to a line end. Nothing ending gets CR LF, a lone CR
    // gets the LF that completes it, a lone LF is left as it is, and an empty file gets no leading
    // blank line.
    const Case cases[] = {
        { "no line end", "\"a\",\"1\",\"2\"", "\"a\",\"1\",\"2\"\r\n\"b\",\"3\",\"4\"\r\n" },
        { "LF only", "\"a\",\"1\",\"2\"\n", "\"a\",\"1\",\"2\"\n\"b\",\"3\",\"4\"\r\n" },
        { "CR only", "\"a\",\"1\",\"2\"\r", "\"a\",\"1\",\"2\"\r\n\"b\",\"3\",\"4\"\r\n" },
        { "empty file", "", "\"b\",\"3\",\"4\"\r\n" },
    };
    for (const Case& c : cases) {
        write(c.before);
        appendZipRecord(path, QStringLiteral("b"), QStringLiteral("3"), QStringLiteral("4"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(f.readAll(), c.after) << c.what;
        const QList<ZipRecord> all = findPlaces(path, QString());
        // The empty file holds the new record alone; the other cases hold one before it.
        ASSERT_EQ(all.size(), c.before.isEmpty() ? 1 : 2) << c.what;
        EXPECT_EQ(all.last(), (ZipRecord { QStringLiteral("b"), QStringLiteral("3"), QStringLiteral("4") }))
            << c.what;
    }
}

TEST_F(ZipFileTest, QuoteInAFieldCannotShiftLaterRecords)
{
    appendZipRecord(path, QStringLiteral("a\"b,c"), QStringLiteral("1"), QStringLiteral("2"));
    appendZipRecord(path, QStringLiteral("d"), QStringLiteral("3"), QStringLiteral("4"));
    const QList<ZipRecord> all = findPlaces(path, QString());
    ASSERT_EQ(all.size(), 2);
    // The ASCII quote is stored as its full-width form. Written as it is, it would close the place
    // after "a" and turn the comma behind b into a separator, giving the line a fourth field and
    // shifting the records that follow.
    EXPECT_EQ(all[0].place, QStringLiteral("a＂b,c"));
    EXPECT_EQ(all[1], (ZipRecord { QStringLiteral("d"), QStringLiteral("3"), QStringLiteral("4") }));
}

TEST_F(ZipFileTest, FileNameMatchedWithoutRegardToCase)
{
    QFile f(install.appPath() + QStringLiteral("ZIP.COD"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"a\",\"1\",\"2\"\r\n");
    f.close();
    // The name is resolved again here, because the fixture's path was worked out before ZIP.COD
    // existed.
    EXPECT_EQ(findPlaces(zipFilePath(install.appPath()), QString()).size(), 1);
}

TEST_F(ZipFileTest, ReadOnlyFileRefusesTheAppend)
{
    // File permission bits do not stop root, so the append would succeed and the test would fail
    // for no reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
    write(QByteArray("\"a\",\"1\",\"2\"\r\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    try {
        appendZipRecord(path, QStringLiteral("b"), QString(), QString());
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("拒绝访问。"));
    }
    // The refused append must leave the old record readable.
    EXPECT_EQ(findPlaces(path, QString()).size(), 1);
}

TEST_F(ZipFileTest, DirectoryInPlaceOfTheFile)
{
    // A directory under the file's name cannot be opened as a file: a lookup treats that like a
    // missing table, while an append has to report it.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_TRUE(findPlaces(path, QString()).isEmpty());
    EXPECT_THROW(appendZipRecord(path, QStringLiteral("a"), QString(), QString()), FileError);
}

TEST(AppendZipRecordTest, FullDiskIsAnError)
{
    // Opening /dev/full works but writing to it fails with "no space left", so the error shows up
    // only if the append checks its writes and not just the open.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    try {
        appendZipRecord(QStringLiteral("/dev/full"), QStringLiteral("a"), QString(), QString());
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("磁盘空间不足。"));
    }
}

TEST(ShippedZipCod, ReadsAndFindsBeijing)
{
    const QString path = zipFilePath(test::binDir());
    if (!QFile::exists(path))
        GTEST_SKIP() << "no Zip.Cod in the build";
    const QList<ZipRecord> all = findPlaces(path, QString());
    EXPECT_GT(all.size(), 100);
    const QList<ZipRecord> bj = findPlaces(path, QStringLiteral("京北"));
    ASSERT_FALSE(bj.isEmpty());
    EXPECT_TRUE(bj[0].place.contains(QStringLiteral("北京")));
    // An empty place here would hint that the fields had slipped out of step somewhere in the
    // table.
    for (const ZipRecord& r : all)
        EXPECT_FALSE(r.place.isEmpty());
}

} // namespace
