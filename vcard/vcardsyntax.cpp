#include "vcard/vcardsyntax.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora::vcard {

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxLine = 75;

// The first and last `c` in `s`, -1 when none. The pieces of a line are
// short: a plain loop beats the library's general search on them.
qsizetype indexOfUnit(QStringView s, char16_t c)
{
    const char16_t* const begin = s.utf16();
    const char16_t* const found = std::find(begin, begin + s.size(), c);
    return found == begin + s.size() ? -1 : found - begin;
}

qsizetype lastIndexOfUnit(QStringView s, char16_t c)
{
    for (qsizetype i = s.size(); i > 0; --i)
        if (s.utf16()[i - 1] == c)
            return i - 1;
    return -1;
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void appendFolded(QByteArray& out, QByteArrayView line)
{
    qsizetype at = 0;
    int room = MaxLine;
    while (line.size() - at > room) {
        qsizetype cut = at + room;
        // Back to the start of the UTF-8 sequence the cut would split.
        while (cut > at && isContinuationByte(line[cut]))
            --cut;
        if (cut == at)
            cut = at + room;
        out.append(line.sliced(at, cut - at));
        out.append("\r\n ");
        at = cut;
        room = MaxLine - 1;
    }
    out.append(line.sliced(at));
    out.append("\r\n");
}

QString escapeText(QStringView text)
{
    bool plain = true;
    for (QChar c : text)
        if (c == u'\\' || c == u',' || c == u';' || c == u'\r' || c == u'\n') {
            plain = false;
            break;
        }
    if (plain)
        return text.toString();
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u',':
            out += u"\\,";
            break;
        case u';':
            out += u"\\;";
            break;
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u"\\n";
            break;
        case u'\n':
            out += u"\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString paramValue(QStringView value)
{
    QString v;
    bool quote = false;
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'^':
            v += u"^^";
            break;
        case u'"':
            v += u"^'";
            break;
        case u'\n':
            v += u"^n";
            break;
        case u'\r':
            break;
        case u',':
        case u';':
        case u':':
            quote = true;
            v += c;
            break;
        default:
            v += c;
        }
    }
    return quote ? u'"' + v + u'"' : v;
}

QStringList Property::types() const
{
    QStringList out;
    for (const auto& [k, v] : params) {
        if (k != u"TYPE"_s)
            continue;
        qsizetype start = 0;
        while (start <= v.size()) {
            qsizetype comma = v.indexOf(u',', start);
            if (comma < 0)
                comma = v.size();
            const QStringView part = QStringView(v).sliced(start, comma - start);
            start = comma + 1;
            if (part.isEmpty())
                continue;
            const QStringView t = part.trimmed();
            bool plain = true;
            for (QChar c : t)
                if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z')) {
                    plain = false;
                    break;
                }
            // A lone lower-case type shares the parameter's text.
            if (plain && t.size() == v.size())
                out << v;
            else
                out << (plain ? t.toString() : t.toString().toLower());
        }
    }
    return out;
}

bool Property::hasType(QStringView type) const
{
    for (const QString& t : types())
        if (t == type)
            return true;
    return false;
}

QString Property::param(QStringView name) const
{
    for (const auto& [k, v] : params)
        if (k == name)
            return v;
    return {};
}

