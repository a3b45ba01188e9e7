// The shipped postal and area code directory, read back the way the directory
// dialog reads it, and the rules that name its places.

#include "platform/cp936.h"
#include "tests/support/testenv.h"
#include "tools/zipcodgen/placetable.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using velmora::zipcod::Place;
using velmora::zipcod::placesFromTable;
using velmora::zipcod::zipCodFile;

namespace {

// Fields as a stream, three per record: blanks before a field are skipped; a
// quoted field runs to the next quote and the rest up to the separator is
// skipped; a line end separates like a comma.
QList<Place> readZipCod(const QByteArray& bytes)
{
    // Decoded first, so that the positions below count characters and not the bytes of a two-byte
    // code page.
    const QString text = velmora::cp936::decode(bytes);
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        // Blanks after the last separator are no field of their own.
        if (i >= n)
            break;
        QString field;
        if (text[i] == u'"') {
            // A quote that is never closed takes everything up to the end. The index then becomes
            // n + 1, which the i < n tests below treat as finished.
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            // For "ab", at index 0 the closing quote is at 3: the field is the 2 characters from
            // index 1, and reading goes on at 4, the comma.
            field = text.mid(i + 1, end - i - 1);
            i = end + 1;
            while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n')
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n')
                ++i;
            field = text.mid(start, i - start);
            // Blanks are dropped on both sides of an unquoted field, while a quoted one keeps its
            // own.
            while (field.endsWith(u' '))
                field.chop(1);
        }
        fields.append(field);
        // CR and LF count as one separator. Taken singly, they would put an empty field between
        // two lines and shift all later records.
        if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            i += 2;
        else if (i < n)
            ++i;
    }
    QList<Place> out;
    // One or two fields left over at the end make no record: with 7 fields k takes 0 and 3, and 6
    // + 2 < 7 stops the loop.
    for (qsizetype k = 0; k + 2 < fields.size(); k += 3)
        out.append(Place { fields[k], fields[k + 1], fields[k + 2] });
    return out;
}

// Puts the header of eight tab-separated columns before the rows and ends the last row with a line
// feed, so that a test spells out just its data.
QString tableText(const QStringList& rows)
{
    return QStringLiteral("level\tparent_code\tdivision_code\tname\tpostal_code\tarea_code\tpath\tpinyin\n")
        + rows.join(u'\n') + u'\n';
}

// Reads the shipped file once for the suite. The tests share the bytes and the parsed records and
// must leave both unchanged.
class ShippedZipCod : public ::testing::Test
{
protected:
    // If the file cannot be opened, the ASSERT leaves this function with both pointers still null.
    static void SetUpTestSuite()
    {
        QFile f(velmora::test::binDir() + QStringLiteral("/Zip.Cod"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "Zip.Cod is not in the build's bin folder";
        s_bytes = new QByteArray(f.readAll());
        s_places = new QList<Place>(readZipCod(*s_bytes));
    }
    // Deleting null does nothing, so this also holds after a failed set-up.
    static void TearDownTestSuite()
    {
        delete s_bytes;
        delete s_places;
    }
    // Goes through the records in file order and gives the first with exactly this full name, or
    // null. The pointer goes into the shared list and ends with it.
    static const Place* find(const QString& name)
    {
        for (const Place& p : *s_places)
            if (p.name == name)
                return &p;
        return nullptr;
    }
    static inline QByteArray* s_bytes = nullptr;
    static inline QList<Place>* s_places = nullptr;
};

} // namespace

TEST_F(ShippedZipCod, HoldsOneRecordPerLineInQuotedForm)
{
    const QList<QByteArray> lines = s_bytes->split('\n');
    ASSERT_TRUE(s_bytes->endsWith("\r\n"));
    // The last split piece is the empty rest after the final line end.
    const qsizetype count = lines.size() - 1;
    // The lenient reader and the plain count of lines have to agree, or some line holds more or
    // fewer than three fields.
    EXPECT_EQ(count, s_places->size());
    // A range, so that the source table may gain or lose some divisions without breaking the test.
    EXPECT_GT(count, 3000);
    EXPECT_LT(count, 3700);
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray& l = lines[i];
        ASSERT_TRUE(l.endsWith('\r')) << "line " << i + 1 << " lacks CR";
        ASSERT_TRUE(l.startsWith('"') && l.endsWith("\"\r")) << "line " << i + 1;
        // Six quotes and two "," joints between fields leave room for exactly three quoted fields,
        // with no quote inside any of them.
        ASSERT_EQ(l.count('"'), 6) << "line " << i + 1;
        ASSERT_EQ(l.count("\",\""), 2) << "line " << i + 1;
    }
}

