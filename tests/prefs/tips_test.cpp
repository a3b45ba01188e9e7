#include "platform/cp936.h"
#include "platform/datafiles.h"
#include "platform/errors.h"
#include "prefs/settingkeys.h"
#include "prefs/tips.h"
#include "search/zipcodes.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

using namespace velmora;

TEST(ReplaceTextTest, Cases)
{
    struct Case
    {
        const char* text;
        const char* find;
        const char* replacement;
        const char* expected;
    };
    // The search minds the case, an empty search text changes nothing, and inserted text is not
    // searched again: each a of "aaa" gives "aa", six letters in all.
    const Case cases[] = {
        { "one vbcrlf two", "vbcrlf", "\n", "one \n two" },
        { "one VBCRLF two", "vbcrlf", "\n", "one VBCRLF two" },
        { "aaa", "a", "aa", "aaaaaa" }, // goes on after each replacement, no endless loop
        { "abab", "ab", "ab", "abab" },
        { "abc", "", "x", "abc" },
        { "abc", "z", "x", "abc" },
        { "vbcrlfvbcrlf", "vbcrlf", "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceText(
                      QString::fromUtf8(c.text), QString::fromUtf8(c.find), QString::fromUtf8(c.replacement)),
            QString::fromUtf8(c.expected))
            << c.text;
}

namespace {
class TipBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::clearSettings();
        // Three tips, so 3 is the last valid number. The second holds the word that currentText
        // turns into a line break.
        book.setTips({ QStringLiteral("一"), QStringLiteral("二 vbcrlf 行"), QStringLiteral("三") });
    }
    // A stored text that is no number gives -99, which no test expects.
    int storedTip() const { return prefs::readInt(settings, prefs::CurrentTip, -99); }
    Settings settings;
    TipBook book;
};
} // namespace

TEST_F(TipBookTest, NextWrapsAfterTheLastPreviousStopsAtTheFirst)
{
    prefs::writeInt(settings, prefs::CurrentTip, 3);
    book.loadCurrent(settings);
    book.next(settings);
    EXPECT_EQ(book.current(), 1);
    EXPECT_EQ(storedTip(), 1);
    book.previous(settings);
    EXPECT_EQ(book.current(), 1);
    EXPECT_EQ(storedTip(), 1);
    book.next(settings);
    EXPECT_EQ(book.currentText(), QStringLiteral("二 \n 行"));
    EXPECT_EQ(storedTip(), 2);
}

TEST_F(TipBookTest, AStoredNumberThatIsNoTipShowsTheFirst)
{
    for (const char* stored : { "-5", "abc", "0", "99", "2147483647" }) {
        SCOPED_TRACE(stored);
        prefs::write(settings, prefs::CurrentTip, QString::fromUtf8(stored));
        book.loadCurrent(settings);
        book.next(settings);
        EXPECT_EQ(book.current(), 1);
        EXPECT_EQ(book.currentText(), QStringLiteral("一"));
    }
    // Absent, "curtip" reads 1: the first start shows the tip after it.
    settings.remove(QStringLiteral("options"), QStringLiteral("curtip"));
    book.loadCurrent(settings);
    book.next(settings);
    EXPECT_EQ(book.current(), 2);
}

TEST(TipFileTest, ReadsCodePage936LinesWithEmptyTips)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tip.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The empty text in the middle must stay a tip of its own, or the numbers after it would
        // shift.
        f.write(cp936::encodeLines(
            { QStringLiteral("第一条"), QString(), QStringLiteral("第三条 vbcrlf 下一行") }));
    }
    QStringList tips;
    int error = 0;
    ASSERT_TRUE(readTipFile(path, &tips, &error));
    EXPECT_EQ(
        tips, (QStringList { QStringLiteral("第一条"), QString(), QStringLiteral("第三条 vbcrlf 下一行") }));
    // A missing file gives false and the system's error number.
    EXPECT_FALSE(readTipFile(dir.path() + QStringLiteral("/none.txt"), &tips, &error));
    EXPECT_EQ(error, ENOENT);
}

