/*
 * Replaces characters in the ToUnicode maps of a PDF, the tables that tell a reader which text the
 * drawn glyphs stand for. correctTextLayer finds each map, lets parseMap read it, swaps the single
 * characters found in `drawn` and has charBlocks write the mappings anew. The edits are gathered
 * as changes at offsets of the original file; applyChanges then splices them in together and moves
 * the offsets of the cross-reference table. If a step does not find the structure it expects, the
 * PDF is returned as it came, with no partial edit.
 */
#include "output/pdftextlayer.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

struct Mapping
{
    uint code;
    QString text;
};

// Four hex digits make one UTF-16 unit: "00410042" gives "AB". A character outside the basic plane
// takes two units, so eight digits.
std::optional<QString> unitsOfHex(QByteArrayView hex)
{
    if (hex.isEmpty() || hex.size() % 4 != 0)
        return std::nullopt;
    QString out;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        bool ok = false;
        const uint unit = QByteArray(hex.sliced(i, 4).data(), 4).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        out += QChar(char16_t(unit));
    }
    return out;
}

QByteArray hexOfUnits(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
    return out;
}

// The tokens of a map body: "<...>" (its hex digits), "[", "]" and words.
class Tokens
{
public:
    explicit Tokens(QByteArrayView text)
        : m_text(text)
    {
    }
    // Also skips the space, so that pos() right after it is the start of the next token; parseMap
    // depends on this.
    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }
    qsizetype pos() const { return m_pos; }
    // A word or bracket; the hex digits of a <...> token with `hex` set.
    QByteArrayView next(bool* hex)
    {
        skipSpace();
        *hex = false;
        if (m_pos >= m_text.size())
            return {};
        const char c = m_text[m_pos];
        if (c == '<') {
            const qsizetype end = m_text.indexOf('>', m_pos);
            if (end < 0)
                return {};
            *hex = true;
            const QByteArrayView t = m_text.sliced(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return t;
        }
        if (c == '[' || c == ']') {
            return m_text.sliced(m_pos++, 1);
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !isSpace(m_text[m_pos]) && m_text[m_pos] != '<'
            && m_text[m_pos] != '[' && m_text[m_pos] != ']')
            ++m_pos;
        return m_text.sliced(start, m_pos - start);
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void skipSpace()
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
    }
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

std::optional<uint> codeOf(QByteArrayView hex)
{
    bool ok = false;
    const uint v = QByteArray(hex.data(), hex.size()).toUInt(&ok, 16);
    return ok && !hex.isEmpty() ? std::optional<uint>(v) : std::nullopt;
}

// The mappings of a ToUnicode map, and where its bfchar and bfrange blocks
// begin (the line holding the first) and end (after the last).
bool parseMap(QByteArrayView map, QList<Mapping>* out, qsizetype* first, qsizetype* last)
{
    Tokens t(map);
    *first = -1;
    *last = -1;
    bool hex = false;
    while (!t.atEnd()) {
        const qsizetype at = t.pos();
        const QByteArrayView word = t.next(&hex);
        // Hex tokens outside a block, such as those of the code space range, are no mappings.
        if (hex)
            continue;
        const bool chars = word == "beginbfchar";
        const bool ranges = word == "beginbfrange";
        if (!chars && !ranges)
            continue;
        if (*first < 0) {
            // The count stands in front of the word, as in "2 beginbfchar", so the cut starts at
            // the line's beginning; otherwise the old count would be left behind.
            const qsizetype lineStart = map.first(at).lastIndexOf('\n');
            *first = lineStart + 1;
        }
        for (;;) {
            const QByteArrayView a = t.next(&hex);
            if (!hex) {
                if (a != (chars ? QByteArrayView("endbfchar") : QByteArrayView("endbfrange")))
                    return false;
                *last = t.pos();
                break;
            }
            const std::optional<uint> lo = codeOf(a);
            if (!lo)
                return false;
            if (chars) {
                const QByteArrayView d = t.next(&hex);
                const std::optional<QString> text = hex ? unitsOfHex(d) : std::nullopt;
                if (!text)
                    return false;
                out->append({ *lo, *text });
                continue;
            }
            const QByteArrayView b = t.next(&hex);
            const std::optional<uint> hi = hex ? codeOf(b) : std::nullopt;
            if (!hi || *hi < *lo)
                return false;
            const QByteArrayView d = t.next(&hex);
            if (hex) {
                std::optional<QString> text = unitsOfHex(d);
                if (!text)
                    return false;
                // The last unit goes up by one for each code: <0003> <0005> <0041> maps 3 to "A",
                // 4 to "B" and 5 to "C".
                for (uint c = *lo; c <= *hi; ++c) {
                    out->append({ c, *text });
                    (*text)[text->size() - 1] = QChar(char16_t(text->back().unicode() + 1));
                }
            } else if (d == "[") {
                // A list in brackets must hold exactly one text for each code of the range.
                for (uint c = *lo; c <= *hi; ++c) {
                    const QByteArrayView e = t.next(&hex);
                    const std::optional<QString> text = hex ? unitsOfHex(e) : std::nullopt;
                    if (!text)
                        return false;
                    out->append({ c, *text });
                }
                if (t.next(&hex) != "]")
                    return false;
            } else {
                return false;
            }
        }
    }
    if (*first < 0 || *last < 0)
        return false;
    // Takes in the line end after the last block, because charBlocks ends with one of its own.
    if (*last < map.size() && map[*last] == '\n')
        ++*last;
    return true;
}

QByteArray charBlocks(const QList<Mapping>& mappings)
{
    QByteArray out;
    for (qsizetype i = 0; i < mappings.size(); i += 100) {
        // A block may hold at most 100 entries by the CMap rules, so 250 mappings give blocks of
        // 100, 100 and 50.
        const qsizetype n = std::min<qsizetype>(100, mappings.size() - i);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(mappings[k].code, 16).toUpper().rightJustified(4, '0') + "> <"
                + hexOfUnits(mappings[k].text) + ">\n";
        out += "endbfchar\n";
    }
    return out;
}

// An edit of the file: `removed` bytes from `at` on give way to `inserted`. Edits must not
// overlap.
struct Change
{
    qsizetype at; // in the original file
    qsizetype removed;
    QByteArray inserted;
};

// The offsets of the cross-reference table moved by the changes; false when
// the table is not where the file says.
bool applyChanges(const QByteArray& pdf, QList<Change> changes, QByteArray* out)
{
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        return false;
    Tokens tail(QByteArrayView(pdf).sliced(sx + 9));
    bool hex = false;
    const std::optional<qsizetype> xref = [&]() -> std::optional<qsizetype> {
        bool ok = false;
        const qsizetype v = QByteArray(tail.next(&hex).toByteArray()).toLongLong(&ok);
        return ok ? std::optional<qsizetype>(v) : std::nullopt;
    }();
    if (!xref || *xref < 0 || *xref >= sx || !QByteArrayView(pdf).sliced(*xref).startsWith("xref"))
        return false;
    // Put in file order, since the splicing below copies forward from one change to the next.
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at < b.at; });
    // The table is rewritten apart from the changes, so each of them has to end before it.
    for (const Change& c : changes)
        if (c.at + c.removed > *xref)
            return false;
    // Adds the growth of each change that begins before the offset. If 300 bytes at 500 become
    // 340, offset 900 moves to 940, while 400 and 500 stay.
    auto moved = [&](qsizetype offset) {
        qsizetype d = 0;
        for (const Change& c : changes)
            if (c.at < offset)
                d += c.inserted.size() - c.removed;
        return offset + d;
    };

    // The table: "xref", then sections of "first count" and 20-byte entries.
    QByteArray table = pdf.mid(*xref, sx - *xref);
    qsizetype p = table.indexOf('\n') + 1;
    while (p > 0 && p < table.size() && !table.mid(p).startsWith("trailer")) {
        const qsizetype eol = table.indexOf('\n', p);
        if (eol < 0)
            return false;
        const QList<QByteArray> head = table.mid(p, eol - p).trimmed().split(' ');
        bool ok = head.size() == 2;
        const int count = ok ? head[1].toInt(&ok) : 0;
        if (!ok)
            return false;
        p = eol + 1;
        for (int i = 0; i < count; ++i, p += 20) {
            if (p + 20 > table.size())
                return false;
            // An entry is a ten-digit offset, a space, a five-digit generation, a space, then the
            // type at index 17. Free entries hold no file offset and stay as they are.
            if (table[p + 17] != 'n')
                continue;
            const qsizetype offset = table.mid(p, 10).toLongLong(&ok);
            if (!ok)
                return false;
            // Padding to ten digits keeps the entry at 20 bytes, so `p` and the table's length
            // stay right.
            table.replace(p, 10, QByteArray::number(moved(offset)).rightJustified(10, '0'));
        }
    }

    QByteArray result;
    result.reserve(pdf.size() + 1024);
    qsizetype from = 0;
    for (const Change& c : changes) {
        result += QByteArrayView(pdf).sliced(from, c.at - from);
        result += c.inserted;
        from = c.at + c.removed;
    }
    // `table` runs up to "startxref" and so brings the trailer along; the position after that word
    // is written anew, because the table has moved too.
    result += QByteArrayView(pdf).sliced(from, *xref - from);
    result += table;
    result += "startxref\n" + QByteArray::number(moved(*xref)) + "\n%%EOF\n";
    *out = result;
    return true;
}

} // namespace