TEST_F(ShippedZipCod, KnownPlacesCarryTheirCodes)
{
    // A null code means that the case makes no demand on it, not that the record must leave it
    // empty.
    struct Case
    {
        const char16_t* name;
        const char16_t* postal;
        const char16_t* area;
    };
    const Case cases[] = {
        { u"北京市", u"100000", u"010" },
        { u"北京市海淀区", u"100000", u"010" },
        { u"河北省石家庄市", u"050000", u"0311" },
        { u"河北省石家庄市长安区", u"050000", u"0311" },
        { u"重庆市万州区", nullptr, u"023" },
        { u"河南省济源市", nullptr, nullptr },
        { u"香港特别行政区", u"999077", u"00852" },
        // Dialled codes, not the source's city keys or "0".
        { u"江苏省南通市崇川区", nullptr, u"0513" },
        { u"吉林省延边朝鲜族自治州", nullptr, u"0433" },
        { u"安徽省阜阳市", nullptr, u"0558" },
        { u"甘肃省陇南市", nullptr, u"0939" },
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const Place* p = find(name);
        // Has to stop the test, since the pointer is used right after.
        ASSERT_NE(p, nullptr) << name.toStdString();
        if (c.postal) {
            EXPECT_EQ(p->postalCode, QString::fromUtf16(c.postal)) << name.toStdString();
        }
        if (c.area) {
            EXPECT_EQ(p->areaCode, QString::fromUtf16(c.area)) << name.toStdString();
        }
    }
}

TEST_F(ShippedZipCod, NamesAreWholeAndReadableInTheCodePage)
{
    QSet<QString> seen;
    for (const Place& p : *s_places) {
        EXPECT_FALSE(p.name.contains(QChar(QChar::ReplacementCharacter))) << p.name.toStdString();
        // Rows with this name only group others in the source table and must not turn up in a
        // place's full name.
        EXPECT_FALSE(p.name.contains(u"市辖区")) << p.name.toStdString();
        EXPECT_FALSE(p.name.contains(u"直辖县级行政区划")) << p.name.toStdString();
        // A record may lack one of its codes but not both, as it would then tell the reader
        // nothing.
        EXPECT_FALSE(p.postalCode.isEmpty() && p.areaCode.isEmpty()) << p.name.toStdString();
        // Allows an empty code, a 0 with two or three more digits, or one of two fixed codes. So
        // 010 and 0311 pass, 1433 and 05133 do not.
        static const QRegularExpression dialled(QStringLiteral("^(|0[0-9]{2,3}|00852|00853)$"));
        EXPECT_TRUE(dialled.match(p.areaCode).hasMatch())
            << p.name.toStdString() << " " << p.areaCode.toStdString();
        seen.insert(p.name + u'|' + p.postalCode + u'|' + p.areaCode);
    }
    // Equal records fall together in the set, so a smaller set means a repetition.
    EXPECT_EQ(seen.size(), s_places->size()) << "a record is repeated";
    // Written and read back, the records come out unchanged.
    EXPECT_EQ(readZipCod(zipCodFile(*s_places)), *s_places);
    // Byte for byte, so the shipped file is exactly what the writer makes of these records.
    EXPECT_EQ(zipCodFile(*s_places), *s_bytes);
}

