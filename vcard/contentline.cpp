/*
 * Turns one unfolded vCard line into a Property. The line is cut at the colon that starts its
 * value; the head gives group, name and parameters, and these decide how the value is decoded:
 * Base64 into bytes, anything else into text, after undoing quoted-printable where it is named.
 * Parameters must therefore be parsed before the value. Names are stored in upper case, and the
 * lookups and the BEGIN/END test rely on that.
 */
#include "vcard/contentline.h"

#include "vcard/propertynames.h"
#include "vcard/unfolding.h"

#include <QStringDecoder>
#include <QVarLengthArray>

namespace velmora::vcard {

using namespace Qt::StringLiterals;

namespace {

// Returns -1 for a character that is no hex digit, which the caller uses to tell an escape from a
// plain "=".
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

// "=E4" becomes the single byte 0xE4 (14 * 16 + 4). A "=" without two hex digits after it is kept
// as it stands, unless it is the last byte. The result is still in the line's charset, so text
// decoding has to follow.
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
    // A charset name Qt does not know, or one the bytes do not fit, falls through to UTF-8 instead
    // of failing the value.
    if (!charset.isEmpty()) {
        QStringDecoder named(charset.toLatin1().constData());
        if (named.isValid()) {
            QString s = named.decode(bytes);
            if (!named.hasError())
                return s;
        }
    }
    // UTF-8 comes before GB 18030 because its strict form exposes a wrong guess, while many UTF-8
    // texts would also pass as GB 18030.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    // 8-bit text without a valid charset: Chinese writers of 2.1 used GB 18030's subsets.
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(bytes);
    // Without a GB 18030 decoder the text keeps the replacement characters of the UTF-8 attempt.
    return s;
}

// Undoes the quotes and caret escapes of a parameter value: "^n" is a line feed, "^^" a caret and
// "^'" a double quote. A caret before any other character, or at the end, stays as it is.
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
    // In TYPE="a;b";PREF the quoted semicolon does not split, so the parts are TYPE="a;b" and
    // PREF. The last part is handed over even when empty.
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

} // namespace

// Collects the types of every TYPE parameter in lower case, whether they came as TYPE=HOME,WORK or
// as separate parameters; both forms give "home" and "work". Empty list items are skipped.
QStringList Property::types() const
{
    QStringList out;
    for (const auto& [k, v] : params) {
        if (k != u"TYPE"_s)
            continue;
        qsizetype start = 0;
        // The end itself is a valid start, as after a trailing comma; the empty part found there
        // is skipped and moves the start past the end.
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

// The type has to be given in lower case, because the comparison is exact and the list is
// lower-cased.
bool Property::hasType(QStringView type) const
{
    for (const QString& t : types())
        if (t == type)
            return true;
    return false;
}

// The first parameter of that name wins. The name must be in upper case; a missing parameter and
// an empty one both read as empty.
QString Property::param(QStringView name) const
{
    for (const auto& [k, v] : params)
        if (k == name)
            return v;
    return {};
}

// Expects a fresh Property: parameters are appended, and group and binary flag are not reset. When
// it returns false, nothing in it has been written.
bool parseLine(const QByteArray& line, Property* p)
{
    const qsizetype colon = valueStart(line);
    if (colon <= 0)
        return false;
    // Names and parameters are ASCII; UTF-8 keeps a stray byte readable.
    const QByteArrayView headBytes = QByteArrayView(line).first(colon);
    // An ASCII head is widened on the stack; only the pieces kept become strings.
    QVarLengthArray<char16_t, 256> headBuffer;
    // The view below points into this string or the stack buffer, so both have to live until the
    // parameters are read.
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
    // "item1.TEL" gives the group "item1" and the name "TEL"; with several dots the last one
    // divides.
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
            // Parameters without "=" are the short form of vCard 2.1: in
            // "TEL;HOME;QUOTED-PRINTABLE:" the known encodings become ENCODING and the rest become
            // TYPE, so later code needs to look for one form only.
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
    // 3.0 writes "B" where 2.1 writes "BASE64". Only the data is filled here; the text value stays
    // empty and the charset is not consulted.
    if (encoded
        && (encoding.compare(u"B"_s, Qt::CaseInsensitive) == 0
            || encoding.compare(u"BASE64"_s, Qt::CaseInsensitive) == 0)) {
        QByteArray compact = raw.toByteArray();
        compact.replace(' ', QByteArray()).replace('\t', QByteArray());
        p->data = QByteArray::fromBase64(compact);
        p->isBinary = true;
        return true;
    }
    // Quoted-printable is undone first, as the charset applies to the bytes it yields.
    if (encoded && encoding.compare(u"QUOTED-PRINTABLE"_s, Qt::CaseInsensitive) == 0)
        p->value = decodeText(quotedPrintable(raw), p->param(u"CHARSET"_s));
    else
        p->value = decodeText(raw, p->param(u"CHARSET"_s));
    return true;
}

// The value is compared without regard to case or outer spaces, so "begin:vcard " counts, while
// BEGIN of another object such as VEVENT gives 0. The name must already be in upper case.
int cardBoundary(const Property& p)
{
    static const QString begin = QStringLiteral("BEGIN"), end = QStringLiteral("END");
    const bool isBegin = p.name == begin;
    if ((!isBegin && p.name != end) || p.value.trimmed().toUpper() != u"VCARD"_s)
        return 0;
    return isBegin ? 1 : -1;
}

} // namespace velmora::vcard