// `drawn` goes from the character a map names to the text that is to stand there.
QByteArray correctTextLayer(const QByteArray& pdf, const QHash<char16_t, QString>& drawn)
{
    if (drawn.isEmpty())
        return pdf;
    QList<Change> changes;
    qsizetype from = 0;
    for (;;) {
        // Maps are found by their plain bytes, so their streams must not be compressed.
        const qsizetype begin = pdf.indexOf("begincmap", from);
        if (begin < 0)
            break;
        const qsizetype streamKey = pdf.lastIndexOf("stream\n", begin);
        const qsizetype end = pdf.indexOf("endstream", begin);
        const qsizetype dict = pdf.lastIndexOf("<<", streamKey);
        if (streamKey < 0 || end < 0 || dict < 0)
            return pdf;
        from = end;
        const qsizetype dataStart = streamKey + 7;
        // Qt ends the data with a line end of its own before "endstream".
        const qsizetype dataEnd = pdf[end - 1] == '\n' ? end - 1 : end;
        const QByteArrayView data = QByteArrayView(pdf).sliced(dataStart, dataEnd - dataStart);
        QList<Mapping> mappings;
        qsizetype first = 0, last = 0;
        if (!parseMap(data, &mappings, &first, &last))
            return pdf;
        bool changed = false;
        for (Mapping& m : mappings) {
            // Texts of two or more units, such as ligatures or surrogate pairs, have no key in
            // `drawn` and are kept.
            if (m.text.size() != 1)
                continue;
            const auto it = drawn.constFind(m.text.at(0).unicode());
            if (it != drawn.constEnd() && *it != m.text) {
                m.text = *it;
                changed = true;
            }
        }
        if (!changed)
            continue;
        // All mappings of the map are written, the unchanged ones too, and ranges come out as
        // single entries; the text before and after the blocks is kept.
        const QByteArray newData
            = data.first(first).toByteArray() + charBlocks(mappings) + data.sliced(last).toByteArray();
        // The length in the stream's dictionary.
        const QByteArrayView head = QByteArrayView(pdf).sliced(dict, streamKey - dict);
        const qsizetype key = head.indexOf("/Length");
        if (key < 0)
            return pdf;
        qsizetype numStart = key + 7;
        while (numStart < head.size() && head[numStart] == ' ')
            ++numStart;
        qsizetype numEnd = numStart;
        while (numEnd < head.size() && head[numEnd] >= '0' && head[numEnd] <= '9')
            ++numEnd;
        bool ok = false;
        const qsizetype length = head.sliced(numStart, numEnd - numStart).toByteArray().toLongLong(&ok);
        // The stated length must equal the size of the data cut out above. This catches a stream
        // whose bounds were found wrongly, and also a length given as a reference: "12 0 R" reads
        // as 12 and differs from the size of the data.
        if (!ok || numEnd == numStart || length != data.size())
            return pdf;
        changes.append({ dict + numStart, numEnd - numStart, QByteArray::number(newData.size()) });
        changes.append({ dataStart, data.size(), newData });
    }
    if (changes.isEmpty())
        return pdf;
    QByteArray out;
    return applyChanges(pdf, changes, &out) ? out : pdf;
}

} // namespace velmora
