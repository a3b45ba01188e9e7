// Content lines on the way out: folding, text escapes, parameter values.
#include "vcard/vcardsyntax.h"

namespace velmora::vcard {

namespace {

// The limit counts bytes, without the line break.
constexpr int MaxLine = 75;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

// A line of 200 ASCII bytes is written as pieces of 75, 74 and 51 bytes; after the first, each has
// one byte less room for the space that marks a continuation.
void appendFolded(QByteArray& out, QByteArrayView line)
{
    qsizetype at = 0;
    int room = MaxLine;
    while (line.size() - at > room) {
        qsizetype cut = at + room;
        // Back to the start of the UTF-8 sequence the cut would split.
        while (cut > at && isContinuationByte(line[cut]))
            --cut;
        // Only continuation bytes in the whole window, so not valid UTF-8: cut at full width, or
        // the loop would never advance.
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

// A line break becomes "\n" in letters, whether it was CR LF, CR or LF, so the value stays on one
// content line.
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

// The counterpart of the caret decoding on reading: a,"b" is written as "a,^'b^'".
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
        // Dropped, so that CR LF gives a single "^n".
        case u'\r':
            break;
        // Unquoted, these would end the list item, the parameter or the head of the line.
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

} // namespace velmora::vcard
