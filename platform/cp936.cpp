#include "platform/cp936.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <cstring>

namespace velmora::cp936 {

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Encodes one code point (one or two UTF-16 units).
QByteArray encodeOne(QStringView unit)
{
    QStringEncoder enc("CP936", QStringConverter::Flag::Stateless);
    QByteArray out = enc.encode(unit);
    if (enc.hasError() || out.isEmpty())
        return QByteArrayLiteral("?");
    return out;
}

} // namespace

QByteArray encode(QStringView text)
{
    if (isAscii(text)) {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = char(text[i].unicode());
        return out;
    }
    QByteArray out;
    out.reserve(text.size() * 2);
    // Encode per character so that one unmappable character becomes exactly one "?".
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        QChar c = text[i];
        if (len == 1 && c.unicode() < 0x80)
            out.append(char(c.unicode()));
        else
            out.append(encodeOne(text.mid(i, len)));
        i += len;
    }
    return out;
}

QString decode(const char* data, qsizetype size)
{
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(data, size);
    QStringDecoder dec("CP936", QStringConverter::Flag::Stateless);
    QString out;
    out.reserve(size);
    // ICU drops some invalid sequences silently; walk lead/trail pairs ourselves so
    // every undecodable byte is visible as U+FFFD.
    qsizetype i = 0;
    while (i < size) {
        unsigned char b = static_cast<unsigned char>(data[i]);
        if (b < 0x80) {
            out.append(QChar(char16_t(b)));
            ++i;
            continue;
        }
        if (b >= 0x81 && b <= 0xFE && i + 1 < size) {
            unsigned char t = static_cast<unsigned char>(data[i + 1]);
            if (t >= 0x40 && t <= 0xFE && t != 0x7F) {
                QString s = dec.decode(QByteArrayView(data + i, 2));
                if (s.size() >= 1 && !dec.hasError()) {
                    out.append(s);
                    i += 2;
                    continue;
                }
                dec.resetState();
            }
        }
        if (b == 0x80) {
            QString s = dec.decode(QByteArrayView(data + i, 1));
            if (s.size() == 1 && !dec.hasError()) {
                out.append(s);
                ++i;
                continue;
            }
            dec.resetState();
        }
        out.append(QChar(QChar::ReplacementCharacter));
        ++i;
    }
    return out;
}

void encodeField(QStringView text, char* out, int width)
{
    QByteArray bytes = encode(text);
    int n = 0;
    // Walk whole characters so a double-byte one never spills past the field.
    while (n < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[n]);
        int len = (b >= 0x81 && b <= 0xFE && n + 1 < bytes.size()) ? 2 : 1;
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
        qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        int w = text[i].unicode() < 0x80 ? 1 : int(encodeOne(text.mid(i, len)).size());
        if (bytes + w > maxBytes)
            break;
        bytes += w;
        i += len;
    }
    return i;
}

qsizetype byteLength(QStringView text) { return encode(text).size(); }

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
