#pragma once
// The search cache file's format, bytes in and bytes out, no file access: a
// head (magic, version, layout, section count), an entry per section (folder
// key, stamps, offset, length, checksum), the checksum of all before it;
// then the sections (key, stamps, card count, cards). Each card is its record
// number (4 bytes), where each of its elements ends (2 bytes each, in cache
// order, counted from the first element's start), then the elements' bytes.
// Numbers are in the machine's order: the file never leaves the machine.
//
// Every count, offset and length read from the bytes is checked against the
// bytes there are before it is used; what does not pass is not used at all.

#include "search/searchedcard.h"
#include "store/cardfolder.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace velmora::cacheformat {

constexpr qsizetype FileHead = 8 + 4 + 4 + 4;
constexpr qsizetype KeySize = 20;
constexpr qsizetype StampsSize = 80;
constexpr qsizetype EntrySize = KeySize + StampsSize + 8 + 8 + 8;
constexpr qsizetype SectionHead = KeySize + StampsSize + 4;
// Far more folders than a store holds; a head that claims more is not read
// on, so a damaged count never costs more than this index's memory.
constexpr quint32 MaxSections = 1 << 20;

// The bytes of the head and of the index after it, its checksum included.
constexpr qint64 indexSize(quint32 sections)
{
    return FileHead + qint64(sections) * EntrySize + 8;
}

// XXH3 of the bytes: it reads at memory speed, so a search barely notices it.
quint64 checksum(QByteArrayView bytes);

// The stamps of a folder's card.Crd and card.Spc as the file keeps them.
using Stamps = std::array<char, StampsSize>;
Stamps stampsOf(const CardFileStamp& crd, const CardFileStamp& spc);

// A section as the index names it.
struct Entry
{
    QByteArray key; // KeySize bytes
    Stamps stamps;
    qint64 offset = 0;
    qint64 length = 0;
    quint64 sum = 0;
};

// How many sections the file of `fileSize` bytes says it holds, from its
// first FileHead bytes; nullopt when they are not of this version and
// layout or claim more than the file or MaxSections holds.
std::optional<quint32> sectionCount(QByteArrayView head, qint64 fileSize);

// The entries of the index (`index`, indexSize(count) bytes), in file order;
// nullopt when its checksum does not fit. An entry whose section does not
// lie after the index and inside the file, or that names a folder a second
// time, is left out.
std::optional<std::vector<Entry>> decodeIndex(QByteArrayView index, qint64 fileSize);

// The head and index for sections of these keys, stamps, lengths and sums
// laid end to end right after it; the offsets are worked out here.
QByteArray encodeIndex(const std::vector<Entry>& sections);

using CardVisit = std::function<void(int record, const SearchedCard& card)>;

// Hands every card of a section to `visit` when it is the section of `key`
// and `stamps`, has the checksum `sum`, and its cards fill it exactly, each
// element within its field's width; false, and nothing visited, otherwise.
bool visitSection(
    QByteArrayView section, quint64 sum, QByteArrayView key, const Stamps& stamps, const CardVisit& visit);

// Hands every card of a section that SectionWriter made in this process to
// `visit`, unchecked.
void visitWrittenSection(const QByteArray& section, const CardVisit& visit);

// A section built card by card, as the folder hands them over.
class SectionWriter final
{
public:
    SectionWriter(QByteArrayView key, const Stamps& stamps);
    void add(int record, const SearchedCard& card);
    // The section's bytes, once all its cards are added.
    QByteArray take();

private:
    QByteArray m_bytes;
    quint32 m_count = 0;
};

} // namespace velmora::cacheformat
