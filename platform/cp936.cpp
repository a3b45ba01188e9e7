#include "platform/cp936.h"

#include <QStringDecoder>
#include <QStringList>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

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

// The code page as two tables, made once from ICU's own mapping: decoding and
// encoding are then lookups, which matters when a search reads 100 000 cards.
struct Tables
{
    // Index (lead - 0x80) * 256 + trail; 0 = not a character. Index 0 holds 0x80 alone.
    std::array<char16_t, 128 * 256> decode {};
    // UTF-16 unit -> code page bytes (high byte lead, low byte trail; < 0x100 for one byte); 0 = none.
    std::array<uint16_t, 65536> encode {};

    Tables()
    {
        for (int c = 0; c < 0x80; ++c)
            encode[size_t(c)] = uint16_t(c);
        // Every candidate in one call to the decoder: each followed by a line
        // feed, which no lead or trail byte can be, so a candidate that does
        // not decode cannot disturb the next one.
        std::vector<uint16_t> codes;
        codes.reserve(126 * 190 + 1);
        codes.push_back(0x80);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F)
                    codes.push_back(uint16_t(lead << 8 | trail));
        QByteArray bytes;
        bytes.reserve(qsizetype(codes.size()) * 3);
        for (uint16_t code : codes) {
            if (code > 0xFF)
                bytes.append(char(code >> 8));
            bytes.append(char(code & 0xFF));
            bytes.append('\n');
        }
        QStringDecoder dec("CP936", QStringConverter::Flag::Stateless);
        const QString all = dec.decode(bytes);
        qsizetype at = 0;
        for (uint16_t code : codes) {
            const qsizetype nl = all.indexOf(u'\n', at);
            if (nl < 0)
                break;
            const QStringView one = QStringView(all).mid(at, nl - at);
            at = nl + 1;
            if (one.size() != 1 || one[0] == QChar::ReplacementCharacter || one[0].isSurrogate())
                continue;
            const char16_t c = one[0].unicode();
            decode[size_t(code > 0xFF ? ((code >> 8) - 0x80) * 256 + (code & 0xFF) : 0)] = c;
            if (encode[c] == 0)
                encode[c] = code;
        }
    }
};

const Tables& tables()
{
    static const std::unique_ptr<Tables> t = std::make_unique<Tables>();
    return *t;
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
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char* p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        // A character outside the basic plane is never in the code page: one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        const uint16_t code = QChar::isSurrogate(c) ? 0 : codeOf(c);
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

bool encodeField(QStringView text, char* out, int width)
{
    // Straight into the field, as encode() would write it: every card field
    // of an import passes through here.
    bool whole = true;
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        uint16_t code = c;
        if (c == 0) {
            whole = false;
        } else if (c >= 0x80) {
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            code = QChar::isSurrogate(c) ? 0 : codeOf(c);
            if (code == 0) {
                code = '?';
                whole = false;
            }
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
