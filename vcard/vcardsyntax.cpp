#include "vcard/vcardsyntax.h"

#include <QStringDecoder>

namespace velmora::vcard {

namespace {

constexpr int MaxLine = 75;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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
    for (const auto& [k, v] : params)
        if (k == u"TYPE")
            for (const QString& t : v.split(u',', Qt::SkipEmptyParts))
                out << t.trimmed().toLower();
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
    if (in.startsWith("\xEF\xBB\xBF"))
        return in.sliced(3).toByteArray();
    const bool le = in.startsWith("\xFF\xFE"), be = in.startsWith("\xFE\xFF");
    if (le || be) {
        QStringDecoder d(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return QString(d.decode(in.sliced(2))).toUtf8();
    }
    return in.toByteArray();
}

QList<QByteArray> physicalLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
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

bool headHas(QByteArrayView line, QByteArrayView word)
{
    const qsizetype colon = valueStart(line);
    return colon > 0 && line.first(colon).toByteArray().toUpper().contains(word);
}

bool isBase64Text(QByteArrayView line)
{
    if (line.isEmpty())
        return false;
    for (char c : line)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
              || c == '=' || c == ' ' || c == '\t'))
            return false;
    return true;
}

// Folded lines joined; 2.1's quoted-printable soft breaks and its base64
// blocks, whose lines need not start with a space, joined too.
QList<QByteArray> logicalLines(const QByteArray& text)
{
    QList<QByteArray> out;
    bool softBreak = false, base64 = false;
    for (const QByteArray& line : physicalLines(text)) {
        if (!out.isEmpty() && softBreak) {
            out.last().chop(1);
            out.last().append(line);
        } else if (!out.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            out.last().append(line.mid(1));
        } else if (!out.isEmpty() && base64 && isBase64Text(line)) {
            out.last().append(line);
            continue;
        } else {
            if (line.trimmed().isEmpty()) {
                base64 = false;
                softBreak = false;
                continue;
            }
            out.append(line);
            base64 = headHas(line, "BASE64");
        }
        softBreak = out.last().endsWith('=') && headHas(out.last(), "QUOTED-PRINTABLE");
    }
    return out;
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

QString decodeText(const QByteArray& bytes, const QString& charset)
{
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

QString unquoted(QString v, bool caret)
{
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.mid(1, v.size() - 2);
    if (!caret || !v.contains(u'^'))
        return v;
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

QList<QString> splitOutsideQuotes(const QString& s, QChar sep)
{
    QList<QString> parts;
    QString cur;
    bool quoted = false;
    for (QChar c : s) {
        if (c == u'"')
            quoted = !quoted;
        if (c == sep && !quoted) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}

bool parseLine(const QByteArray& line, Property* p)
{
    const qsizetype colon = valueStart(line);
    if (colon <= 0)
        return false;
    // Names and parameters are ASCII; UTF-8 keeps a stray byte readable.
    const QList<QString> head = splitOutsideQuotes(QString::fromUtf8(line.left(colon)), u';');
    QString name = head.first().trimmed();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) {
        p->group = name.left(dot);
        name = name.mid(dot + 1);
    }
    p->name = name.toUpper();
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString& part = head[i];
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0) {
            const QString bare = part.trimmed().toUpper();
            if (bare.isEmpty())
                continue;
            if (bare == u"QUOTED-PRINTABLE" || bare == u"BASE64" || bare == u"8BIT" || bare == u"7BIT")
                p->params.append({QStringLiteral("ENCODING"), bare});
            else
                p->params.append({QStringLiteral("TYPE"), bare});
            continue;
        }
        p->params.append({part.left(eq).trimmed().toUpper(), unquoted(part.mid(eq + 1).trimmed(), true)});
    }
    const QByteArray raw = line.mid(colon + 1);
    const QString encoding = p->param(u"ENCODING").toUpper();
    if (encoding == u"B" || encoding == u"BASE64") {
        QByteArray compact = raw;
        compact.replace(' ', QByteArray()).replace('\t', QByteArray());
        p->data = QByteArray::fromBase64(compact);
        p->isBinary = true;
        return true;
    }
    const QByteArray bytes = encoding == u"QUOTED-PRINTABLE" ? quotedPrintable(raw) : raw;
    p->value = decodeText(bytes, p->param(u"CHARSET"));
    return true;
}

} // namespace

QList<RawCard> parseVcards(QByteArrayView bytes, bool* isVcard)
{
    QList<RawCard> cards;
    bool any = false;
    int depth = 0;
    for (const QByteArray& line : logicalLines(normalised(bytes))) {
        Property p;
        if (!parseLine(line, &p))
            continue;
        const QString v = p.value.trimmed().toUpper();
        if (p.name == u"BEGIN" && v == u"VCARD") {
            if (depth++ == 0) {
                any = true;
                cards.append(RawCard{});
            }
            continue;
        }
        if (p.name == u"END" && v == u"VCARD") {
            if (depth > 0)
                --depth;
            continue;
        }
        // Agents nested in a card are not cards of the file.
        if (depth != 1)
            continue;
        if (p.name == u"VERSION") {
            cards.last().version = v == u"2.1" ? Version::V21 : v == u"4.0" ? Version::V40 : Version::V30;
            continue;
        }
        cards.last().properties.append(p);
    }
    if (isVcard)
        *isVcard = any;
    return cards;
}

QString unescapeText(QStringView value, Version v)
{
    if (!value.contains(u'\\'))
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
