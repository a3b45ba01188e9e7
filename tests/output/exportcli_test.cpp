// velmora-cli export and labels on card files written by hand from the
// documented record layout.
#include "cli/cli.h"
#include "tests/output/outputfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;
using test::gbkLines;

namespace {

// Offsets in a card record count bytes, so text is encoded before it is placed: 张三 takes four
// bytes, two for each character.
QByteArray gbk(const QString& s)
{
    return QStringEncoder("GBK").encode(s);
}

class ExportCliTest : public ::testing::Test
{
protected:
    test::TempInstall install;

    void SetUp() override
    {
        // 朋友: 1 张三 (man, home address, a telephone at element 1, a company telephone),
        // 2 free, 3 Tom (no Chinese name, company address); 朋友\同学: 1 李四.
        QByteArray r1(6145, ' '), r3(6145, ' '), r4(6145, ' ');
        // Overwrites exactly as many bytes as the text has, so the record keeps its 6145 bytes and
        // later offsets stay true. The text must end inside the record.
        auto put
            = [](QByteArray& r, int offset, const QByteArray& text) { r.replace(offset, text.size(), text); };
        put(r1, 0, gbk(u"张三"_qs));
        // Bytes 70 and 71 decide the sex line: FF FF is exported as 男 here, 00 00 as 女 for Tom.
        r1[70] = char(0xFF);
        r1[71] = char(0xFF);
        put(r1, 72, "1970-12-31");
        // Telephone elements are 20 bytes wide, so element 1 starts at 563 + 20 = 583 and comes
        // out under the label 电话1.
        put(r1, 563 + 20, "010-12345678");
        put(r1, 2263, gbk(u"北京市东城区"_qs));
        put(r1, 2523, "100010");
        put(r1, 3569, "0755-1");
        put(r3, 20, "Tom");
        r3[70] = 0;
        r3[71] = 0;
        put(r3, 5739, gbk(u"深圳市南山区"_qs));
        put(r3, 6059, "518000");
        put(r4, 0, gbk(u"李四"_qs));
        r4[70] = char(0xFF);
        r4[71] = char(0xFF);
        // Records lie back to back, the blank one at byte 6145 and Tom's at 12290. The second file
        // has one byte per record, so ff00ff marks records 1 and 3 as used and 2 as free.
        write(QStringLiteral("朋友"), r1 + QByteArray(6145, ' ') + r3, QByteArray::fromHex("ff00ff"));
        write(QStringLiteral("朋友/同学"), r4, QByteArray::fromHex("ff"));
    }
    // A failed ASSERT leaves only this helper, but gtest then skips the test body because SetUp
    // recorded a fatal failure. Both files are flushed and closed when the QFile objects go out of
    // scope, before a command reads them.
    void write(const QString& rel, const QByteArray& crd, const QByteArray& spc)
    {
        const QString dir = install.cardsPath() + rel + u'/';
        QDir().mkpath(dir);
        QFile c(dir + QStringLiteral("card.Crd")), s(dir + QStringLiteral("card.Spc"));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly) && s.open(QIODevice::WriteOnly));
        c.write(crd);
        s.write(spc);
    }
    // Runs the command line in this process against the temporary install, with empty standard
    // input. QBuffer writes from position 0 without truncating, so a caller that reuses outBytes
    // must clear it or an old tail could remain.
    int cli(const QStringList& args, QByteArray* outBytes, QByteArray* errBytes = nullptr)
    {
        QByteArray inBytes, errDummy;
        QBuffer in(&inBytes), out(outBytes), err(errBytes ? errBytes : &errDummy);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        return cli::run(
            QStringList { QStringLiteral("--home"), install.appPath() } + args, QString(), &in, &out, &err);
    }

    // Name, sex, group and birthday lines appear even when empty, other empty fields give no line,
    // and a line of one space ends the card.
    const QStringList zhang = { u"姓名:张三"_qs, u"姓别:男"_qs, u"关系:朋友"_qs, u"生日:1970-12-31"_qs,
        u"家庭地址:北京市东城区"_qs, u"邮编:100010"_qs, u"电话1:010-12345678"_qs, u"公司电话0：0755-1"_qs,
        u" "_qs };
    const QStringList tom = { u"姓名:"_qs, u"姓别:女"_qs, u"关系:朋友"_qs, u"英文名称:Tom"_qs, u"生日:"_qs,
        u"公司地址:深圳市南山区"_qs, u"公司邮编:518000"_qs, u" "_qs };
    const QStringList li = { u"姓名:李四"_qs, u"姓别:男"_qs, u"关系:朋友\\同学"_qs, u"生日:"_qs, u" "_qs };
};

