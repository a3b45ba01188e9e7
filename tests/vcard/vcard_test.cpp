/*
 * Checks the way of cards between the store and vCard files: versions 2.1, 3.0 and 4.0 coming in,
 * 3.0 and 4.0 going out. The first tests take the syntax alone, that is folding, escaping and
 * decoding. The later ones write and read whole cards, either with writeVcard and readVcards or
 * through the command line on a temporary install, and look at the fields, the reported changes
 * and the exit codes. So that writer and reader cannot agree on a shared mistake, exports are also
 * read by the Python library vobject, and files of other programs serve as input. The tests that
 * use vobject need Python 3 with that library.
 */
#include "cli/cli.h"
#include "platform/paths.h"
#include "search/pinyin.h"
#include "store/cardfolder.h"
#include "store/cardstore.h"
#include "tests/support/testenv.h"
#include "tests/vcard/vcardtestutil.h"
#include "vcard/vcardexport.h"
#include "vcard/vcardimport.h"
#include "vcard/vcardreader.h"
#include "vcard/vcardsyntax.h"
#include "vcard/vcardwriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::vcard;

namespace {

QString s(const char16_t* t)
{
    return QString::fromUtf16(t);
}

// Output and errors are kept apart, because a command that fails must leave the first one empty.
struct Cli
{
    int code;
    QString out;
    QString err;
};

Cli runCli(const QString& home, const QStringList& args)
{
    // Standard input is an empty buffer, so a command that reads it meets the end at once.
    QByteArray inBytes, outBytes, errBytes;
    QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code
        = cli::run(QStringList { QStringLiteral("--home"), home } + args, QString(), &in, &out, &err);
    return { code, QString::fromUtf8(outBytes), QString::fromUtf8(errBytes) };
}

// A file that cannot be opened gives the same empty array as an empty file. Tests that compare
// exports therefore assert the exit code of the export before they read its file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void addCard(const QString& folder, const CardRecord& card)
{
    CardFolder(folder).add(card);
}

// Gives the same bytes on each call, so a photo can be written in one place and compared in
// another.
QByteArray smallGif()
{
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
}

// The properties vobject reads from a file: [name, params, value] per property.
QJsonArray readWithVobject(const QString& path)
{
    QProcess p;
    // A python3 found through the PATH may belong to an environment without vobject, so the
    // system's own is preferred when it exists.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
        ? QStringLiteral("/usr/bin/python3")
        : QStringLiteral("python3");
    p.start(python, { test::sourceDir() + QStringLiteral("/tests/vcard/read_vobject.py"), path });
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Output that is no JSON turns into an empty array, which callers see as missing cards.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Empty parts are kept, so a name comes out as 单|田芳||| and a part in the wrong place shows. Of a
// binary value only its SHA-1 is used. A missing value gives an empty string, which propertyLines
// takes as no language.
QString joined(const QJsonValue& v)
{
    if (v.isArray()) {
        QStringList parts;
        for (const QJsonValue& x : v.toArray())
            parts << x.toString();
        return parts.join(u'|');
    }
    if (v.isObject())
        return v.toObject().value(QStringLiteral("sha1")).toString();
    return v.toString();
}

// Each property as "NAME;types=value", structured values with "|" between parts.
QStringList propertyLines(const QJsonArray& card)
{
    QStringList out;
    for (const QJsonValue& pv : card) {
        const QJsonArray p = pv.toArray();
        QStringList types;
        // The case of a type has no meaning in vCard, so it is lowered here. The order is kept as
        // read, so the expected lines must name the types in the order they are written.
        for (const QJsonValue& t : p[1].toObject().value(QStringLiteral("TYPE")).toArray())
            types << t.toString().toLower();
        const QString lang = joined(p[1].toObject().value(QStringLiteral("LANGUAGE")));
        // A home telephone becomes TEL;home,voice=010-88880000, and a name with a language
        // FN;lang=en=Shan, Tianfang.
        out << p[0].toString() + (types.isEmpty() ? QString() : u';' + types.join(u','))
                + (lang.isEmpty() ? QString() : QStringLiteral(";lang=") + lang) + u'=' + joined(p[2]);
    }
    return out;
}

class VcardTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture object for each test, so folders and record numbers start afresh.
    test::TempInstall install;
};

} // namespace

TEST(VcardSyntax, FoldingKeepsLinesShortAndUtf8SequencesWhole)
{
    // The texts have characters of one, three and four UTF-8 bytes, so line ends fall at different
    // places within a character. NOTE: with 90 characters of three bytes is 5 + 270 = 275 bytes
    // and needs several lines.
    const QString cases[] = {
        QStringLiteral("NOTE:") + QString(200, u'a'),
        QStringLiteral("NOTE:") + QString(90, QChar(0x4E2D)),
        QStringLiteral("NOTE:a") + QString(40, QChar(0x6587)) + QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"),
        QStringLiteral("FN:short"),
    };
    for (const QString& c : cases) {
        QByteArray out;
        appendFolded(out, c.toUtf8());
        ASSERT_TRUE(out.endsWith("\r\n"));
        // The final CRLF is taken off first. Splitting at LF then leaves the CR on each line but
        // the last, which the loop checks and removes.
        const QList<QByteArray> lines = out.left(out.size() - 2).split('\n');
        QByteArray unfolded;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray l = lines[i];
            if (i + 1 < lines.size()) {
                ASSERT_TRUE(l.endsWith('\r'));
                l.chop(1);
            }
            // The 75 bytes include the space that starts a continued line, but not its line break.
            EXPECT_LE(l.size(), 75) << c.toStdString();
            // That space belongs to the folding, not to the text, so exactly one is removed, as a
            // reader does when unfolding.
            if (i > 0) {
                ASSERT_TRUE(l.startsWith(' '));
                l = l.mid(1);
            }
            // Every physical line is valid UTF-8 on its own.
            EXPECT_EQ(QString::fromUtf8(l).toUtf8(), l) << i;
            EXPECT_FALSE(QString::fromUtf8(l).contains(QChar(0xFFFD)));
            unfolded += l;
        }
        EXPECT_EQ(QString::fromUtf8(unfolded), c);
    }
}

TEST(VcardSyntax, EscapedTextReadsBack)
{
    // The third text has a real backslash before an n, which must not come back as a line break.
    // The last ends in a backslash, which must not swallow the separator put after it below.
    const QString cases[] = { s(u"a,b;c\\d"), s(u"第一行\r\n第二行"), s(u"\\n 不是换行"), s(u"结尾\\") };
    for (const QString& c : cases) {
        const QString e = escapeText(c);
        EXPECT_FALSE(e.contains(u'\n'));
        // A CRLF is escaped as a single line break, so the text comes back with a bare LF.
        QString want = c;
        want.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(unescapeText(e, Version::V40), want) << c.toStdString();
        // Only the bare semicolon between the two copies may split them; the one inside the first
        // text is escaped.
        EXPECT_EQ(splitValue(e + u';' + e, u';', Version::V30), (QStringList { want, want }));
    }
}

// Each value is decoded once, by the first reading that holds: ASCII, valid
// UTF-8, the named charset, then GB 18030 for 8-bit text of old phones.
TEST(VcardSyntax, ValuesAndHeadsDecodeByTheirCharsetAndCase)
{
    // The lines are bytes, since their decoding is what is tested. B1 B8 D7 A2 is 备注 in GBK and no
    // valid UTF-8, so it must read the same with and without CHARSET. EF BF BD is the valid
    // encoding of U+FFFD itself and must not be taken for a sign that UTF-8 failed.
    struct Case
    {
        QByteArray line;
        const char16_t* name;
        const char16_t* value;
    } const cases[] = {
        { "NOTE:plain", u"NOTE", u"plain" },
        { "note:\xE5\xA4\x87\xE6\xB3\xA8", u"NOTE", u"备注" },
        { "X-Foo:\xEF\xBF\xBD ok", u"X-FOO", u"\uFFFD ok" },
        { "NOTE:\xB1\xB8\xD7\xA2", u"NOTE", u"备注" },
        { "NOTE;CHARSET=GBK:\xB1\xB8\xD7\xA2", u"NOTE", u"备注" },
        { "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=A4=87=E6=B3=A8", u"NOTE", u"备注" },
        { "item1.tel;Type=Cell:1", u"TEL", u"1" },
        { "X-\xC3\xA9t\xC3\xA9:v", u"X-\u00C9T\u00C9", u"v" },
    };
    for (const Case& c : cases) {
        bool isVcard = false;
        // Wrapped as version 2.1, which has quoted-printable and the CHARSET parameter.
        const QList<RawCard> cards
            = parseVcards("BEGIN:VCARD\r\nVERSION:2.1\r\n" + c.line + "\r\nEND:VCARD\r\n", &isVcard);
        ASSERT_EQ(cards.size(), 1) << c.line.constData();
        ASSERT_EQ(cards[0].properties.size(), 1) << c.line.constData();
        const Property& p = cards[0].properties[0];
        // Names come back in upper case and without their group, so item1.tel is TEL. The é shows
        // that this goes beyond ASCII.
        EXPECT_EQ(p.name, s(c.name)) << c.line.constData();
        EXPECT_EQ(p.value, s(c.value)) << c.line.constData();
    }
    // The quotes around b;c keep its semicolon from ending the parameter. Types come back in lower
    // case, and x-a is found when asked for as X-A.
    const Property tel
        = parseVcards("BEGIN:VCARD\r\nitem1.tel;Type=Cell,HOME;x-a=\"b;c\":1\r\nEND:VCARD\r\n", nullptr)[0]
              .properties[0];
    EXPECT_EQ(tel.group, u"item1");
    EXPECT_EQ(tel.types(), (QStringList { QStringLiteral("cell"), QStringLiteral("home") }));
    EXPECT_EQ(tel.param(u"X-A"), u"b;c");
}

