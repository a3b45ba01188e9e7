// The files the build puts next to the card manager: present, and in the code
// page and line ends the program reads (its pictures: installedpictures_test.cpp).

#include "platform/cp936.h"
#include "tests/support/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray readInstalled(const QString& name)
{
    QFile f(velmora::test::binDir() + u'/' + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

TEST(InstalledFiles, TipsAreCodePageLinesWithCrLf)
{
    const QByteArray bytes = readInstalled(QStringLiteral("tip.txt"));
    ASSERT_FALSE(bytes.isEmpty()) << "tip.txt missing";
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "a line end without CR";
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n")) << "a CR without LF";

    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // the empty rest after the final line end
    EXPECT_GE(lines.size(), 20);
    EXPECT_LE(lines.size(), 30);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        line.chop(1);
        const QString tip = velmora::cp936::decode(line);
        EXPECT_FALSE(tip.trimmed().isEmpty()) << "tip " << i + 1 << " is empty";
        EXPECT_FALSE(tip.contains(QChar(QChar::ReplacementCharacter)))
            << "tip " << i + 1 << " does not decode";
        EXPECT_EQ(velmora::cp936::encode(tip), line) << "tip " << i + 1 << " does not round-trip";
        // The only line break inside a tip is the marker, in lower case.
        EXPECT_FALSE(tip.contains(QStringLiteral("VBCRLF"), Qt::CaseSensitive)) << "tip " << i + 1;
    }
}

TEST(InstalledFiles, ManualDeclaresItsEncoding)
{
    const QByteArray page = readInstalled(QStringLiteral("help/index.htm"));
    ASSERT_FALSE(page.isEmpty()) << "help/index.htm missing";
    EXPECT_TRUE(page.contains("<meta charset=\"utf-8\">"));
    const QString text = QString::fromUtf8(page);
    EXPECT_TRUE(text.contains(u"软件使用手册"));
    // Every picture the page shows ships with it.
    qsizetype at = 0;
    int images = 0;
    while ((at = text.indexOf(QStringLiteral("src=\""), at)) >= 0) {
        at += 5;
        const QString src = text.mid(at, text.indexOf(u'"', at) - at);
        EXPECT_TRUE(QFile::exists(velmora::test::binDir() + QStringLiteral("/help/") + src))
            << src.toStdString();
        ++images;
    }
    EXPECT_GT(images, 10);
}

TEST(InstalledFiles, ManualSaysWhatThePasswordDoesNotDo)
{
    const QString text = QString::fromUtf8(readInstalled(QStringLiteral("help/index.htm")));
    ASSERT_FALSE(text.isEmpty());
    // It keeps others out of the window; it does not lock the card files.
    EXPECT_TRUE(text.contains(u"名片文件本身没有加密"));
    EXPECT_TRUE(text.contains(u"velmora-cli"));
    EXPECT_FALSE(text.contains(u"用启动口令保护您的名片"));
    EXPECT_FALSE(text.contains(u"不会以明文写在任何地方"));
}
