/*
 * Checks correctTextLayer(), which takes the bytes of a PDF file and a table from character codes
 * to the characters drawn, and returns the bytes with the names in the ToUnicode map corrected.
 * The tests build a small PDF in memory around one map, correct it and read the map, the stream
 * length and the cross-references back from the result. Input that cannot be read or has nothing
 * to correct must come back byte for byte.
 */
#include "output/pdftextlayer.h"

#include <QList>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A file laid out as Qt writes one: numbered objects, a ToUnicode map with a
// linear range and a range of single names, the cross-reference table.
QByteArray pdfWith(const QByteArray& map, QByteArray* after = nullptr)
{
    // The map is object 2 and the page tree object 3, so a map of another length moves an object
    // behind it. The length counts the map alone, without the line feed before endstream.
    const QList<QByteArray> objects = {
        "<<\n/Type /Catalog\n/Pages 3 0 R\n>>",
        "<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n" + map + "\nendstream",
        "<<\n/Type /Pages\n/Kids []\n/Count 0\n>>",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object's number is added, since a cross-reference points at that
        // number's first digit.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Ten digits, then ten more bytes with the line feed: the format wants 20 bytes an entry, and
    // the test below steps through the table by that size.
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size 4\n/Root 1 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    if (after)
        *after = objects[2];
    return out;
}

// Glyph 0 has a range of its own, glyphs 1 to 4 are named one by one, and glyphs 5 and 6 count up
// from 2EA0, so glyph 6 is 2EA1.
const QByteArray kMap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                        "3 beginbfrange\n<0000> <0000> <0000>\n"
                        "<0001> <0004> [<2F63> <2F47> <0009> <0041> ]\n"
                        "<0005> <0006> <2EA0>\n"
                        "endbfrange\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

// The map's names, glyph by glyph, read back from the file.
QStringList namesIn(const QByteArray& pdf)
{
    // The first "stream" with a line feed opens the map's stream; 7 is the length of that text.
    const qsizetype s = pdf.indexOf("stream\n") + 7;
    const QByteArray map = pdf.mid(s, pdf.indexOf("endstream") - s);
    QStringList out;
    qsizetype p = map.indexOf("beginbfchar");
    while (p >= 0) {
        const qsizetype e = map.indexOf("endbfchar", p);
        // 12 skips "beginbfchar" and its line feed, so the piece holds just the pairs.
        for (const QByteArray& line : map.mid(p + 12, e - p - 12).split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> parts = line.split(' ');
            out << QString::fromLatin1(parts[0] + ' ' + parts[1]);
        }
        // A map may hold several blocks; the search goes on behind the one just read.
        p = map.indexOf("beginbfchar", e);
    }
    return out;
}

TEST(TextLayer, GlyphsNamedByAnAliasTakeTheCharacterDrawn)
{
    const QByteArray pdf = pdfWith(kMap);
    // The keys are codes that stand in the map, the values what the glyphs show. 0000, 0041 and
    // 2EA1 are left out and must keep their names.
    const QHash<char16_t, QString> drawn
        = { { 0x2F63, u"生"_qs }, { 0x2F47, u"日"_qs }, { 0x0009, u" "_qs }, { 0x2EA0, u"民"_qs } };
    const QByteArray fixed = correctTextLayer(pdf, drawn);
    // The ranges come back as single entries. Glyphs 5 and 6 show why: 2EA0 becomes 6C11 but 2EA1
    // stays, so the two no longer count up.
    EXPECT_EQ(namesIn(fixed),
        (QStringList { u"<0000> <0000>"_qs, u"<0001> <751F>"_qs, u"<0002> <65E5>"_qs, u"<0003> <0020>"_qs,
            u"<0004> <0041>"_qs, u"<0005> <6C11>"_qs, u"<0006> <2EA1>"_qs }));
    // What stands around the map keeps its bytes.
    EXPECT_TRUE(fixed.contains("begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n7 beginbfchar\n"));
    EXPECT_TRUE(fixed.contains("endbfchar\nendcmap\nCMapName currentdict"));
}

TEST(TextLayer, TheLengthAndTheCrossReferencesFollowTheNewMap)
{
    QByteArray last;
    const QByteArray fixed = correctTextLayer(pdfWith(kMap, &last), { { 0x2F63, u"生"_qs } });
    // The checks below would also hold for an untouched file, so a change is required first.
    ASSERT_NE(fixed, pdfWith(kMap));
    const qsizetype s = fixed.indexOf("stream\n") + 7;
    const qsizetype e = fixed.indexOf("\nendstream");
    const qsizetype lengthAt = fixed.indexOf("/Length ") + 8;
    EXPECT_EQ(fixed.mid(lengthAt, fixed.indexOf(' ', lengthAt) - lengthAt).toLongLong(), e - s);
    // Every entry of the table points at its object, and startxref at the table.
    const qsizetype xref
        = fixed.mid(fixed.lastIndexOf("startxref") + 10).trimmed().split('\n')[0].toLongLong();
    ASSERT_TRUE(fixed.mid(xref).startsWith("xref\n0 4\n"));
    for (int n = 1; n <= 3; ++n) {
        // "xref", "0 4" and their line feeds take 9 bytes, and the free entry 0 the next 20;
        // object 1 is therefore found at xref + 29.
        const qsizetype entry = xref + 9 + 20 * n;
        const qsizetype offset = fixed.mid(entry, 10).toLongLong();
        EXPECT_TRUE(fixed.mid(offset).startsWith(QByteArray::number(n) + " 0 obj\n")) << n;
    }
    EXPECT_TRUE(fixed.endsWith("%%EOF\n"));
    // The object behind the map has moved but keeps its bytes.
    EXPECT_TRUE(fixed.contains(last));
}

TEST(TextLayer, FilesItCannotReadAndMapsWithoutAliasStayAsTheyAre)
{
    const QByteArray pdf = pdfWith(kMap);
    const QHash<char16_t, QString> drawn = { { 0x2F63, u"生"_qs } };
    // Each file has one thing broken. The added 1 in front of the length's digits makes it far too
    // large, while the map without endbfrange sits in a file whose length and offsets are right.
    struct
    {
        const char* what;
        QByteArray file;
    } cases[] = {
        { "no cross-reference table", QByteArray(pdf).replace("startxref", "startxrex") },
        { "a length that is not the map's", QByteArray(pdf).replace("/Length ", "/Length 1") },
        { "a map cut short", pdfWith(QByteArray(kMap).replace("endbfrange", "")) },
        { "not a PDF", QByteArray("begincmap") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(correctTextLayer(c.file, drawn), c.file) << c.what;
    // The table names a code that the map does not use, and then nothing; neither may cause a
    // rewrite.
    EXPECT_EQ(correctTextLayer(pdf, { { 0x4E00, u"一"_qs } }), pdf);
    EXPECT_EQ(correctTextLayer(pdf, {}), pdf);
}

} // namespace