namespace {

QByteArray normalised(QByteArrayView in)
{
    // Read where they lie: the caller's bytes outlive the parse.
    if (in.startsWith("\xEF\xBB\xBF"))
        return QByteArray::fromRawData(in.data() + 3, in.size() - 3);
    const bool le = in.startsWith("\xFF\xFE"), be = in.startsWith("\xFE\xFF");
    if (le || be) {
        QStringDecoder d(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return QString(d.decode(in.sliced(2))).toUtf8();
    }
    return QByteArray::fromRawData(in.data(), in.size());
}

// The next line of the text from `at`, without its line end; false at the end.
bool nextPhysicalLine(QByteArrayView text, qsizetype* at, QByteArrayView* line)
{
    qsizetype i = *at;
    if (i >= text.size())
        return false;
    // A line ends at the first LF or CR: memchr finds each faster than a loop.
    const char* const data = text.data();
    const void* lf = std::memchr(data + i, '\n', size_t(text.size() - i));
    const qsizetype lfAt = lf ? static_cast<const char*>(lf) - data : text.size();
    const void* cr = std::memchr(data + i, '\r', size_t(lfAt - i));
    i = cr ? static_cast<const char*>(cr) - data : lfAt;
    *line = text.sliced(*at, i - *at);
    if (i < text.size()) {
        if (data[i] == '\r' && i + 1 < text.size() && data[i + 1] == '\n')
            ++i;
        ++i;
    }
    *at = i;
    return true;
}

// The part of a content line before its value: up to the first colon outside quotes.
qsizetype valueStart(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// Whether the part before the value holds the word, letter case ignored.
bool headHas(QByteArrayView line, QByteArrayView word)
{
    const qsizetype colon = valueStart(line);
    const char first = char(word[0] | 0x20);
    for (qsizetype i = 0; colon > 0 && i + word.size() <= colon; ++i)
        if (char(line[i] | 0x20) == first
            && qstrnicmp(line.data() + i, word.size(), word.data(), word.size()) == 0)
            return true;
    return false;
}

bool isBase64Text(QByteArrayView line)
{
    if (line.isEmpty())
        return false;
    for (char c : line)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                || c == '/' || c == '=' || c == ' ' || c == '\t'))
            return false;
    return true;
}

// Hands each logical line to `take`, one at a time: folded lines joined;
// 2.1's quoted-printable soft breaks and its base64 blocks, whose lines need
// not start with a space, joined too.
template <typename Take> void forEachLogicalLine(QByteArrayView text, Take take)
{
    // An unfolded line stays a view into the text; joining one copies it.
    QByteArray line;
    bool any = false, softBreak = false;
    // Whether the line's first physical line names BASE64: looked at only
    // when a line that could continue a base64 block follows.
    QByteArrayView first;
    bool base64Known = true, base64 = false;
    auto isBase64 = [&] {
        if (!base64Known) {
            base64 = headHas(first, "BASE64");
            base64Known = true;
        }
        return base64;
    };
    qsizetype at = 0;
    QByteArrayView next;
    while (nextPhysicalLine(text, &at, &next)) {
        if (any && softBreak) {
            line.chop(1);
            line.append(next);
        } else if (any && (next.startsWith(' ') || next.startsWith('\t'))) {
            line.append(next.sliced(1));
        } else if (any && isBase64Text(next) && isBase64()) {
            line.append(next);
            continue;
        } else {
            if (next.trimmed().isEmpty()) {
                base64 = false;
                base64Known = true;
                softBreak = false;
                continue;
            }
            if (any)
                take(line);
            line = QByteArray::fromRawData(next.data(), next.size());
            any = true;
            first = next;
            base64Known = false;
        }
        softBreak = line.endsWith('=') && headHas(line, "QUOTED-PRINTABLE");
    }
    if (any)
        take(line);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray quotedPrintable(QByteArrayView in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size() + 0 && hexValue(in[i + 1]) >= 0 && hexValue(in[i + 2]) >= 0) {
            out.append(char(hexValue(in[i + 1]) * 16 + hexValue(in[i + 2])));
            i += 2;
        } else if (in[i] == '=' && i + 1 == in.size()) {
            // a soft break at the very end
        } else {
            out.append(in[i]);
        }
    }
    return out;
}

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: every value of a file passes through here.
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    for (quint64 w; end - p >= qsizetype(sizeof w); p += sizeof w) {
        std::memcpy(&w, p, sizeof w);
        if (w & 0x8080808080808080ULL)
            return false;
    }
    for (; p != end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

QString decodeText(QByteArrayView bytes, const QString& charset)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // Without a charset: UTF-8 that decodes without a replacement character was
    // valid and reads alike through a decoder (which would drop a leading BOM).
    if (charset.isEmpty() && !bytes.startsWith("\xEF\xBB\xBF")) {
        QString s = QString::fromUtf8(bytes);
        if (!s.contains(QChar::ReplacementCharacter))
            return s;
    }
    if (!charset.isEmpty()) {
        QStringDecoder named(charset.toLatin1().constData());
        if (named.isValid()) {
            QString s = named.decode(bytes);
            if (!named.hasError())
                return s;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    // 8-bit text without a valid charset: Chinese writers of 2.1 used GB 18030's subsets.
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(bytes);
    return s;
}

QString unquoted(QStringView v, bool caret)
{
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.sliced(1, v.size() - 2);
    if (!caret || indexOfUnit(v, u'^') < 0)
        return v.toString();
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'^' && i + 1 < v.size()) {
            const QChar n = v[i + 1];
            if (n == u'n' || n == u'N') {
                out += u'\n';
                ++i;
                continue;
            }
            if (n == u'^' || n == u'\'') {
                out += n == u'^' ? u'^' : u'"';
                ++i;
                continue;
            }
        }
        out += v[i];
    }
    return out;
}

