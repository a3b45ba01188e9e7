// The installer's INI access: the matching rules of the desktop's profile
// functions, code page 936 both ways, and writes that leave the rest alone.
#include "platform/cp936.h"
#include "setup/inifile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// These tests write small INI files into a temporary folder, open them through IniFile and compare
// the values and names it returns, or the exact bytes left on disk. writeText encodes to code page
// 936, while write takes bytes as they are, so a test controls the line ends itself. gtest builds
// a new fixture object for each test, so no file carries over from one to the next.
class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString& name = QStringLiteral("test.ini")) const { return dir.path() + u'/' + name; }
    // WriteOnly empties an existing file first, and the handle closes on return, so IniFile finds
    // the complete content. A failed assertion here leaves only this helper, not the calling test.
    void write(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void writeText(const QString& text) const { write(cp936::encode(text)); }
    // A file that cannot be opened reads as empty bytes, so a comparison with expected content
    // fails instead of passing unnoticed.
    QByteArray read(const QString& name = QStringLiteral("test.ini")) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFileTest, ValuesFollowTheProfileRules)
{
    writeText(QStringLiteral("; a comment\r\n"
                             "[Ini]\r\n"
                             "Key=Value\r\n"
                             "Empty=\r\n"
                             "Spaced =   padded value   \r\n"
                             "Quoted = \"  inner  \"\r\n"
                             "OnlyQuotes=\"\"\r\n"
                             "Half=\"open\r\n"
                             "Dup=first\r\n"
                             "dup=second\r\n"
                             "NoEquals\r\n"
                             "名称=维墨拉名片管理\r\n"
                             "File1=\ttip.txt\t\r\n"
                             "\tTabbed \t= \t\"in quotes\"\t\r\n"
                             "[Other]\r\n"
                             "Only=here\r\n"
                             "[ini]\r\n"
                             "Late=x\r\n"));
    // The file spells the section "Ini" and later "ini"; this third spelling matches both, so file
    // order has to decide between them.
    IniFile ini(path(), QStringLiteral("INI"));
    struct Case
    {
        const char16_t* key;
        const char16_t* expected;
    };
    // The default text occurs nowhere in the file, so getting it back proves that no stored value
    // was used. OnlyQuotes loses its pair, is left empty and takes the default; Half has no
    // closing quote and keeps the opening one.
    const Case cases[] = {
        { u"Key", u"Value" }, { u"KEY", u"Value" }, // key names ignore case, as the section did
        { u"Empty", u"默认" }, // an empty value gives the default ...
        { u"Missing", u"默认" }, // ... exactly like a missing key
        { u"Spaced", u"padded value" }, { u"Quoted", u"inner" }, // one pair of quotes goes, then the spaces
        { u"OnlyQuotes", u"默认" }, { u"Half", u"\"open" },
        { u"Dup", u"first" }, // the first of two equal keys counts
        { u"NoEquals", u"默认" }, { u"名称", u"维墨拉名片管理" }, // code page 936 in names and values
        { u"File1", u"tip.txt" }, { u"Tabbed", u"in quotes" }, // tabs go like spaces
        { u"Only", u"默认" }, // keys of other sections stay there
        { u"Late", u"默认" }, // only the first section of a name counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ini.value(QString::fromUtf16(c.key), QStringLiteral("默认")), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.key).toStdString();
    // The default comes back as given, spaces and all.
    EXPECT_EQ(ini.value(QStringLiteral("Empty"), QStringLiteral(" d ")), QStringLiteral(" d "));
}

TEST_F(IniFileTest, LongValueIsCutToTheBuffer)
{
    const QString longValue(9000, u'x');
    writeText(QStringLiteral("[s]\r\nlong=") + longValue + QStringLiteral("\r\n"));
    // The value comes back 1001 characters shorter than the 9000 written, with no sign to the
    // caller that it was cut.
    EXPECT_EQ(IniFile(path(), QStringLiteral("s")).value(QStringLiteral("long")), QString(7999, u'x'));
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty)
{
    IniFile ini(path(QStringLiteral("none.ini")), QStringLiteral("Ini"));
    EXPECT_EQ(ini.value(QStringLiteral("App"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(ini.sectionNames().isEmpty());
    EXPECT_TRUE(ini.keyNames(QStringLiteral("Ini")).isEmpty());
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.ini"))));
}

TEST_F(IniFileTest, NamesInFileOrder)
{
    // LF alone and a lone CR end lines too.
    write("[B]\nz=1\n; note=1\nnovalue\ny=2\r[A]\r\nx=3\r\n[b]\r\nw=4\r\n");
    IniFile ini(path());
    // The list keeps "B" and "b" apart as spelled, although a lookup treats them as equal.
    EXPECT_EQ(
        ini.sectionNames(), (QStringList { QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("b") }));
    // Asking for "b" finds the first section, [B], so "w" is not listed. The comment and the line
    // without "=" are no keys either.
    EXPECT_EQ(ini.keyNames(QStringLiteral("b")), (QStringList { QStringLiteral("z"), QStringLiteral("y") }));
}

TEST_F(IniFileTest, WritingChangesOneLineAndKeepsTheRest)
{
    write(cp936::encode(
        QStringLiteral("; 说明\r\n[Ini]\r\nApp=Old\r\napp=Second\r\n\r\n[Run]\r\nRunFile=velmora\r\n")));
    IniFile ini(path(), QStringLiteral("ini"));
    // The first match is replaced and keeps its spelling "App"; the second, "app", stays as it
    // was.
    EXPECT_TRUE(ini.setValue(QStringLiteral("APP"), QStringLiteral("维墨拉")));
    // A new key goes below the section's last filled line, ahead of the blank line that parts it
    // from [Run].
    EXPECT_TRUE(ini.setValue(QStringLiteral("Name"), QStringLiteral("Velmora")));
    ini.setSection(QStringLiteral("New"));
    // The section does not exist yet, so its header is added at the end of the file along with the
    // key.
    EXPECT_TRUE(ini.setValue(QStringLiteral("NewFlag"), QStringLiteral("Cards")));
    EXPECT_EQ(read(),
        cp936::encode(QStringLiteral("; 说明\r\n[Ini]\r\nApp=维墨拉\r\napp=Second\r\nName=Velmora\r\n\r\n"
                                     "[Run]\r\nRunFile=velmora\r\n[New]\r\nNewFlag=Cards\r\n")));
    ini.setSection(QStringLiteral("Ini"));
    EXPECT_EQ(ini.value(QStringLiteral("app")), QStringLiteral("维墨拉"));
}

TEST_F(IniFileTest, WritingAnLfFileGivesCrLf)
{
    write("[a]\nk=1\n");
    IniFile ini(path(), QStringLiteral("a"));
    ASSERT_TRUE(ini.setValue(QStringLiteral("k"), QStringLiteral("2")));
    // The header line was not changed, yet it gets CR LF too: a write puts out the whole file with
    // uniform line ends.
    EXPECT_EQ(read(), QByteArray("[a]\r\nk=2\r\n"));
}

TEST_F(IniFileTest, DeleteAndCreate)
{
    write("[a]\r\nk=1\r\nk=2\r\n[b]\r\nx=1\r\n[A]\r\nm=1\r\n[c]\r\ny=1\r\n");
    IniFile ini(path());
    // One call removes one key, so "k=2" survives and becomes the value found from now on.
    EXPECT_TRUE(ini.deleteKey(QStringLiteral("A"), QStringLiteral("K")));
    EXPECT_EQ(read(), QByteArray("[a]\r\nk=2\r\n[b]\r\nx=1\r\n[A]\r\nm=1\r\n[c]\r\ny=1\r\n"));
    // Both [a] and [A] go, unlike a lookup, which stops at the first.
    EXPECT_TRUE(ini.deleteSection(QStringLiteral("a")));
    EXPECT_EQ(read(), QByteArray("[b]\r\nx=1\r\n[c]\r\ny=1\r\n"));
    // Creating a section that exists empties it: "x=1" is gone, while the header keeps its place
    // and spelling.
    EXPECT_TRUE(ini.createSection(QStringLiteral("B")));
    EXPECT_TRUE(ini.createSection(QStringLiteral("d")));
    EXPECT_EQ(read(), QByteArray("[b]\r\n[c]\r\ny=1\r\n[d]\r\n"));
}

TEST_F(IniFileTest, ValueWithALineBreakIsNotWritten)
{
    write("[a]\r\nk=1\r\n");
    IniFile ini(path(), QStringLiteral("a"));
    // Written as given, this value would end its line early and add a [Run] section with a key of
    // its own.
    EXPECT_FALSE(ini.setValue(QStringLiteral("k"), QStringLiteral("2\r\n[Run]\r\nRunFile=evil")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("k\nx"), QStringLiteral("2")));
    EXPECT_EQ(read(), QByteArray("[a]\r\nk=1\r\n"));
}

TEST_F(IniFileTest, WriteThatFailsSaysSo)
{
    IniFile ini(dir.path() + QStringLiteral("/missing/folder/x.ini"), QStringLiteral("a"));
    // The parent folders do not exist, so the file cannot be made, and the return value is what
    // reports it.
    EXPECT_FALSE(ini.setValue(QStringLiteral("k"), QStringLiteral("v")));
}
