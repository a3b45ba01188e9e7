// Code page 936 both ways. Bytes: decoding never drops a byte's worth of text
// and a decoded text encodes to bytes that decode to it again. Text (the same
// bytes as UTF-16): what the code page holds comes back unchanged, every other
// character becomes one "?", and the field writer agrees with the encoder.
#include "fuzz/fuzzsupport.h"
#include "platform/cp936.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString decoded = cp936::decode(bytes);
    fuzz::check(decoded.size() <= bytes.size() && 2 * decoded.size() >= bytes.size(),
        "decoding changed the amount of text", fuzz::dump(bytes));
    fuzz::check(!decoded.contains(QChar(0)) || bytes.contains('\0'), "a NUL appeared", fuzz::dump(bytes));
    const QByteArray again = cp936::encode(decoded);
    if (!decoded.contains(QChar(QChar::ReplacementCharacter)))
        fuzz::check(
            cp936::decode(again) == decoded, "decoded text does not survive encoding", fuzz::dump(bytes));

    // The same bytes as UTF-16 text, lone surrogates and all.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    const QByteArray encoded = cp936::encode(text);
    fuzz::check(cp936::byteLength(text) == encoded.size(), "byteLength differs from the encoding");
    const QString back = cp936::decode(encoded);
    // Character by character: held ones return, others are one "?" each.
    qsizetype j = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString one = pair ? text.mid(i, 2) : text.mid(i, 1);
        const QByteArray code = cp936::encode(one);
        fuzz::check(code.size() == 1 || code.size() == 2, "a character took no or many bytes", one);
        const QString seen = back.mid(j, 1);
        fuzz::check(seen == one || (seen == u"?" && code == "?"), "a character came back changed", one);
        j += 1;
        if (pair)
            ++i;
    }
    fuzz::check(j == back.size(), "the text came back longer or shorter");

    // The field writer: the longest prefix that fits, padded with spaces.
    for (int width : { 1, 2, 5, 13, 40 }) {
        std::vector<char> field(size_t(width), 'x');
        cp936::encodeField(text, field.data(), width);
        const qsizetype fits = cp936::prefixFitting(text, width);
        QByteArray expected = cp936::encode(QStringView(text).left(fits));
        fuzz::check(expected.size() <= width, "prefixFitting gives more than fits");
        expected.append(QByteArray(width - expected.size(), ' '));
        fuzz::check(QByteArray(field.data(), width) == expected,
            "encodeField differs from the fitting prefix", QString::number(width));
        if (fits < text.size())
            fuzz::check(cp936::byteLength(QStringView(text).left(fits + 1)) > width
                    || (text[fits].isHighSurrogate() && fits + 1 < text.size()),
                "prefixFitting stops early", QString::number(width));
    }
    return 0;
}