TEST(TipFileTest, AFileOverTheBoundIsNotReadIn)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tip.txt");
    // Whole lines up to the bound, then one byte more.
    QByteArray bytes = cp936::encodeLines({ QStringLiteral("技巧") });
    const QByteArray line = bytes;
    while (bytes.size() + line.size() <= TipFileLimit)
        bytes += line;
    bytes += QByteArray(TipFileLimit - bytes.size(), ' ');
    for (const bool over : { false, true }) {
        SCOPED_TRACE(over ? "one byte over" : "just the bound");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(over ? bytes + ' ' : bytes), bytes.size() + (over ? 1 : 0));
        f.close();
        QStringList tips { QStringLiteral("kept") };
        int error = 0;
        EXPECT_EQ(readTipFile(path, &tips, &error), !over);
        if (over) {
            EXPECT_EQ(error, EFBIG);
            EXPECT_EQ(tips, QStringList { QStringLiteral("kept") });
            EXPECT_EQ(
                tipFileFailureText(error), QStringLiteral("tip.txt 超过 1 MB，不是技巧文件，没有读入。"));
        } else {
            // The spaces after the last line end are a last tip of their own.
            EXPECT_EQ(tips.size(), bytes.count('\n') + 1);
            EXPECT_EQ(tips.first(), QStringLiteral("技巧"));
            EXPECT_EQ(tips.last().trimmed(), QString());
        }
    }
    EXPECT_EQ(tipFileFailureText(ENXIO), errorDescription(ENXIO));
}

TEST(ShippedTipsTest, ThirtyRealTipsInCodePage936WithCrLfCoverEveryCommand)
{
    const QString path = test::sourceDir() + QStringLiteral("/data/install/tip.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Equal counts mean that each line feed has a carriage return before it.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // U+FFFD is the character a decoder puts in place of bytes it cannot read.
    EXPECT_FALSE(cp936::decode(bytes).contains(QChar(0xFFFD)));
    QStringList tips;
    ASSERT_TRUE(readTipFile(path, &tips, nullptr));
    EXPECT_GE(tips.size(), 30);
    for (const QString& tip : tips)
        EXPECT_GE(tip.size(), 10) << tip.toStdString();
    // Every command of the menus has its tip; a few telling words stand for them.
    const char* commands[] = { "备份", "恢复", "导入", "输出", "打印", "信封", "添加", "编辑", "删除", "拷贝",
        "反向选择", "移动", "名片夹", "分级", "展开", "查找", "生日", "邮编", "输入法", "口令", "页面设置",
        "手册", "技巧", "网站", "关于", "联络", "合上", "写信", "关闭", "全部是", "velmora-cli", "最小化" };
    // The words are sought in the joined text, so one tip may cover several of them.
    const QString all = tips.join(u'\n');
    for (const char* word : commands)
        EXPECT_TRUE(all.contains(QString::fromUtf8(word))) << word;
}

TEST(DataFilesTest, ADataFileThatIsNoRegularFileIsNotOpened)
{
    // A FIFO would block the start for good; a directory is no file either.
    QTemporaryDir dir;
    const QString fifo = dir.path() + QStringLiteral("/tip.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.path() + QStringLiteral("/Zip.Cod");
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& path : { fifo, folder }) {
        SCOPED_TRACE(path.toStdString());
        QStringList tips { QStringLiteral("kept") };
        int error = 0;
        EXPECT_FALSE(readTipFile(path, &tips, &error));
        EXPECT_EQ(error, ENXIO);
        EXPECT_EQ(tips, QStringList { QStringLiteral("kept") });
        EXPECT_TRUE(findPlaces(path, QString()).isEmpty());
        QFile f;
        EXPECT_FALSE(openRegularFile(f, path));
        EXPECT_FALSE(f.isOpen());
    }
    // A link to a regular file is read as the file.
    {
        QFile real(dir.path() + QStringLiteral("/real.txt"));
        ASSERT_TRUE(real.open(QIODevice::WriteOnly));
        real.write("one\r\ntwo\r\n");
    }
    const QString link = dir.path() + QStringLiteral("/link.txt");
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/real.txt"), link));
    QStringList tips;
    EXPECT_TRUE(readTipFile(link, &tips, nullptr));
    EXPECT_EQ(tips, (QStringList { QStringLiteral("one"), QStringLiteral("two") }));
}