TEST_F(VcardTest, AnIndependentParserReadsEveryField)
{
    const QString folder = install.makeFolder(s(u"朋友/同学"));
    CardStore store(install.appPath());
    // The card holds only the name of its photo, so the picture has to lie in the store's photos
    // folder under that name.
    QFile photo(store.photosPath() + QStringLiteral("p1.gif"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(smallGif());
    photo.close();
    CardRecord card = test::fullCard();
    card.setText(Field::Photo, QStringLiteral("p1.gif"));
    addCard(folder, card);
    // readWithVobject gives binary values as a SHA-1, so the photo is compared by its hash.
    const QString gifSha
        = QString::fromLatin1(QCryptographicHash::hash(smallGif(), QCryptographicHash::Sha1).toHex());

    // What each of the 40 fields becomes, in both versions, as vobject reads it.
    const QStringList common {
        s(u"N=单|田芳|||"),
        s(u"NICKNAME=老单"),
        QStringLiteral("X-PHONETIC-LAST-NAME=shan"),
        QStringLiteral("X-PHONETIC-FIRST-NAME=tian fang"),
        s(u"X-VELMORA-NATION=满族"),
        QStringLiteral("X-VELMORA-ICQ=1234567"),
        QStringLiteral("X-VELMORA-BLOOD=AB"),
        s(u"X-VELMORA-SPECIALITY=评书；说唱;曲艺,相声"),
        s(u"X-VELMORA-HOBBIES=京剧、围棋和书法，还喜欢在长长的午后读一本很厚很厚的旧书，一直读到太阳落山"),
        QStringLiteral("TEL;cell=13900001111"),
        QStringLiteral("TEL;home,fax=010-66660000"),
        QStringLiteral("TEL;home,voice=010-88880000"),
        QStringLiteral("TEL;home,voice=010-88880004"),
        QStringLiteral("TEL;pager=191-1234"),
        QStringLiteral("TEL;pager=192-5678"),
        QStringLiteral("EMAIL;home=shan@example.cn"),
        QStringLiteral("EMAIL;home=laoshan@example.com"),
        QStringLiteral("URL;home=http://shan.example.cn/a%2Cb%3Bc"),
        s(u"ADR;home=||北京市朝阳区建国路88号院3号楼|||100022|"),
        s(u"X-VELMORA-HOME-ROUTE=地铁1号线国贸站下车，向东200米"),
        s(u"NOTE=第一行\n第二行：反斜杠\\不是转义; 逗号, 也不是\n第三行"),
        QStringLiteral("X-VELMORA-OICQ=88889999"),
        s(u"ROLE=国家一级演员"),
        QStringLiteral("TEL;work,voice=010-65000000"),
        QStringLiteral("TEL;work,voice=010-65000009"),
        QStringLiteral("TEL;work,fax=010-65009999"),
        QStringLiteral("EMAIL;work=office@radio.example.cn"),
        QStringLiteral("URL;work=https://radio.example.cn/"),
        s(u"ORG=北京人民广播电台|文艺部"),
        s(u"TITLE=主任"),
        s(u"X-VELMORA-COMPANY-HEAD=王台长"),
        s(u"ADR;work=||北京市西城区复兴门外大街2号|||100866|"),
        s(u"X-VELMORA-WORK-ROUTE=乘1路公交车到复兴门"),
        QStringLiteral("X-VELMORA-TAX-NUMBER=110102000000001"),
        s(u"X-VELMORA-BANK=中国工商银行复兴门支行"),
        QStringLiteral("X-VELMORA-BANK-ACCOUNT=0200001234567890"),
        s(u"CATEGORIES=朋友\\同学"),
    };
    // Version 4.0 can say more in its own terms: a second FN with a language, GENDER, and a date
    // without hyphens. Version 3.0 has the English name as a NICKNAME and an X- property, the sex
    // as X-GENDER, and marks mailing addresses with the type postal.
    const QStringList v4 { s(u"FN;lang=zh=单田芳"), QStringLiteral("FN;lang=en=Shan, Tianfang"),
        QStringLiteral("GENDER=M"), QStringLiteral("BDAY=19341201"), QStringLiteral("PHOTO=") + gifSha,
        s(u"ADR;home=||北京市邮政信箱9号|||100022|"), s(u"ADR;work=||北京市100866信箱|||100866|") };
    const QStringList v3 { s(u"FN=单田芳"), QStringLiteral("X-VELMORA-ENAME=Shan, Tianfang"),
        QStringLiteral("NICKNAME=Shan, Tianfang"), QStringLiteral("X-GENDER=Male"),
        QStringLiteral("BDAY=1934-12-01"), QStringLiteral("PHOTO;gif=") + gifSha,
        s(u"ADR;home,postal=||北京市邮政信箱9号|||100022|"),
        s(u"ADR;work,postal=||北京市100866信箱|||100866|") };
    for (const auto& [version, arg, own] : { std::tuple { Version::V40, QStringLiteral("4"), v4 },
             std::tuple { Version::V30, QStringLiteral("3"), v3 } }) {
        const QString out = install.appPath() + QStringLiteral("out.vcf");
        const Cli r = runCli(install.appPath(),
            { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all"),
                QStringLiteral("--version"), arg, QStringLiteral("--out"), out });
        // Both rounds write the same path, so after a failed second export the file of the first
        // would still be there to read.
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QJsonArray cards = readWithVobject(out);
        ASSERT_EQ(cards.size(), 1);
        const QStringList props = propertyLines(cards[0].toArray());
        // Looks for each expected line instead of comparing whole lists, because an export also
        // has properties that are not listed here, such as UID.
        for (const QString& want : common + own)
            EXPECT_TRUE(props.contains(want)) << arg.toStdString() << ": " << want.toStdString();
        // The list above names only the first and the last of the company and home telephones. The
        // counts show that those in between, ten and five in all, were written too.
        EXPECT_EQ(props.filter(QStringLiteral("TEL;work,voice=")).size(), 10);
        EXPECT_EQ(props.filter(QStringLiteral("TEL;home,voice=")).size(), 5);
        const QByteArray bytes = readAll(out);
        // There is no blank line, and equal counts mean that each LF is part of a CRLF.
        EXPECT_FALSE(bytes.contains("\n\n"));
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        Q_UNUSED(version);
    }
}

TEST_F(VcardTest, ExportImportExportGivesIdenticalBytes)
{
    const QString folder = install.makeFolder(s(u"朋友/同学"));
    CardStore store(install.appPath());
    // The file is Me.GIF while the card says me.gif, so the export must find the photo whatever
    // the case of its name.
    QFile photo(store.photosPath() + QStringLiteral("Me.GIF"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(smallGif());
    photo.close();
    QList<CardRecord> cards;
    CardRecord full = test::fullCard();
    full.setText(Field::Photo, QStringLiteral("me.gif"));
    cards << full;
    CardRecord englishOnly;
    englishOnly.setText(Field::EnglishName, QStringLiteral("Mary Jones"));
    // No BDAY can hold this text, and the 1990/1/2 further down is a date in an unusual spelling.
    // Both have to come back exactly as typed.
    englishOnly.setText(Field::Birthday, s(u"八月十五"));
    cards << englishOnly;
    CardRecord webOnly;
    webOnly.setText(Field::Nickname, s(u"小猫"));
    webOnly.setText(Field::NamePinyin, QStringLiteral("xiaomao"));
    webOnly.setText(Field::Birthday, QStringLiteral("1990/1/2"));
    cards << webOnly;
    CardRecord doubleSurname;
    // With a two-character surname, the pinyin must be divided after two syllables and still come
    // back as one text.
    doubleSurname.setText(Field::Name, s(u"令狐冲"));
    doubleSurname.setText(Field::NamePinyin, QStringLiteral("ling hu chong"));
    cards << doubleSurname;
    // An empty card must be exported and imported like the others, or the record numbers below
    // would no longer match the list.
    cards << CardRecord();
    for (const CardRecord& c : cards)
        addCard(folder, c);

    for (const QString& version : { QStringLiteral("4"), QStringLiteral("3") }) {
        // A new target for each version. In a shared one the second round would meet the cards of
        // the first, and probable duplicates are skipped.
        test::TempInstall other;
        other.makeFolder(s(u"朋友/同学"));
        const QString first = install.appPath() + QStringLiteral("first.vcf");
        const QString second = other.appPath() + QStringLiteral("second.vcf");
        ASSERT_EQ(
            runCli(install.appPath(),
                { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--folder"),
                    s(u"朋友/同学"), QStringLiteral("--version"), version, QStringLiteral("--out"), first })
                .code,
            0);
        const Cli imported = runCli(other.appPath(),
            { QStringLiteral("vcard"), QStringLiteral("import"), first, QStringLiteral("--into"),
                s(u"朋友\\同学") });
        ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
        // The word marks a line about a changed value in the import's output, so none of these
        // cards may lose or alter anything on its way in.
        EXPECT_FALSE(imported.out.contains(QStringLiteral("改动"))) << imported.out.toStdString();
        ASSERT_EQ(runCli(other.appPath(),
                      { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all"),
                          QStringLiteral("--version"), version, QStringLiteral("--out"), second })
                      .code,
            0);
        // Equal bytes also cover what comparing fields cannot: the order of the properties, the
        // folding and the UIDs.
        EXPECT_EQ(readAll(first), readAll(second)) << version.toStdString();

        // The cards themselves came back field by field; the photo under a name of its own.
        const QString back = other.cardsPath() + s(u"朋友/同学/");
        CardStore otherStore(other.appPath());
        // The target folder was empty and records count from 1, so card i is read back as record i
        // + 1.
        ASSERT_EQ(CardFolder(back).usedRecords().size(), cards.size());
        for (int i = 0; i < cards.size(); ++i) {
            const CardRecord got = CardFolder(back).read(i + 1);
            // List fields come back in order, without the empty elements between values.
            auto values = [](const CardRecord& c, Field f) {
                QStringList v = c.elements(f);
                v.removeAll(QString());
                return v;
            };
            // The sex is compared through sex() further down, and the photo by its bytes, since
            // import may store it under another name.
            for (int f = 0; f < FieldCount; ++f) {
                if (Field(f) == Field::Photo || Field(f) == Field::Sex)
                    continue;
                EXPECT_EQ(values(got, Field(f)), values(cards[i], Field(f)))
                    << i << ' ' << fieldInfo(Field(f)).name;
            }
            EXPECT_EQ(got.sex(), cards[i].sex()) << i;
            // Only the full card has a photo.
            if (i == 0) {
                EXPECT_TRUE(got.sex());
                EXPECT_EQ(readAll(otherStore.photosPath() + got.text(Field::Photo)), smallGif());
            }
        }
    }
}

TEST_F(VcardTest, FilesOfOtherProgramsImportWithEveryFieldInPlace)
{
    // element is the place in a field that holds several values, counted from 0.
    struct Expect
    {
        Field field;
        int element;
        QString value;
    };
    // card is the position in the file, counted from 0. An empty photoSuffix means that no photo
    // is expected.
    struct Case
    {
        const char* file;
        int card;
        QList<Expect> fields;
        bool man;
        QString photoSuffix;
    };
    // Lines in a note are stored with CRLF, whatever the file had. A value without a field of its
    // own ends up there with a label, as ANNIVERSARY：20150610 in the last case.
    const Case cases[] = {
        { "phone-2.1.vcf", 0,
            { { Field::Name, 0, s(u"王小明") }, { Field::Mobile, 0, QStringLiteral("13912345678") },
                { Field::Phone, 0, QStringLiteral("010-62345678") },
                { Field::CompanyPhone, 0, QStringLiteral("010-88886666") },
                { Field::CompanyFax, 0, QStringLiteral("010-88886667") },
                { Field::Email, 0, QStringLiteral("xiaoming@example.cn") },
                { Field::Company, 0, s(u"华星电子") }, { Field::Department, 0, s(u"研发部") },
                { Field::Position, 0, s(u"工程师") },
                { Field::HomeAddress, 0, s(u"北京市海淀区中关村大街1号") },
                { Field::PostalCode, 0, QStringLiteral("100080") },
                { Field::Note, 0, s(u"第一行备注\r\n第二行备注，很长很长很长的说明文字") },
                { Field::Birthday, 0, QStringLiteral("1985-07-15") } },
            true, QStringLiteral(".jpg") },
        { "phone-2.1.vcf", 1,
            { { Field::Name, 0, s(u"曾志伟") }, { Field::Mobile, 0, QStringLiteral("+86 137 0000 1111") },
                { Field::Email, 0, QStringLiteral("zeng@example.com") } },
            true, QString() },
        { "addressbook-3.0.vcf", 0,
            { { Field::Name, 0, s(u"欧阳娜娜") }, { Field::Nickname, 0, s(u"娜娜") },
                { Field::NamePinyin, 0, QStringLiteral("ou yang na na") },
                { Field::Company, 0, s(u"上海市第一人民医院") }, { Field::Department, 0, s(u"心血管内科") },
                { Field::Position, 0, s(u"主任医师") },
                { Field::CompanyPhone, 0, QStringLiteral("021-63240090") },
                { Field::Mobile, 0, QStringLiteral("13600000000") },
                { Field::CompanyEmail, 0, QStringLiteral("nana@hospital.example.cn") },
                { Field::Email, 0, QStringLiteral("nana@home.example.cn") },
                { Field::CompanyAddress, 0, s(u"中国上海市上海武进路85号") },
                { Field::CompanyPostalCode, 0, QStringLiteral("200080") },
                { Field::CompanyWebsite, 0, QStringLiteral("http://www.hospital.example.cn/") },
                { Field::Note, 0,
                    s(u"她在心血管内科工作已经有十五年了\r\n擅长冠心病、高血压的诊治, 每周二上午门诊; "
                      u"周四下午查房。\r\n网名：小娜\r\n分类：同事, 医生") },
                { Field::Birthday, 0, QStringLiteral("1979-03-08") } },
            false, QStringLiteral(".png") },
        { "contacts-4.0.vcf", 0,
            { { Field::Name, 0, s(u"解晓东") }, { Field::EnglishName, 0, QStringLiteral("Xiaodong Xie") },
                { Field::NamePinyin, 0, QStringLiteral("xie xiao dong") },
                { Field::Birthday, 0, QStringLiteral("1990-01-02") },
                { Field::CompanyPhone, 0, QStringLiteral("+86-755-8888-0000") },
                { Field::Mobile, 0, QStringLiteral("+86-138-0013-8000") },
                { Field::CompanyEmail, 0, QStringLiteral("xie@example.org") },
                { Field::HomeAddress, 0, s(u"广东深圳深南大道6001号") },
                { Field::PostalCode, 0, QStringLiteral("518000") },
                { Field::Company, 0, s(u"深圳市晓东科技有限公司") },
                { Field::ProfessionalTitle, 0, s(u"高级工程师") }, { Field::Position, 0, s(u"技术总监") },
                { Field::IcqNumber, 0, QStringLiteral("12345678") },
                { Field::Note, 0, s(u"ANNIVERSARY：20150610") } },
            true, QStringLiteral(".jpg") },
    };
    for (const Case& c : cases) {
        const ReadResult r = readVcards(test::fixture(QString::fromLatin1(c.file)));
        ASSERT_TRUE(r.isVcard) << c.file;
        // Stops before a missing card is indexed; phone-2.1.vcf is read for cards 0 and 1.
        ASSERT_GT(r.cards.size(), c.card) << c.file;
        const ImportedCard& got = r.cards[c.card];
        for (const Expect& e : c.fields)
            EXPECT_EQ(got.card.text(e.field, e.element), e.value) << c.file << ' ' << fieldInfo(e.field).name;
        EXPECT_EQ(got.card.sex(), c.man) << c.file;
        if (c.photoSuffix.isEmpty()) {
            EXPECT_TRUE(got.photo.isEmpty());
        } else {
            // The type is taken from the picture's bytes, so an empty one would mean that decoding
            // did not yield a picture that is recognised.
            EXPECT_FALSE(photoMimeType(got.photo).isEmpty()) << c.file;
            EXPECT_TRUE(got.card.text(Field::Photo).endsWith(c.photoSuffix))
                << got.card.text(Field::Photo).toStdString();
        }
        // What had no field of its own is listed, never dropped silently.
        for (const FieldChange& ch : got.changes)
            EXPECT_TRUE(got.card.text(Field::Note).contains(ch.original) || ch.field != s(u"备注")) << c.file;
    }
}

TEST_F(VcardTest, AFileThatIsNoVcardImportsNothing)
{
    const QString folder = install.makeFolder(QStringLiteral("a"));
    const QString path = test::sourceDir() + QStringLiteral("/tests/vcard/fixtures/not-a-vcard.txt");
    // The reader's own answer comes first, then the command that has to turn it into an error.
    EXPECT_FALSE(readVcards(readAll(path)).isVcard);
    const Cli r = runCli(install.appPath(),
        { QStringLiteral("vcard"), QStringLiteral("import"), path, QStringLiteral("--into"),
            QStringLiteral("a") });
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("不是 vCard 文件"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // The refusal must come before the folder is touched, so not even an empty card file is left
    // behind.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("card.Spc")));
    // An empty file is no vCard, and neither is a file of the same syntax that begins another kind
    // of object.
    EXPECT_FALSE(readVcards(QByteArray()).isVcard);
    EXPECT_FALSE(readVcards("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n").isVcard);
}

// What one card of the import shows, to hold a read in pieces against a whole one.
QString importedText(const ImportedCard& c)
{
    // Record, photo, file name, categories and changes go into one string, so a single comparison
    // covers the whole card. The record is binary and goes in as a hash, the photo as Base64.
    QString out = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(c.card.bytes().data(), RecordSize), QCryptographicHash::Sha1)
            .toHex());
    out += u'|' + QString::fromLatin1(c.photo.toBase64()) + u'|' + c.photoFile + u'|' + c.categories;
    for (const FieldChange& ch : c.changes)
        out += u'|' + ch.field + u'=' + ch.original + u'>' + ch.stored + u'(' + ch.reason + u')';
    return out;
}

TEST_F(VcardTest, AFileReadInPiecesGivesTheCardsOfAWholeRead)
{
    // Lines that look like a card's start or end without being one, where a
    // cut would go wrong: in a nested agent, a quoted-printable continuation,
    // a folded line, after text that is no vCard.
    const QByteArray tricky
        = QByteArrayLiteral("junk before the first card\r\n"
                            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:甲\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2."
                            "1\r\nFN:代理\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nFN:第二个代理\r\nEND:VCARD\r\nTEL:1\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nEND:VCARD="
                            "\r\nBEGIN:VCARD\r\nFN:乙\r\nEND:VCARD\r\n"
                            "BEG\r\n IN:VCARD\r\nVERSION:3.0\r\nFN:丙\r\nEND:VCARD\r\n"
                            "\r\n\r\nbegin:vcard\nversion:4.0\nfn:丁\nemail:d@example.cn\nend:vcard\n"
                            "item1.BEGIN:VCARD\r\nFN:戊\r\nitem1.END:VCARD\r\n");
    // Real files of three versions come before the made-up lines, so the pieces also hold photos,
    // quoted-printable text and different line ends.
    QByteArray file;
    for (const char* name : { "phone-2.1.vcf", "addressbook-3.0.vcf", "contacts-4.0.vcf" })
        file += test::fixture(QString::fromLatin1(name)) + "\r\n";
    file += tricky;
    QByteArray big;
    // Repeating the text spreads the misleading lines over the whole file, which gives cuts at a
    // half, a third or a quarter a chance to fall near one.
    for (int i = 0; i < 40; ++i)
        big += file;
    // The last card cut off: it is still a card.
    big += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:己\r\nTEL:2";

    // After a byte order mark, bytes that would be another one are text:
    // the file is decoded once.
    const QByteArray twoMarks = QByteArray("\xEF\xBB\xBF\xFF\xFE\r\n") + big;
    // tricky on its own has only a handful of cards, so with seven threads there are more threads
    // than cards.
    for (const QByteArray& bytes : { big, QByteArray("\xEF\xBB\xBF") + big, twoMarks, tricky }) {
        // The read with one thread is the reference. parseVcards gives its card count a second
        // time by another way.
        const ReadResult whole = readVcards(bytes, 1);
        ASSERT_TRUE(whole.isVcard);
        ASSERT_EQ(whole.cards.size(), parseVcards(bytes, nullptr).size());
        for (int threads : { 2, 3, 4, 7 }) {
            SCOPED_TRACE(threads);
            const ReadResult pieces = readVcards(bytes, threads);
            EXPECT_EQ(pieces.isVcard, whole.isVcard);
            ASSERT_EQ(pieces.cards.size(), whole.cards.size());
            for (qsizetype i = 0; i < whole.cards.size(); ++i)
                ASSERT_EQ(importedText(pieces.cards[i]), importedText(whole.cards[i])) << i;
        }
    }
    // The pieces are cut only where a card at the top level begins.
    QList<qsizetype> counts;
    // counts receives, for each piece, how many cards it is said to hold.
    const QList<QByteArrayView> cut = cardPieces(big, 4, &counts);
    EXPECT_EQ(cut.size(), 4);
    qsizetype total = 0;
    for (qsizetype i = 0; i < cut.size(); ++i) {
        // The first piece may start with text before any card. BEGIN:VCARD has 11 characters, so
        // the first 12 bytes take in one byte of the line break, which trimmed removes.
        if (i > 0) {
            EXPECT_EQ(cut[i].first(12).trimmed().compare("BEGIN:VCARD", Qt::CaseInsensitive), 0) << i;
        }
        qsizetype read = 0;
        parseText(cut[i], [&](const RawCard&) { ++read; });
        EXPECT_EQ(read, counts[i]) << i; // as counted, so the pieces are used
        total += counts[i];
    }
    // Together the pieces must hold as many cards as the whole file, so a cut neither loses a card
    // nor makes two of one.
    EXPECT_EQ(total, readVcards(big, 1).cards.size());
}

TEST_F(VcardTest, ValuesThatDoNotFitAreListedAsChanged)
{
    QByteArray v = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + s(u"爱新觉罗溥仪先生").toUtf8()
        + "\r\nNICKNAME:" + s(u"小😀").toUtf8() + "\r\n";
    // There is room for five private telephones, elements 0 to 4, so the sixth has to go into the
    // note.
    for (int i = 1; i <= 6; ++i)
        v += "TEL;TYPE=HOME:010-" + QByteArray::number(i) + "\r\n";
    // This number is folded once before the colon and once with a tab, and reads
    // TEL;TYPE=HOME:010-7 when unfolded. It is the seventh telephone and goes into the note, as
    // does the second TITLE.
    v += "TEL;TYPE=HOME\r\n :010-\r\n\t7\r\nTITLE:a\r\nTITLE:b\r\n";
    // A line break in a one-line field is a change, in plain ASCII as in Chinese.
    v += "ROLE:line one\\nline two\r\nX-VELMORA-NATION:" + s(u"汉\\n族").toUtf8() + "\r\nEND:VCARD\n";
    const ReadResult r = readVcards(v);
    ASSERT_EQ(r.cards.size(), 1);
    const ImportedCard& c = r.cards[0];
    // Five of the eight characters stay. At two bytes each that makes ten, the same length at
    // which a later test finds Jean-Luc Picard cut.
    EXPECT_EQ(c.card.text(Field::Name), s(u"爱新觉罗溥"));
    // The record cannot hold the emoji. It becomes one question mark, not two, although QString
    // stores it as a surrogate pair.
    EXPECT_EQ(c.card.text(Field::Nickname), s(u"小?"));
    EXPECT_EQ(c.card.text(Field::Phone, 4), QStringLiteral("010-5"));
    EXPECT_TRUE(c.card.text(Field::Note).contains(s(u"私人电话：010-6")));
    EXPECT_TRUE(c.card.text(Field::Note).contains(s(u"私人电话：010-7")));
    EXPECT_TRUE(c.card.text(Field::Note).contains(s(u"现任职务：b")));
    QStringList listed;
    // Each change is turned into field:original>stored, the form in which the expected changes are
    // written below.
    for (const FieldChange& ch : c.changes)
        listed << ch.field + u':' + ch.original + u'>' + ch.stored;
    EXPECT_TRUE(listed.contains(s(u"中文名字:爱新觉罗溥仪先生>爱新觉罗溥")))
        << listed.join(u'\n').toStdString();
    EXPECT_TRUE(listed.contains(s(u"网名:小😀>小?"))) << listed.join(u'\n').toStdString();
    // The line break becomes one space, so the words do not run together.
    EXPECT_EQ(c.card.text(Field::ProfessionalTitle), QStringLiteral("line one line two"));
    EXPECT_TRUE(listed.contains(s(u"职称:line one\nline two>line one line two")))
        << listed.join(u'\n').toStdString();
    EXPECT_TRUE(listed.contains(s(u"民族:汉\n族>汉 族"))) << listed.join(u'\n').toStdString();
    // The three are 010-6, 010-7 and the second TITLE: each value moved into the note is listed
    // separately.
    EXPECT_EQ(listed.filter(s(u"备注:")).size(), 3);
}

TEST_F(VcardTest, ProbableDuplicatesShareTheNameAndAContact)
{
    const QString folder = install.makeFolder(QStringLiteral("a"));
    CardRecord known;
    known.setText(Field::Name, s(u"张三"));
    // Stored with punctuation among the company telephones, while the file has 010 61234567
    // without a type. Only the digits count, not the spelling or the kind of number. The address
    // below differs in the same way by its capitals.
    known.setText(Field::CompanyPhone, QStringLiteral("(010) 6123-4567"), 3);
    known.setText(Field::Email, QStringLiteral("Zhang@Example.cn"), 1);
    addCard(folder, known);
    const QByteArray file = s(u"BEGIN:VCARD\nVERSION:3.0\nFN:张三\nTEL:010 61234567\nEND:VCARD\n"
                              u"BEGIN:VCARD\nVERSION:3.0\nFN:张三\nEMAIL:zhang@example.cn\nEND:VCARD\n"
                              u"BEGIN:VCARD\nVERSION:3.0\nFN:张三\nTEL:010 7777\nEND:VCARD\n"
                              u"BEGIN:VCARD\nVERSION:3.0\nFN:李四\nTEL:010 61234567\nEND:VCARD\n")
                                .toUtf8();
    const ReadResult r = readVcards(file);
    // The name and a contact must both agree. The third card has the name but another number, the
    // fourth the number but another name, so neither counts.
    EXPECT_EQ(probableDuplicates(folder, r.cards), (QList<bool> { true, true, false, false }));

    QFile f(install.appPath() + QStringLiteral("d.vcf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    const Cli dry = runCli(install.appPath(),
        { QStringLiteral("vcard"), QStringLiteral("import"), f.fileName(), QStringLiteral("--into"),
            QStringLiteral("a"), QStringLiteral("--dry-run") });
    // None of them has a sex: each is stored as a man, and says so.
    const QString noSex = s(u"\t改动\t性别：“” → “男”（vCard 中没有性别，按新名片记为男）\n");
    // A dry run has no record numbers to show, so each line starts with a hyphen. The changes are
    // reported for skipped cards as well.
    EXPECT_EQ(dry.out,
        s(u"-\t张三\t跳过，可能重复\n") + noSex + s(u"-\t张三\t跳过，可能重复\n") + noSex
            + s(u"-\t张三\t将导入\n") + noSex + s(u"-\t李四\t将导入\n") + noSex);
    // Still only the card that was there before, so the dry run stored nothing.
    EXPECT_EQ(CardFolder(folder).usedRecords().size(), 1);
    const Cli real = runCli(install.appPath(),
        { QStringLiteral("vcard"), QStringLiteral("import"), f.fileName(), QStringLiteral("--into"),
            QStringLiteral("a") });
    // The skipped cards take no number, so the two that are stored follow the known card as 2 and
    // 3.
    EXPECT_EQ(real.out,
        s(u"-\t张三\t跳过，可能重复\n") + noSex + s(u"-\t张三\t跳过，可能重复\n") + noSex
            + s(u"2\t张三\t已导入\n") + noSex + s(u"3\t李四\t已导入\n") + noSex);
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2, 3 }));
}

TEST_F(VcardTest, ExportOfOneRecordAndItsErrors)
{
    const QString folder = install.makeFolder(QStringLiteral("a"));
    addCard(folder, test::fullCard());
    // Without --out the card goes to standard output, where its first and last lines can be
    // checked.
    const Cli one = runCli(install.appPath(),
        { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--record"), QStringLiteral("a"),
            QStringLiteral("1"), QStringLiteral("--version"), QStringLiteral("3") });
    ASSERT_EQ(one.code, 0) << one.err.toStdString();
    EXPECT_TRUE(one.out.startsWith(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n")));
    EXPECT_TRUE(one.out.endsWith(QStringLiteral("END:VCARD\r\n")));
    EXPECT_EQ(one.out.count(QStringLiteral("BEGIN:VCARD")), 1);
    // In order: no choice of cards, two choices at once, a record not in use, a version that can
    // be read but not written, and an import without a target folder.
    const QStringList bad[] = {
        { QStringLiteral("export") },
        { QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--folder"),
            QStringLiteral("a") },
        { QStringLiteral("export"), QStringLiteral("--record"), QStringLiteral("a"), QStringLiteral("2") },
        { QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--version"),
            QStringLiteral("2.1") },
        { QStringLiteral("import"), QStringLiteral("x.vcf") },
    };
    for (const QStringList& args : bad) {
        const Cli r = runCli(install.appPath(), QStringList { QStringLiteral("vcard") } + args);
        EXPECT_NE(r.code, 0) << args.join(u' ').toStdString();
        // A failed export must print no part of a card, since its output may be sent straight into
        // a file.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(VcardTest, ManyCardsAreStoredUnderTheLowestFreeNumbersOrNotAtAll)
{
    const QString folder = install.makeFolder(QStringLiteral("a"));
    CardFolder cards(folder);
    for (int i = 0; i < 4; ++i)
        cards.add(CardRecord());
    cards.free(2);
    cards.free(4);
    QList<CardRecord> fresh(3);
    for (int i = 0; i < 3; ++i)
        fresh[i].setText(Field::Name, QStringLiteral("n%1").arg(i));
    // Records 1 and 3 are in use after the two were freed, so three new cards fill the gaps 2 and
    // 4 and then take 5 at the end.
    EXPECT_EQ(cards.addAll({ &fresh[0], &fresh[1], &fresh[2] }), (QList<int> { 2, 4, 5 }));
    // The order of the list is kept: the second new card, n1, has the second free number.
    EXPECT_EQ(cards.read(4).text(Field::Name), QStringLiteral("n1"));
    EXPECT_EQ(cards.usedRecords(), (QList<int> { 1, 2, 3, 4, 5 }));

    // A slot that cannot be written leaves none of the new cards in use.
    failWriteStep(WriteStep::Slot, EIO);
    // No slot is free any more, so these two would have become 6 and 7.
    EXPECT_THROW(cards.addAll({ &fresh[0], &fresh[1] }), FileError);
    // Set by a free function, the failure is not tied to this folder. It has to be switched off,
    // or later writes would fail as well.
    failWriteStep(WriteStep::Slot, 0);
    EXPECT_EQ(cards.usedRecords(), (QList<int> { 1, 2, 3, 4, 5 }));
}

TEST_F(VcardTest, EveryCardIsExportedWithItsOwnUidThatStays)
{
    const QString friends = install.makeFolder(s(u"朋友"));
    install.makeFolder(s(u"同事"));
    CardRecord one, two;
    one.setText(Field::Name, s(u"欧阳娜娜"));
    two.setText(Field::Name, s(u"宋雨薇"));
    addCard(friends, one);
    addCard(friends, two);
    // Goes through vobject instead of searching the bytes, so a folded UID would still be compared
    // whole. mid(4) drops the leading UID=.
    auto uidsOf = [](const QString& path) {
        QStringList uids;
        for (const QJsonValue& card : readWithVobject(path))
            for (const QString& p : propertyLines(card.toArray()))
                if (p.startsWith(QStringLiteral("UID=")))
                    uids << p.mid(4);
        return uids;
    };
    // The check is an EXPECT, because an ASSERT cannot be used in a lambda that returns a value.
    auto exportAll = [&](const QString& version) {
        const QString out = install.appPath() + QStringLiteral("out.vcf");
        const Cli r = runCli(install.appPath(),
            { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all"),
                QStringLiteral("--version"), version, QStringLiteral("--out"), out });
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return uidsOf(out);
    };
    const QStringList first = exportAll(QStringLiteral("4"));
    ASSERT_EQ(first.size(), 2);
    EXPECT_NE(first[0], first[1]);
    // The UID may depend neither on the version nor on the moment of export, so a second export
    // has to repeat the first.
    EXPECT_EQ(exportAll(QStringLiteral("3")), first);

    // show --json tells the same UID; it stays when the card is moved.
    const Cli shown = runCli(install.appPath(), { QStringLiteral("show"), s(u"朋友"), QStringLiteral("2") });
    ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
    // The cards were added in order to an empty folder, so record 2 is the second UID of the
    // export.
    EXPECT_EQ(QJsonDocument::fromJson(shown.out.toUtf8()).object().value(QStringLiteral("uid")).toString(),
        first[1]);
    ASSERT_EQ(
        runCli(install.appPath(), { QStringLiteral("move"), s(u"朋友"), QStringLiteral("1"), s(u"同事") })
            .code,
        0);
    // Sorted before comparing, because the moved card now comes from another folder and its place
    // in the file may have changed.
    QStringList moved = exportAll(QStringLiteral("4")), before = first;
    moved.sort();
    before.sort();
    EXPECT_EQ(moved, before);

    // An imported card keeps its UID.
    const QString in = install.appPath() + QStringLiteral("in.vcf");
    writeFileBytes(in,
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jean-Luc Picard\r\nN:Picard;Jean-Luc;;;\r\n"
        "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\nEND:VCARD\r\n");
    // A second install without cards, so its export holds the imported card alone.
    test::TempInstall other;
    other.makeFolder(s(u"导入"));
    ASSERT_EQ(
        runCli(other.appPath(),
            { QStringLiteral("vcard"), QStringLiteral("import"), in, QStringLiteral("--into"), s(u"导入") })
            .code,
        0);
    const QString out = other.appPath() + QStringLiteral("out.vcf");
    ASSERT_EQ(runCli(other.appPath(),
                  { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all"),
                      QStringLiteral("--out"), out })
                  .code,
        0);
    EXPECT_EQ(uidsOf(out), QStringList { QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1") });
}

TEST_F(VcardTest, TwoCharacterSurnamesAreTheFamilyNameOfN)
{
    // Each row has the N line and one of the two phonetic lines. Name and pinyin must be divided
    // at the same place: 欧阳修 is ou yang xiu, of which two syllables belong to the surname.
    const std::tuple<const char16_t*, const char16_t*, const char*> cases[] = {
        { u"欧阳修", u"N:欧阳;修;;;", "X-PHONETIC-LAST-NAME:ou yang" },
        { u"司马光", u"N:司马;光;;;", "X-PHONETIC-LAST-NAME:si ma" },
        { u"诸葛亮", u"N:诸葛;亮;;;", "X-PHONETIC-FIRST-NAME:liang" },
        { u"上官婉儿", u"N:上官;婉儿;;;", "X-PHONETIC-LAST-NAME:shang guan" },
        { u"东方不败", u"N:东方;不败;;;", "X-PHONETIC-FIRST-NAME:bu bai" },
        { u"尉迟恭", u"N:尉迟;恭;;;", "X-PHONETIC-LAST-NAME:yu chi" },
        { u"宇文化及", u"N:宇文;化及;;;", "X-PHONETIC-LAST-NAME:yu wen" },
        { u"朴树", u"N:朴;树;;;", "X-PHONETIC-LAST-NAME:piao" },
    };
    for (const auto& [name, n, phonetic] : cases) {
        CardRecord card;
        card.setText(Field::Name, s(name));
        // The pinyin is filled in as pinyinOfName reads the name, which also brings in the surname
        // reading, piao for 朴树.
        card.setText(Field::NamePinyin, pinyinOfName(s(name)));
        const QByteArray v = writeVcard(card, Version::V30);
        EXPECT_TRUE(v.contains(s(n).toUtf8() + "\r\n")) << v.toStdString();
        // With the line break included, a last name of ou yang xiu would not pass for ou yang.
        EXPECT_TRUE(v.contains(QByteArray(phonetic) + "\r\n")) << v.toStdString();
    }

    // N's parts as a card came with them, where the name alone splits otherwise.
    const QString in = install.appPath() + QStringLiteral("in.vcf");
    // 东方 is also a two-character surname, so by the name alone 东方红 would split after it. The file
    // says 东 and 方红, and this split has to survive storing and exporting.
    writeFileBytes(in,
        s(u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:欧阳娜娜\r\nN:欧阳;娜娜;;;\r\nEND:VCARD\r\n"
          u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:东方红\r\nN:东;方红;;;\r\nEND:VCARD\r\n")
            .toUtf8());
    install.makeFolder(s(u"导入"));
    ASSERT_EQ(
        runCli(install.appPath(),
            { QStringLiteral("vcard"), QStringLiteral("import"), in, QStringLiteral("--into"), s(u"导入") })
            .code,
        0);
    const QString out = install.appPath() + QStringLiteral("out.vcf");
    ASSERT_EQ(runCli(install.appPath(),
                  { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all"),
                      QStringLiteral("--version"), QStringLiteral("3"), QStringLiteral("--out"), out })
                  .code,
        0);
    const QString back = QString::fromUtf8(readAll(out));
    EXPECT_TRUE(back.contains(s(u"N:欧阳;娜娜;;;"))) << back.toStdString();
    EXPECT_TRUE(back.contains(s(u"N:东;方红;;;"))) << back.toStdString();
}

TEST_F(VcardTest, BirthdaysWithoutAYearAreStoredAndWrittenAsOthersReadThem)
{
    struct Case
    {
        const char* bday;
        const char16_t* stored;
        bool listed; // among the changes
    };
    // The X-APPLE-OMIT-YEAR parameter names the year that stands for none. With 1604, the date
    // 1604-01-18 loses its year, while 1990-01-18 is a real date and stays whole. Only the row
    // whose year was dropped is reported as a change.
    const Case cases[] = {
        { "BDAY:--0415", u"--04-15", false },
        { "BDAY:--04-15", u"--04-15", false },
        { "BDAY;VALUE=date:--0415", u"--04-15", false },
        { "BDAY;X-APPLE-OMIT-YEAR=1604:1604-01-18", u"--01-18", true },
        { "BDAY;X-APPLE-OMIT-YEAR=1604:1990-01-18", u"1990-01-18", false },
    };
    for (const Case& c : cases) {
        const QByteArray file
            = QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n") + c.bday + "\r\nEND:VCARD\r\n";
        const ReadResult r = readVcards(file);
        ASSERT_EQ(r.cards.size(), 1) << c.bday;
        EXPECT_EQ(r.cards[0].card.text(Field::Birthday), s(c.stored)) << c.bday;
        bool listed = false;
        // Looks at the birthday alone, so other changes reported for the same card do not matter.
        for (const FieldChange& ch : r.cards[0].changes)
            listed = listed || (ch.field == s(u"生日") && ch.stored == s(c.stored));
        EXPECT_EQ(listed, c.listed) << c.bday;
    }

    // Written in the form each version reads, and nothing beside it.
    CardRecord card;
    card.setText(Field::Name, s(u"无年"));
    card.setText(Field::Birthday, QStringLiteral("--04-15"));
    const QByteArray v4 = writeVcard(card, Version::V40), v3 = writeVcard(card, Version::V30);
    EXPECT_TRUE(v4.contains("\r\nBDAY:--0415\r\n")) << v4.toStdString();
    // A date in version 3.0 needs a year, so 1604 stands in and the parameter says so. As 1604 was
    // a leap year, 29 February fits too.
    EXPECT_TRUE(v3.contains("\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-04-15\r\n")) << v3.toStdString();
    // BDAY holds the value completely in both versions, so no second property may repeat it.
    EXPECT_FALSE(v4.contains("X-VELMORA-BIRTHDAY"));
    EXPECT_FALSE(v3.contains("X-VELMORA-BIRTHDAY"));
    for (const QByteArray& v : { v4, v3 }) {
        const ReadResult back = readVcards(v);
        ASSERT_EQ(back.cards.size(), 1);
        EXPECT_EQ(back.cards[0].card.text(Field::Birthday), QStringLiteral("--04-15"));
    }
    const QString path = install.appPath() + QStringLiteral("v4.vcf");
    writeFileBytes(path, v4);
    EXPECT_TRUE(propertyLines(readWithVobject(path)[0].toArray()).contains(QStringLiteral("BDAY=--0415")));
}

TEST_F(VcardTest, PropertiesOfOtherProgramsGoIntoTheNoteWithTheirLabels)
{
    // The group name, item1 or item2, ties a label to the property it describes. The label's
    // wrapping of _$!< and >!$_ must not reach the note.
    const QByteArray file = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n"
                            "item1.X-ABDATE;type=pref:2010-05-01\r\nitem1.X-ABLabel:_$!<Anniversary>!$_\r\n"
                            "item2.X-ABRELATEDNAMES:Jane\r\nitem2.X-ABLabel:_$!<Spouse>!$_\r\n"
                            "X-SOCIALPROFILE;type=twitter:http://twitter.com/a\r\n"
                            "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Ace;1;;;;;;;;;;;;;\r\n"
                            "X-MS-IMADDRESS:a@im.example.com\r\n"
                            "CATEGORIES:Friends,Golf\r\nEND:VCARD\r\n";
    const ReadResult r = readVcards(file);
    ASSERT_EQ(r.cards.size(), 1);
    const ImportedCard& c = r.cards[0];
    // The Android line names its kind, nickname, before the value, so Ace goes into a real field
    // and not into the note.
    EXPECT_EQ(c.card.text(Field::Nickname), QStringLiteral("Ace"));
    const QStringList notes = c.card.text(Field::Note).split(QStringLiteral("\r\n"));
    // One line for each value, in the order of the file, with the label or type in brackets where
    // there is one.
    const QStringList expected { s(u"日期（Anniversary）：2010-05-01"), s(u"相关的人（Spouse）：Jane"),
        s(u"社交账号（twitter）：http://twitter.com/a"), s(u"即时通讯：a@im.example.com"),
        s(u"分类：Friends, Golf") };
    EXPECT_EQ(notes, expected);
    QStringList listed;
    for (const FieldChange& ch : c.changes)
        listed << ch.original;
    // What went into the note must be reported as well, with the same text as the line in the
    // note.
    for (const QString& line : expected)
        EXPECT_TRUE(listed.contains(line)) << line.toStdString();
}

TEST_F(VcardTest, GroupsTwinsAndACardCutOffAreReported)
{
    const QString in = install.appPath() + QStringLiteral("in.vcf");
    // Two groups, each marked by another property, two cards of one person whose number is spaced
    // differently, and a card that ends inside a telephone number. The people have an X-GENDER, so
    // no line about a missing sex is added to the output.
    writeFileBytes(in,
        s(u"BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:家人\r\nMEMBER:urn:uuid:1\r\nEND:VCARD\r\n"
          u"BEGIN:VCARD\r\nVERSION:3.0\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nFN:同事\r\nEND:VCARD\r\n"
          u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:王五\r\nX-GENDER:Male\r\nTEL:139 0000 1111\r\nEND:VCARD\r\n"
          u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:王五\r\nX-GENDER:Male\r\nTEL:13900001111\r\nEND:VCARD\r\n"
          u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:赵六\r\nX-GENDER:Male\r\nTEL:1370000")
            .toUtf8());
    const QString folder = install.makeFolder(s(u"导入"));
    const Cli r = runCli(install.appPath(),
        { QStringLiteral("vcard"), QStringLiteral("import"), in, QStringLiteral("--into"), s(u"导入") });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Five cards give six lines, because the one cut off has a second line that says so.
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    EXPECT_EQ(lines[0], s(u"-\t家人\t跳过：这是一个联系人分组（KIND:group），不是名片，没有导入"));
    EXPECT_TRUE(lines[1].startsWith(s(u"-\t同事\t跳过："))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], s(u"1\t王五\t已导入"));
    // The folder was empty before, so the twin is found among the cards of the same file.
    EXPECT_EQ(lines[3], s(u"-\t王五\t跳过，可能重复"));
    EXPECT_EQ(lines[4], s(u"2\t赵六\t已导入"));
    EXPECT_TRUE(lines[5].contains(s(u"名片可能不完整"))) << lines[5].toStdString();
    // The groups and the twin took no record numbers.
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2 }));
}

TEST_F(VcardTest, ANameInLatinLettersIsKeptWholeAsTheEnglishName)
{
    // Jean-Luc Picard has 15 characters and the name field keeps ten, Jean-Luc P, which is
    // reported. With N alone the name is put together with the given name first. An FN marked as
    // English goes before the plain one as the English name, and a Chinese name yields none.
    const std::tuple<const char*, const char16_t*, const char16_t*, bool> cases[] = {
        { "FN:Jean-Luc Picard\r\nN:Picard;Jean-Luc;;;", u"Jean-Luc P", u"Jean-Luc Picard", true },
        { "N:Smith;John;;;", u"John Smith", u"John Smith", false },
        { "FN:Ann Lee\r\nFN;LANGUAGE=en:Ann Lee-Smith", u"Ann Lee", u"Ann Lee-Smith", false },
        { "FN:王小明", u"王小明", u"", false },
    };
    for (const auto& [lines, name, ename, cut] : cases) {
        const ReadResult r
            = readVcards(QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n") + lines + "\r\nEND:VCARD\r\n");
        ASSERT_EQ(r.cards.size(), 1) << lines;
        EXPECT_EQ(r.cards[0].card.text(Field::Name), s(name)) << lines;
        EXPECT_EQ(r.cards[0].card.text(Field::EnglishName), s(ename)) << lines;
        bool reported = false;
        // Only a change of the Chinese name field to the stored text counts, whatever else is
        // listed.
        for (const FieldChange& ch : r.cards[0].changes)
            reported = reported || (ch.field == s(u"中文名字") && ch.stored == s(name));
        EXPECT_EQ(reported, cut) << lines;
    }
}

TEST_F(VcardTest, AnEnglishNameBesideAChineseOneIsANicknameInVersion3)
{
    struct Case
    {
        const char* what;
        const char16_t* name;
        const char16_t* ename;
        const char16_t* nickname;
        Version version;
        QList<QByteArray> nicknameLines; // as written, in order
    };
    // The comma in Jones, Mary is escaped, since a bare one would separate two nicknames. When
    // both names are Mary the line is written twice, one for each field. Version 4.0 needs no
    // extra NICKNAME, nor does a card whose FN already is the English name.
    const Case cases[] = {
        { "no nickname", u"张三", u"Mary Jones", u"", Version::V30, { "NICKNAME:Mary Jones" } },
        { "after the nickname", u"张三", u"Jones, Mary", u"小张", Version::V30,
            { "NICKNAME:小张", "NICKNAME:Jones\\, Mary" } },
        { "the nickname is the English name", u"张三", u"Mary", u"Mary", Version::V30,
            { "NICKNAME:Mary", "NICKNAME:Mary" } },
        { "FN holds the English name", u"", u"Mary Jones", u"", Version::V30, {} },
        { "4.0 has a second FN", u"张三", u"Mary Jones", u"小张", Version::V40, { "NICKNAME:小张" } },
    };
    for (const Case& c : cases) {
        CardRecord card;
        card.setText(Field::Name, s(c.name));
        card.setText(Field::EnglishName, s(c.ename));
        card.setText(Field::Nickname, s(c.nickname));
        const QByteArray v = writeVcard(card, c.version);
        // Splitting at LF leaves a CR at the end of each line, which is cut off below. The order
        // of the lines is kept, because the card's own nickname has to come first.
        QList<QByteArray> lines = v.split('\n');
        lines.removeIf([](const QByteArray& l) { return !l.startsWith("NICKNAME"); });
        for (QByteArray& l : lines)
            l.chop(1); // the CR
        EXPECT_EQ(lines, c.nicknameLines) << c.what << '\n' << v.toStdString();
        // Read back, each name is in its own field again, and nothing went into the note.
        const ReadResult back = readVcards(v);
        ASSERT_EQ(back.cards.size(), 1) << c.what;
        for (Field f : { Field::Name, Field::EnglishName, Field::Nickname, Field::Note })
            EXPECT_EQ(back.cards[0].card.text(f), card.text(f)) << c.what << ' ' << fieldInfo(f).name;
        // No change may be listed either, so the extra NICKNAME is recognised as the English name
        // and not treated as a nickname too many.
        EXPECT_TRUE(back.cards[0].changes.isEmpty()) << c.what << ' ' << back.cards[0].changes.size();
    }
}

TEST_F(VcardTest, EachNameComesBackInItsOwnFieldWhateverFnWasWrittenFrom)
{
    struct Case
    {
        const char* what;
        const char16_t* name;
        const char16_t* ename;
        Field other; // a field filled beside the names
        // Empty in the rows that are only about names, where Note is named just to fill the place.
        const char16_t* otherText;
    };
    // In the last four rows FN is filled from a company, a number, an address or a nickname. Read
    // back, that text must not turn into a name of the card.
    const Case cases[] = {
        { "Chinese name only", u"张三", u"", Field::Note, u"" },
        { "a Latin name only", u"Mary", u"", Field::Note, u"" },
        { "English name only", u"", u"Mary", Field::Note, u"" },
        { "English name of two words only", u"", u"Mary Jones", Field::Note, u"" },
        { "both the same Latin name", u"Mary", u"Mary", Field::Note, u"" },
        { "both the same, two words", u"Mary Jones", u"Mary Jones", Field::Note, u"" },
        { "both different", u"张三", u"Mary Jones", Field::Note, u"" },
        { "FN falls back to the company", u"", u"", Field::Company, u"Acme Ltd" },
        { "FN falls back to the telephone", u"", u"", Field::Mobile, u"13900001111" },
        { "FN falls back to the e-mail address", u"", u"", Field::Email, u"mary@example.com" },
        { "FN falls back to the nickname", u"", u"", Field::Nickname, u"Mimi" },
    };
    for (const Version version : { Version::V30, Version::V40 }) {
        for (const Case& c : cases) {
            CardRecord card;
            card.setText(Field::Name, s(c.name));
            card.setText(Field::EnglishName, s(c.ename));
            card.setText(c.other, s(c.otherText));
            const QByteArray v = writeVcard(card, version);
            const ReadResult back = readVcards(v);
            ASSERT_EQ(back.cards.size(), 1) << c.what;
            // Note is among the fields, so a value pushed there for want of a better place is
            // noticed.
            for (Field f : { Field::Name, Field::EnglishName, Field::Nickname, Field::Company, Field::Mobile,
                     Field::Email, Field::Note })
                EXPECT_EQ(back.cards[0].card.text(f), card.text(f))
                    << c.what << ' ' << fieldInfo(f).name << '\n'
                    << v.toStdString();
            // Writing the card again must give the same text, which shows that reading kept what
            // FN was taken from.
            EXPECT_EQ(writeVcard(back.cards[0].card, version).toStdString(), v.toStdString()) << c.what;
        }
    }
    // Another program's only FN is the name, and a Latin one the English name too.
    const ReadResult other = readVcards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mary\r\nEND:VCARD\r\n");
    ASSERT_EQ(other.cards.size(), 1);
    EXPECT_EQ(other.cards[0].card.text(Field::Name), QStringLiteral("Mary"));
    EXPECT_EQ(other.cards[0].card.text(Field::EnglishName), QStringLiteral("Mary"));
}

TEST_F(VcardTest, SmallerMappingsTakeTheValuesAsWritten)
{
    struct Case
    {
        const char* what;
        const char* lines;
        Field field;
        const char16_t* value;
    };
    // A preferred number wins over an earlier one: 13900000002 becomes the mobile, and 13900000001
    // moves to the private telephones and is not lost. The extension after ext= is joined with 转.
    // The empty value in the row with two work addresses means that the second one must not be
    // stored as the company's mailing address.
    const Case cases[] = {
        { "the preferred mobile is the mobile",
            "TEL;TYPE=cell:13900000001\r\nTEL;TYPE=cell;PREF=1:13900000002", Field::Mobile, u"13900000002" },
        { "3.0's pref", "TEL;TYPE=cell:13900000001\r\nTEL;TYPE=cell,pref:13900000002", Field::Mobile,
            u"13900000002" },
        { "the other mobile", "TEL;TYPE=cell:13900000001\r\nTEL;TYPE=cell;PREF=1:13900000002", Field::Phone,
            u"13900000001" },
        { "an extension", "TEL;VALUE=uri;TYPE=work:tel:+86-10-65001234;ext=102", Field::CompanyPhone,
            u"+86-10-65001234转102" },
        { "an escaped comma", "ADR;TYPE=home:;;Room 5\\, Block 2;Hangzhou;;;", Field::HomeAddress,
            u"Room 5, Block 2, Hangzhou" },
        { "a second work address", "ADR;TYPE=work:;;北京路1号;;;;\r\nADR;TYPE=work:;;上海路2号;;;;",
            Field::CompanyMailingAddress, u"" },
        { "a second NICKNAME", "NICKNAME:老单\r\nNICKNAME:小单,单老师", Field::Note,
            u"网名：小单\r\n网名：单老师" },
    };
    for (const Case& c : cases) {
        // All rows are read as version 4.0, so the older way of writing pref as a type has to work
        // there too.
        const ReadResult r = readVcards(
            QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\n") + c.lines + "\r\nEND:VCARD\r\n");
        ASSERT_EQ(r.cards.size(), 1) << c.what;
        EXPECT_EQ(r.cards[0].card.text(c.field), s(c.value)) << c.what;
    }
    // The second work address is in the note and listed.
    const ReadResult two
        = readVcards(QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nADR;TYPE=work:;;北京路1号;;;;\r\n")
            + s(u"ADR;TYPE=work:;;上海路2号;;;;\r\nEND:VCARD\r\n").toUtf8());
    EXPECT_EQ(two.cards[0].card.text(Field::Note), s(u"单位地址：上海路2号"));

    // A cut address is reported with what the file held.
    const ReadResult cut = readVcards(QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nADR:;;")
        + QByteArray(60, 'x') + "\\, " + QByteArray(60, 'y') + ";;;;\r\nEND:VCARD\r\n");
    // Without the escape the address is 60 + 2 + 60 = 122 characters, too long for its field. The
    // change must show the whole text, with the comma as a plain one.
    bool reported = false;
    for (const FieldChange& ch : cut.cards[0].changes)
        if (ch.field == s(u"住宅地址")) {
            reported = true;
            EXPECT_EQ(ch.original, QString(60, u'x') + QStringLiteral(", ") + QString(60, u'y'))
                << ch.original.toStdString();
        }
    EXPECT_TRUE(reported);

    // A card without a sex says how it is stored, and goes out without one.
    const QString in = install.appPath() + QStringLiteral("in.vcf");
    writeFileBytes(in, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n");
    install.makeFolder(QStringLiteral("a"));
    const Cli imported = runCli(install.appPath(),
        { QStringLiteral("vcard"), QStringLiteral("import"), in, QStringLiteral("--into"),
            QStringLiteral("a") });
    EXPECT_TRUE(imported.out.contains(s(u"性别"))) << imported.out.toStdString();
    for (const QString& version : { QStringLiteral("3"), QStringLiteral("4") }) {
        const QString out = install.appPath() + QStringLiteral("out.vcf");
        ASSERT_EQ(runCli(install.appPath(),
                      { QStringLiteral("vcard"), QStringLiteral("export"), QStringLiteral("--all"),
                          QStringLiteral("--version"), version, QStringLiteral("--out"), out })
                      .code,
            0);
        // Sought without a prefix, so it catches both GENDER and the X-GENDER of version 3.0.
        // Although the card is stored as a man, that assumption must not be exported as a fact.
        EXPECT_FALSE(readAll(out).contains("GENDER")) << readAll(out).toStdString();
    }
}

TEST_F(VcardTest, ExportsSpeakTheVersionTheyAreWrittenIn)
{
    CardRecord card;
    card.setText(Field::Name, s(u"单田芳"));
    card.setText(Field::MailingAddress, s(u"北京市邮政信箱9号"));
    // Comma and semicolon separate values in vCard, so they are written as %2C and %3B, and
    // reading turns them back.
    card.setText(Field::HomePage, QStringLiteral("http://a.example.cn/x,y;z"));
    card.setText(Field::IcqNumber, QStringLiteral("1234567"));
    card.setText(Field::OicqNumber, QStringLiteral("88889999"));
    const QByteArray v4 = writeVcard(card, Version::V40), v3 = writeVcard(card, Version::V30);
    // The type postal was dropped from version 4.0, so the mailing address must be recognised
    // there without it.
    EXPECT_FALSE(v4.contains("postal")) << v4.toStdString();
    EXPECT_TRUE(v3.contains("ADR;TYPE=home,postal:")) << v3.toStdString();
    for (const QByteArray& v : { v4, v3 }) {
        EXPECT_TRUE(v.contains("URL;TYPE=home:http://a.example.cn/x%2Cy%3Bz\r\n")) << v.toStdString();
        EXPECT_TRUE(v.contains("IMPP:icq:1234567\r\n")) << v.toStdString();
        EXPECT_TRUE(v.contains("IMPP:qq:88889999\r\n")) << v.toStdString();
        // Read back, every field as it was: the mailing address, the URL, one ICQ and one QQ.
        const ReadResult back = readVcards(v);
        ASSERT_EQ(back.cards.size(), 1);
        // ICQ and QQ numbers go out twice, as IMPP and as a property of the program's own. The
        // note is compared too, since the second copy must not end up there.
        for (Field f :
            { Field::MailingAddress, Field::HomePage, Field::IcqNumber, Field::OicqNumber, Field::Note })
            EXPECT_EQ(back.cards[0].card.text(f), card.text(f)) << fieldInfo(f).name;
        // Filled only if the mailing address were taken for the home address.
        EXPECT_TRUE(back.cards[0].card.text(Field::HomeAddress).isEmpty());
    }

    // A card with only an English name has it in N too, in both versions.
    CardRecord english;
    english.setText(Field::EnglishName, QStringLiteral("Mary Jones"));
    for (Version version : { Version::V40, Version::V30 }) {
        const QByteArray v = writeVcard(english, version);
        // The last word is taken as the family name, so Mary Jones is written as Jones;Mary.
        EXPECT_TRUE(v.contains("\r\nN:Jones;Mary;;;\r\n")) << v.toStdString();
        const ReadResult back = readVcards(v);
        ASSERT_EQ(back.cards.size(), 1);
        // N was filled from the English name alone, so reading it back must not create a Chinese
        // name.
        EXPECT_TRUE(back.cards[0].card.text(Field::Name).isEmpty());
        EXPECT_EQ(back.cards[0].card.text(Field::EnglishName), QStringLiteral("Mary Jones"));
    }

    // FN is never empty: the company, a telephone, an e-mail address stand in.
    const std::pair<Field, const char*> stand[] = { { Field::Company, "FN:Acme\r\n" },
        { Field::Mobile, "FN:13900001111\r\n" }, { Field::Email, "FN:a@b.cn\r\n" } };
    for (const auto& [field, fn] : stand) {
        CardRecord only;
        // The value is cut out of the expected line, mid(3) dropping FN: and trimmed the line
        // break, so the input and the expected text always agree.
        only.setText(field, QString::fromLatin1(fn).mid(3).trimmed());
        EXPECT_TRUE(writeVcard(only, Version::V40).contains(fn)) << fn;
    }
}