// The folder set skips free record 2 and leaves out the subfolder; the full set adds the
// subfolder's card after those of its parent.
TEST_F(ExportCliTest, TheThreeSetsAreTheCardTextBytes)
{
    QByteArray out;
    ASSERT_EQ(cli({ u"export"_qs, u"--record"_qs, u"朋友"_qs, u"1"_qs }, &out), 0);
    EXPECT_EQ(out, gbkLines(zhang));
    out.clear();
    ASSERT_EQ(cli({ u"export"_qs, u"--folder"_qs, u"朋友"_qs }, &out), 0);
    EXPECT_EQ(out, gbkLines(zhang + tom));
    out.clear();
    ASSERT_EQ(cli({ u"export"_qs, u"--all"_qs }, &out), 0);
    EXPECT_EQ(out, gbkLines(zhang + tom + li));
}

// Two runs on one file must leave 李四 followed by Tom. The second run also puts --out ahead of
// --record, so the options work in either order.
TEST_F(ExportCliTest, OutAppendsToTheFileAsTheExportWindowDoes)
{
    const QString file = install.appPath() + QStringLiteral("cards.txt");
    QByteArray out;
    ASSERT_EQ(cli({ u"export"_qs, u"--record"_qs, u"朋友/同学"_qs, u"1"_qs, u"--out"_qs, file }, &out), 0);
    ASSERT_EQ(cli({ u"export"_qs, u"--out"_qs, file, u"--record"_qs, u"朋友"_qs, u"3"_qs }, &out), 0);
    EXPECT_TRUE(out.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), gbkLines(li + tom));
}

// Record 3 is asked for before record 1, so output sorted by record number would fail.
TEST_F(ExportCliTest, LabelsInTheOrderGiven)
{
    QByteArray out;
    ASSERT_EQ(cli({ u"labels"_qs, u"朋友"_qs, u"3"_qs, u"朋友"_qs, u"1"_qs }, &out), 0);
    const QByteArray sep = QByteArray::fromHex("a1ad").repeated(10) + "\r\n";
    EXPECT_EQ(out,
        gbkLines({ u" "_qs, u"518000"_qs, u"深圳市南山区"_qs, u" "_qs, u" "_qs, u"    Tom   收"_qs, u" "_qs })
            + sep
            + gbkLines(
                { u" "_qs, u"100010"_qs, u"北京市东城区"_qs, u" "_qs, u" "_qs, u"    张三   收"_qs, u" "_qs })
            + sep);
}

// Besides the exit code, standard output must stay empty and standard error must explain. The last
// two rows lack a record number and name record 9 of a folder that has three.
TEST_F(ExportCliTest, BadArgumentsWriteNothing)
{
    const QList<QStringList> bad = {
        { u"export"_qs },
        { u"export"_qs, u"--folder"_qs },
        { u"export"_qs, u"--all"_qs, u"extra"_qs },
        { u"export"_qs, u"--record"_qs, u"朋友"_qs, u"2"_qs }, // a free record
        { u"export"_qs, u"--folder"_qs, u"../x"_qs },
        { u"export"_qs, u"--all"_qs, u"--out"_qs },
        { u"export"_qs, u"--all"_qs, u"--out"_qs, u"/nonexistent/dir/x.txt"_qs },
        { u"labels"_qs, u"朋友"_qs },
        { u"labels"_qs, u"朋友"_qs, u"9"_qs },
    };
    for (const QStringList& args : bad) {
        QByteArray out, err;
        EXPECT_NE(cli(args, &out, &err), 0) << args.join(u' ').toStdString();
        EXPECT_TRUE(out.isEmpty()) << args.join(u' ').toStdString();
        EXPECT_FALSE(err.isEmpty()) << args.join(u' ').toStdString();
    }
}

} // namespace