// Hands each part of `s` between separators outside double quotes to `take`.
template <typename Take> void forEachOutsideQuotes(QStringView s, QChar sep, Take take)
{
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'"')
            quoted = !quoted;
        else if (s[i] == sep && !quoted) {
            take(s.sliced(start, i - start));
            start = i + 1;
        }
    }
    take(s.sliced(start));
}

// The names met in nearly every card come from static text, so reading them allocates nothing.
const QString* knownName(QStringView s, Qt::CaseSensitivity cs)
{
    static const QString names[] = {
        QStringLiteral("BEGIN"),
        QStringLiteral("END"),
        QStringLiteral("VERSION"),
        QStringLiteral("FN"),
        QStringLiteral("N"),
        QStringLiteral("TEL"),
        QStringLiteral("EMAIL"),
        QStringLiteral("ADR"),
        QStringLiteral("ORG"),
        QStringLiteral("NOTE"),
        QStringLiteral("URL"),
        QStringLiteral("TITLE"),
        QStringLiteral("ROLE"),
        QStringLiteral("BDAY"),
        QStringLiteral("NICKNAME"),
        QStringLiteral("PHOTO"),
        QStringLiteral("GENDER"),
        QStringLiteral("PRODID"),
        QStringLiteral("CATEGORIES"),
        QStringLiteral("TYPE"),
        QStringLiteral("CHARSET"),
        QStringLiteral("ENCODING"),
        QStringLiteral("LANGUAGE"),
        QStringLiteral("ALTID"),
        QStringLiteral("VALUE"),
        QStringLiteral("PREF"),
        QStringLiteral("SORT-AS"),
        QStringLiteral("UID"),
        QStringLiteral("X-PHONETIC-LAST-NAME"),
        QStringLiteral("X-PHONETIC-FIRST-NAME"),
        QStringLiteral("X-GENDER"),
    };
    if (cs == Qt::CaseSensitive) {
        // By length: a lookup compares two or three names at most.
        constexpr qsizetype Longest = 24;
        static const auto byLength = [] {
            std::array<QVarLengthArray<const QString*, 4>, Longest + 1> t;
            for (const QString& n : names)
                t[size_t(n.size())].append(&n);
            return t;
        }();
        if (s.size() > Longest)
            return nullptr;
        for (const QString* n : byLength[size_t(s.size())])
            if (std::equal(s.utf16(), s.utf16() + s.size(), n->utf16()))
                return n;
        return nullptr;
    }
    for (const QString& n : names)
        if (n.size() == s.size() && n.compare(s, cs) == 0)
            return &n;
    return nullptr;
}

QString upperAscii(QStringView s)
{
    // ASCII names are upper-cased on the stack and looked up as they are.
    char16_t up[40];
    bool ascii = s.size() <= qsizetype(std::size(up)), lower = false;
    for (qsizetype i = 0; ascii && i < s.size(); ++i) {
        char16_t c = s[i].unicode();
        ascii = c < 0x80;
        if (c >= u'a' && c <= u'z') {
            c -= 0x20;
            lower = true;
        }
        up[i] = c;
    }
    if (ascii) {
        const QStringView u(up, s.size());
        if (const QString* known = knownName(u, Qt::CaseSensitive))
            return *known;
        return lower ? u.toString() : s.toString();
    }
    if (const QString* known = knownName(s, Qt::CaseInsensitive))
        return *known;
    for (QChar c : s)
        if (c >= u'a' && c <= u'z')
            return s.toString().toUpper();
    return s.toString();
}

