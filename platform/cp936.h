#pragma once
// The one place where text meets code page 936, the encoding of every file the
// program reads or writes.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace velmora::cp936 {

// Characters the code page cannot hold become "?".
QByteArray encode(QStringView text);
// Bytes that do not decode become U+FFFD.
QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

// Writes text into exactly width bytes: left-aligned, padded with spaces, cut
// to width. A double-byte character that would straddle the end is dropped whole.
// False when the field does not hold the text as given: cut, a character
// became "?", or a NUL (which ends a field's text) was written.
bool encodeField(QStringView text, char* out, int width);

// Length of the longest prefix of `text` whose encoding fits in maxBytes,
// counted in UTF-16 units (never splitting a character).
qsizetype prefixFitting(QStringView text, int maxBytes);

// Number of bytes the text takes in the code page.
qsizetype byteLength(QStringView text);

// Text files of the program use CR LF line ends.
QByteArray encodeLines(const QStringList& lines);

} // namespace velmora::cp936
