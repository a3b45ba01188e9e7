#pragma once
// The lines of a vCard file's text: physical lines at any line end, and the
// logical lines they make once folds and 2.1's continuations are joined.
// Inside vcard/ only.

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

namespace velmora::vcard {

// The next line of the text from `at`, without its line end; false at the end.
inline bool nextPhysicalLine(QByteArrayView text, qsizetype* at, QByteArrayView* line)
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
inline qsizetype valueStart(QByteArrayView line)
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
inline bool headHas(QByteArrayView line, QByteArrayView word)
{
    const qsizetype colon = valueStart(line);
    const char first = char(word[0] | 0x20);
    for (qsizetype i = 0; colon > 0 && i + word.size() <= colon; ++i)
        if (char(line[i] | 0x20) == first
            && qstrnicmp(line.data() + i, word.size(), word.data(), word.size()) == 0)
            return true;
    return false;
}

inline bool isBase64Text(QByteArrayView line)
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

} // namespace velmora::vcard