bool parseLine(const QByteArray& line, Property* p)
{
    const qsizetype colon = valueStart(line);
    if (colon <= 0)
        return false;
    // Names and parameters are ASCII; UTF-8 keeps a stray byte readable.
    const QByteArrayView headBytes = QByteArrayView(line).first(colon);
    // An ASCII head is widened on the stack; only the pieces kept become strings.
    QVarLengthArray<char16_t, 256> headBuffer;
    QString headString;
    QStringView headText;
    if (isAscii(headBytes)) {
        headBuffer.resize(headBytes.size());
        for (qsizetype i = 0; i < headBytes.size(); ++i)
            headBuffer[i] = char16_t(static_cast<unsigned char>(headBytes[i]));
        headText = QStringView(headBuffer.constData(), headBuffer.size());
    } else {
        headString = QString::fromUtf8(headBytes);
        headText = headString;
    }
    const qsizetype semicolon = indexOfUnit(headText, u';');
    QStringView name = QStringView(headText).left(semicolon < 0 ? headText.size() : semicolon).trimmed();
    const qsizetype dot = lastIndexOfUnit(name, u'.');
    if (dot >= 0) {
        p->group = name.left(dot).toString();
        name = name.mid(dot + 1);
    }
    p->name = upperAscii(name);
    if (semicolon >= 0) {
        p->params.reserve(4);
        forEachOutsideQuotes(headText.sliced(semicolon + 1), u';', [p](QStringView part) {
            const qsizetype eq = indexOfUnit(part, u'=');
            if (eq < 0) {
                const QString bare = upperAscii(part.trimmed());
                if (bare.isEmpty())
                    return;
                if (bare == u"QUOTED-PRINTABLE"_s || bare == u"BASE64"_s || bare == u"8BIT"_s
                    || bare == u"7BIT"_s)
                    p->params.append({ QStringLiteral("ENCODING"), bare });
                else
                    p->params.append({ QStringLiteral("TYPE"), bare });
                return;
            }
            p->params.append(
                { upperAscii(part.left(eq).trimmed()), unquoted(part.sliced(eq + 1).trimmed(), true) });
        });
    }
    const QByteArrayView raw = QByteArrayView(line).sliced(colon + 1);
    // Most lines name no encoding: then there is nothing to compare.
    const QString encoding = p->param(u"ENCODING"_s);
    const bool encoded = !encoding.isEmpty();
    if (encoded
        && (encoding.compare(u"B"_s, Qt::CaseInsensitive) == 0
            || encoding.compare(u"BASE64"_s, Qt::CaseInsensitive) == 0)) {
        QByteArray compact = raw.toByteArray();
        compact.replace(' ', QByteArray()).replace('\t', QByteArray());
        p->data = QByteArray::fromBase64(compact);
        p->isBinary = true;
        return true;
    }
    if (encoded && encoding.compare(u"QUOTED-PRINTABLE"_s, Qt::CaseInsensitive) == 0)
        p->value = decodeText(quotedPrintable(raw), p->param(u"CHARSET"_s));
    else
        p->value = decodeText(raw, p->param(u"CHARSET"_s));
    return true;
}

// +1 for the first line of a card, -1 for its last, 0 for any other.
int cardBoundary(const Property& p)
{
    static const QString begin = QStringLiteral("BEGIN"), end = QStringLiteral("END");
    const bool isBegin = p.name == begin;
    if ((!isBegin && p.name != end) || p.value.trimmed().toUpper() != u"VCARD"_s)
        return 0;
    return isBegin ? 1 : -1;
}

} // namespace

QByteArray normalisedText(QByteArrayView bytes)
{
    return normalised(bytes);
}

