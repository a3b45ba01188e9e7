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

struct Tables
{
    const char16_t* decode;
    const uint16_t* encode;
};

const Tables& tables()
{
    static constexpr Tables t { kDecodeTable, kEncodeTable };
    return t;
}

// Code page bytes of one UTF-16 unit, 0 when the code page cannot hold it.
uint16_t codeOf(char16_t c)
{
    return c < 0x80 ? c : tables().encode[c];
}

int widthOf(uint16_t code)
{
    return code > 0xFF ? 2 : 1;
}

} // namespace

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        // A character outside the basic plane is never in the code page: one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        const uint16_t code = QChar::isSurrogate(c) ? 0 : codeOf(c);
        if (code == 0)
            out.append('?');
        else if (code > 0xFF)
            out.append(char(code >> 8)).append(char(code & 0xFF));
        else
            out.append(char(code));
    }
    return out;
}

QString decode(const char* data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    qsizetype n = 0;
    const Tables* t = nullptr;
    for (qsizetype i = 0; i < size;) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b < 0x80) {
            dst[n++] = b;
            ++i;
            continue;
        }
        if (!t)
            t = &tables();
        char16_t c = 0;
        if (isLead(b) && i + 1 < size && isTrail(static_cast<unsigned char>(data[i + 1]))) {
            c = t->decode[size_t((b - 0x80) * 256 + static_cast<unsigned char>(data[i + 1]))];
            if (c) {
                dst[n++] = c;
                i += 2;
                continue;
            }
        } else if (b == 0x80) {
            c = t->decode[0];
        }
        // Every byte that does not decode is shown, never dropped.
        dst[n++] = c ? c : char16_t(QChar::ReplacementCharacter);
        ++i;
    }
    out.truncate(n);
    return out;
}

void encodeField(QStringView text, char* out, int width)
{
    const QByteArray bytes = encode(text);
    int n = 0;
    // Walk whole characters so a double-byte one never spills past the field.
    while (n < bytes.size()) {
        const int len = (isLead(static_cast<unsigned char>(bytes[n])) && n + 1 < bytes.size()) ? 2 : 1;
        if (n + len > width)
            break;
        n += len;
    }
    std::memcpy(out, bytes.constData(), size_t(n));
    std::memset(out + n, ' ', size_t(width - n));
}

qsizetype prefixFitting(QStringView text, int maxBytes)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const uint16_t code = QChar::isSurrogate(c) ? 0 : codeOf(c);
        const int w = code == 0 ? 1 : widthOf(code);
        if (bytes + w > maxBytes)
            break;
        bytes += w;
        i += pair ? 2 : 1;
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
