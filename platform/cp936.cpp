#include "platform/cp936.h"

#include <QStringList>

#include <cstring>

namespace velmora::cp936 {

namespace {

bool isLead(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}
bool isTrail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// The code page as two lookups, made from ICU's mapping when the program is
// built (cp936tables): a search reading 100 000 cards decodes by table.
#include "cp936tables.inc"

int widthOf(uint16_t code)
{
    return code > 0xFF ? 2 : 1;
}

// Code page bytes of the character at text[i], 0 when the code page cannot
// hold it (NUL is 0 as well); `i` moves onto its last unit. A character
// outside the basic plane, a surrogate pair, is one character, never in the
// code page; so is a lone surrogate.
uint16_t codeAt(QStringView text, qsizetype& i)
{
    const char16_t c = text[i].unicode();
    if (c < 0x80)
        return c;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        ++i;
    return QChar::isSurrogate(c) ? 0 : kEncodeTable[c];
}

} // namespace

QByteArray encode(QStringView text)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char* p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        // What the code page cannot hold is one "?".
        const uint16_t code = codeAt(text, i);
        if (code == 0) {
            *p++ = '?';
        } else if (code > 0xFF) {
            *p++ = char(code >> 8);
            *p++ = char(code & 0xFF);
        } else {
            *p++ = char(code);
        }
    }
    out.truncate(p - out.constData());
    return out;
}

QString decode(const char* data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    qsizetype n = 0;
    for (qsizetype i = 0; i < size;) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b < 0x80) {
            dst[n++] = b;
            ++i;
            continue;
        }
        char16_t c = 0;
        if (isLead(b) && i + 1 < size && isTrail(static_cast<unsigned char>(data[i + 1]))) {
            c = kDecodeTable[size_t((b - 0x80) * 256 + static_cast<unsigned char>(data[i + 1]))];
            if (c) {
                dst[n++] = c;
                i += 2;
                continue;
            }
        } else if (b == 0x80) {
            c = kDecodeTable[0];
        }
        // Every byte that does not decode is shown, never dropped.
        dst[n++] = c ? c : char16_t(QChar::ReplacementCharacter);
        ++i;
    }
    out.truncate(n);
    return out;
}

bool encodeField(QStringView text, char* out, int width)
{
    // Straight into the field, as encode() would write it: every card field
    // of an import passes through here.
    bool whole = true;
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        uint16_t code = codeAt(text, i);
        if (c == 0) {
            whole = false;
        } else if (code == 0) {
            code = '?';
            whole = false;
        }
        // A double-byte character that would spill past the field is dropped whole, and so is the rest.
        const int len = widthOf(code);
        if (n + len > width) {
            whole = false;
            break;
        }
        if (len == 2)
            out[n++] = char(code >> 8);
        out[n++] = char(code & 0xFF);
    }
    std::memset(out + n, ' ', size_t(width - n));
    return whole;
}

qsizetype prefixFitting(QStringView text, int maxBytes)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype last = i;
        const int w = widthOf(codeAt(text, last));
        if (bytes + w > maxBytes)
            break;
        bytes += w;
        i = last + 1;
    }
    return i;
}

qsizetype byteLength(QStringView text)
{
    return encode(text).size();
}

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) {
        out.append(encode(l));
        out.append("\r\n");
    }
    return out;
}

} // namespace velmora::cp936