// Fifteen rows have to give seven records. Names are joined from province to district, grouping
// rows such as 市辖区 and 县 add nothing to them, and 唐山市 is not repeated before 唐山市汉沽管理区. 北京市 has no
// codes itself and takes those of its 市辖区 row, while 空白区 has none and drops out.
TEST(ZipCodNames, FollowTheDivisionTree)
{
    const QString tsv = tableText({
        QStringLiteral("1\t0\t110000\t北京市\t\t\t北京\tBeiJing"),
        QStringLiteral("2\t110000\t110100\t市辖区\t100000\t010\t北京\tBeiJing"),
        QStringLiteral("3\t110100\t110101\t东城区\t100010\t010\t北京,东城\tDongCheng"),
        QStringLiteral("1\t0\t130000\t河北省\t\t\t河北\tHeBei"),
        QStringLiteral("2\t130000\t130200\t唐山市\t063000\t0315\t河北,唐山\tTangShan"),
        QStringLiteral("3\t130200\t130201\t市辖区\t063000\t0315\t河北,唐山\tTangShan"),
        QStringLiteral("3\t130200\t130272\t唐山市汉沽管理区\t064303\t0315\t河北,唐山\tX"),
        QStringLiteral("3\t130200\t130299\t空白区\t\t\t河北,唐山\tX"),
        QStringLiteral("1\t0\t410000\t河南省\t\t\t河南\tHeNan"),
        QStringLiteral("2\t410000\t419000\t省直辖县级行政区划\t450000\t\t河南\tHeNan"),
        QStringLiteral("3\t419000\t419001\t济源市\t459000\t0391\t河南,济源\tJiYuan"),
        QStringLiteral("1\t0\t500000\t重庆市\t\t\t重庆\tChongQing"),
        QStringLiteral("2\t500000\t500200\t县\t404100\t023\t重庆\tChongQing"),
        QStringLiteral("3\t500200\t500229\t城口县\t405900\t023\t重庆,城口\tChengKou"),
        QStringLiteral("1\t0\t820000\t某地,甲区\t999078\t00853\t某\tX"),
    });
    const auto table = placesFromTable(tsv);
    ASSERT_TRUE(table.error.isEmpty()) << table.error.toStdString();
    const QList<Place> expected = {
        { QStringLiteral("北京市"), QStringLiteral("100000"), QStringLiteral("010") },
        { QStringLiteral("北京市东城区"), QStringLiteral("100010"), QStringLiteral("010") },
        { QStringLiteral("河北省唐山市"), QStringLiteral("063000"), QStringLiteral("0315") },
        { QStringLiteral("河北省唐山市汉沽管理区"), QStringLiteral("064303"), QStringLiteral("0315") },
        { QStringLiteral("河南省济源市"), QStringLiteral("459000"), QStringLiteral("0391") },
        { QStringLiteral("重庆市城口县"), QStringLiteral("405900"), QStringLiteral("023") },
        { QStringLiteral("某地,甲区"), QStringLiteral("999078"), QStringLiteral("00853") },
    };
    // The comparison includes the order, which follows the rows of the table.
    EXPECT_EQ(table.places, expected);
    // A comma in a name survives, because the field is quoted.
    EXPECT_EQ(readZipCod(zipCodFile(table.places)), expected);
}

// Each table has one defect. The whole table must be refused, with an error and no places, so that
// a partial directory is never written.
TEST(ZipCodNames, RefuseTablesTheFileCannotCarry)
{
    struct Case
    {
        const char* what;
        QString tsv;
    };
    // The first row is well formed apart from the missing header, so it is the header check that
    // has to catch it.
    const Case cases[] = {
        { "no header", QStringLiteral("1\t0\t110000\t北京市\t100000\t010\t北京\tBeiJing\n") },
        { "short row", tableText({ QStringLiteral("1\t0\t110000\t北京市\t100000") }) },
        { "quote in a name", tableText({ QStringLiteral("1\t0\t110000\t北\"京\t100000\t010\t北京\tB") }) },
        { "outside the code page",
            tableText({ QStringLiteral("1\t0\t110000\t北京\U0001F600\t100000\t010\t北京\tB") }) },
        { "unknown parent", tableText({ QStringLiteral("3\t999900\t999901\t某区\t100000\t010\t某\tB") }) },
        { "empty name", tableText({ QStringLiteral("1\t0\t110000\t\t100000\t010\t北京\tB") }) },
        { "area code 0", tableText({ QStringLiteral("1\t0\t110000\t北京\t100000\t0\t北京\tB") }) },
        { "city key as area code",
            tableText({ QStringLiteral("1\t0\t110000\t北京\t100000\t1433\t北京\tB") }) },
        { "area code too long", tableText({ QStringLiteral("1\t0\t110000\t北京\t100000\t05133\t北京\tB") }) },
        { "area code with a letter",
            tableText({ QStringLiteral("1\t0\t110000\t北京\t100000\t0a1\t北京\tB") }) },
        { "other 008 code", tableText({ QStringLiteral("1\t0\t110000\t北京\t100000\t00886\t北京\tB") }) },
    };
    for (const Case& c : cases) {
        const auto table = placesFromTable(c.tsv);
        EXPECT_FALSE(table.error.isEmpty()) << c.what;
        EXPECT_TRUE(table.places.isEmpty()) << c.what;
    }
}

TEST(ZipCodFile, EncodesInTheCodePageWithCrLf)
{
    // Spells out the written form: two bytes for each Chinese character, quotes around all three
    // fields, and CR LF at the end.
    const QByteArray bytes
        = zipCodFile({ { QStringLiteral("北京市"), QStringLiteral("100000"), QStringLiteral("010") } });
    // 北京市 in code page 936.
    EXPECT_EQ(bytes, QByteArray("\"\xB1\xB1\xBE\xA9\xCA\xD0\",\"100000\",\"010\"\r\n"));
}