QList<QByteArrayView> cardPieces(QByteArrayView text, int parts, QList<qsizetype>* cards)
{
    // Where each card at the top level begins, with the cards before it, as
    // parseText counts them: the same lines, the same BEGIN and END tests.
    struct Start
    {
        qsizetype at;
        qsizetype before;
    };
    QList<Start> starts;
    int depth = 0;
    qsizetype done = 0;
    forEachLogicalLine(text, [&](const QByteArray& line) {
        if (!headHas(line, "BEGIN") && !headHas(line, "END"))
            return;
        Property p;
        const int boundary = parseLine(line, &p) ? cardBoundary(p) : 0;
        if (boundary == 0)
            return;
        if (boundary < 0) {
            if (depth > 0 && --depth == 0)
                ++done;
            return;
        }
        // Only a first line read where it lies can start a piece: a joined
        // one has no place in the text.
        const bool inText = line.constData() >= text.data() && line.constData() < text.data() + text.size();
        if (depth++ == 0 && inText)
            starts.append({ line.constData() - text.data(), done });
    });
    if (depth > 0)
        ++done; // a file cut off inside its last card still gives that card

    QList<QByteArrayView> pieces;
    cards->clear();
    qsizetype from = 0, before = 0;
    qsizetype next = 0;
    for (int k = 1; k < parts; ++k) {
        const qsizetype target = text.size() / parts * k;
        while (next < starts.size() && (starts[next].at < target || starts[next].at <= from))
            ++next;
        if (next == starts.size())
            break;
        pieces << text.sliced(from, starts[next].at - from);
        cards->append(starts[next].before - before);
        from = starts[next].at;
        before = starts[next].before;
    }
    pieces << text.sliced(from);
    cards->append(done - before);
    return pieces;
}

bool parseVcards(QByteArrayView bytes, const std::function<void(const RawCard&)>& visit)
{
    const QByteArray text = normalised(bytes);
    return parseText(text, visit);
}

bool parseText(QByteArrayView text, const std::function<void(const RawCard&)>& visit)
{
    bool any = false;
    int depth = 0;
    RawCard card;
    forEachLogicalLine(text, [&](const QByteArray& line) {
        Property p;
        if (!parseLine(line, &p))
            return;
        if (const int boundary = cardBoundary(p); boundary > 0) {
            if (depth++ == 0) {
                any = true;
                // The list of the card before is used again.
                card.version = Version::V30;
                card.cutOff = false;
                card.properties.clear();
                card.properties.reserve(32);
            }
            return;
        } else if (boundary < 0) {
            if (depth > 0 && --depth == 0)
                visit(card);
            return;
        }
        // Agents nested in a card are not cards of the file.
        if (depth != 1)
            return;
        static const QString version = QStringLiteral("VERSION");
        if (p.name == version) {
            const QString v = p.value.trimmed().toUpper();
            card.version = v == u"2.1"_s ? Version::V21 : v == u"4.0"_s ? Version::V40 : Version::V30;
            return;
        }
        card.properties.append(std::move(p));
    });
    // A file cut off inside its last card still gives that card, marked.
    if (depth > 0) {
        card.cutOff = true;
        visit(card);
    }
    return any;
}

QList<RawCard> parseVcards(QByteArrayView bytes, bool* isVcard)
{
    QList<RawCard> cards;
    const bool any = parseVcards(bytes, [&](const RawCard& c) { cards.append(c); });
    if (isVcard)
        *isVcard = any;
    return cards;
}

QString unescapeText(const QString& value, Version v)
{
    return value.contains(u'\\') ? unescapeText(QStringView(value), v) : value;
}

QString unescapeText(QStringView value, Version v)
{
    if (indexOfUnit(value, u'\\') < 0)
        return value.toString();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[i + 1];
        if (n == u'\\' || n == u',' || n == u';' || (v != Version::V21 && n == u':')) {
            out += n;
            ++i;
        } else if (v != Version::V21 && (n == u'n' || n == u'N')) {
            out += u'\n';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QStringList splitValue(QStringView value, QChar separator, Version v)
{
    QStringList parts;
    parts.reserve(8);
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\') {
            ++i;
            continue;
        }
        if (value[i] == separator) {
            parts << unescapeText(value.mid(start, i - start), v);
            start = i + 1;
        }
    }
    parts << unescapeText(value.mid(start), v);
    return parts;
}

} // namespace velmora::vcard
