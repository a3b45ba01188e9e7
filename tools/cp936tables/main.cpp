// Writes code page 936 as two C++ tables, made from ICU's own mapping at build
// time, so the program neither loads ICU's converter nor builds the tables
// when it first reads a card.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <cstdio>
#include <vector>

namespace {

void writeArray(QByteArray& out, const char* declaration, const uint16_t* values, size_t count)
{
    out += declaration;
    out += " = {\n";
    for (size_t i = 0; i < count; ++i) {
        out += "0x" + QByteArray::number(values[i], 16) + ',';
        if (i % 16 == 15)
            out += '\n';
    }
    out += "};\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp936tables OUTPUT\n");
        return 2;
    }
    // Index (lead - 0x80) * 256 + trail; 0 = not a character. Index 0 holds 0x80 alone.
    std::vector<uint16_t> decode(128 * 256, 0);
    // UTF-16 unit -> code page bytes (high byte lead, low byte trail; < 0x100 for one byte); 0 = none.
    std::vector<uint16_t> encode(65536, 0);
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
    if (!dec.isValid()) {
        std::fprintf(stderr, "cp936tables: this Qt has no CP936 converter\n");
        return 1;
    }
    const QString all = dec.decode(bytes);
    qsizetype at = 0;
    int mapped = 0;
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
        ++mapped;
    }
    // GBK holds some 21 000 characters; far fewer means the converter is not it.
    if (mapped < 20000) {
        std::fprintf(stderr, "cp936tables: the converter mapped only %d characters\n", mapped);
        return 1;
    }

    QByteArray out = "// Made by cp936tables from ICU's CP936 converter; do not edit.\n";
    writeArray(out, "const char16_t kDecodeTable[128 * 256]", decode.data(), decode.size());
    writeArray(out, "const uint16_t kEncodeTable[65536]", encode.data(), encode.size());
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "cp936tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
