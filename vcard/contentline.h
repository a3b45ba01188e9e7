#pragma once
// One logical line of a vCard as a Property: group, name, parameters and the
// value decoded by its encoding and charset. Inside vcard/ only.

#include "vcard/vcardsyntax.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace velmora::vcard {

// The first and last `c` in `s`, -1 when none. The pieces of a line are
// short: a plain loop beats the library's general search on them.
inline qsizetype indexOfUnit(QStringView s, char16_t c)
{
    const char16_t* const begin = s.utf16();
    const char16_t* const found = std::find(begin, begin + s.size(), c);
    return found == begin + s.size() ? -1 : found - begin;
}

inline qsizetype lastIndexOfUnit(QStringView s, char16_t c)
{
    for (qsizetype i = s.size(); i > 0; --i)
        if (s.utf16()[i - 1] == c)
            return i - 1;
    return -1;
}

inline bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: every value of a file passes through here.
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    for (quint64 w; end - p >= qsizetype(sizeof w); p += sizeof w) {
        std::memcpy(&w, p, sizeof w);
        if (w & 0x8080808080808080ULL)
            return false;
    }
    for (; p != end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

// False when the line has no name before a colon.
bool parseLine(const QByteArray& line, Property* p);
// +1 for the first line of a card, -1 for its last, 0 for any other.
int cardBoundary(const Property& p);

} // namespace velmora::vcard
