#include "search/cacheformat.h"

#include <QHash>

#include <climits>
#include <cstring>

// Inlined: one function of the library, and no library to load at the start.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace velmora::cacheformat {

namespace {

constexpr char kMagic[8] = { 'V', 'M', 'S', 'C', 'A', 'C', 'H', 'E' };
constexpr quint32 kVersion = 7;

template <typename T> T numberAt(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void putNumber(char* out, T v)
{
    std::memcpy(out, &v, sizeof v);
}

template <typename T> void appendNumber(QByteArray& out, T v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Identifies the layout of the cached fields: a change of the list makes old files stale.
quint32 layoutKey()
{
    quint32 h = 2166136261u;
    for (Field f : searchedFields()) {
        const FieldInfo& i = fieldInfo(f);
        for (int v : { int(f), i.offset, i.width, i.count }) {
            h ^= quint32(v);
            h *= 16777619u;
        }
    }
    return h;
}

void putStamp(char* out, const CardFileStamp& s)
{
    putNumber(out, s.size);
    putNumber(out + 8, s.mtimeNs);
    putNumber(out + 16, s.ctimeNs);
    putNumber(out + 24, s.inode);
    putNumber(out + 32, s.device);
}

constexpr int kElements = SearchedCard::Elements;
constexpr size_t PaddedElements = 48;
static_assert(PaddedElements >= size_t(kElements) && PaddedElements % 8 == 0);

// The element widths in cache order, then as many zeros as pad to PaddedElements.
const std::array<quint16, PaddedElements>& elementWidths()
{
    static const std::array<quint16, PaddedElements> widths = [] {
        std::array<quint16, PaddedElements> w {};
        size_t k = 0;
        for (Field f : searchedFields())
            for (int e = 0; e < fieldInfo(f).count; ++e)
                w[k++] = quint16(fieldInfo(f).width);
        return w;
    }();
    return widths;
}

constexpr qsizetype kCardHead = 4 + 2 * kElements;

// Whether `count` cards fill [q, end) exactly, each element within its
// field's width. Checked whole before the first visit, so a damaged section
// never yields half a folder.
bool cardsFit(const char* q, const char* const end, quint32 count)
{
    const std::array<quint16, PaddedElements>& widths = elementWidths();
    for (quint32 i = 0; i < count; ++i) {
        if (end - q < kCardHead)
            return false;
        const quint32 record = numberAt<quint32>(q);
        if (record == 0 || record > quint32(INT_MAX))
            return false;
        // Each element's length from its end and the one before, without
        // branches and padded to whole vectors, so the compiler checks many at
        // once; an end before the one before wraps round to too long.
        std::array<quint16, PaddedElements> ends {};
        std::array<quint16, PaddedElements> before {};
        std::memcpy(ends.data(), q + 4, 2 * size_t(kElements));
        std::memcpy(before.data() + 1, q + 4, 2 * size_t(kElements - 1));
        quint16 tooLong = 0;
        for (size_t k = 0; k < ends.size(); ++k)
            tooLong |= quint16(quint16(ends[k] - before[k]) > widths[k]);
        if (tooLong)
            return false;
        const quint16 bytes = ends[size_t(kElements - 1)];
        q += kCardHead;
        if (end - q < qsizetype(bytes))
            return false;
        q += bytes;
    }
    return q == end;
}

void visitCards(const char* q, quint32 count, const CardVisit& visit)
{
    SearchedCard card;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 record = numberAt<quint32>(q);
        const quint16 bytes = numberAt<quint16>(q + 4 + 2 * qsizetype(kElements - 1));
        card.point(q + kCardHead, q + 4);
        q += kCardHead + bytes;
        visit(int(record), card);
    }
}

} // namespace

quint64 checksum(QByteArrayView bytes)
{
    return XXH3_64bits(bytes.data(), size_t(bytes.size()));
}

Stamps stampsOf(const CardFileStamp& crd, const CardFileStamp& spc)
{
    Stamps s;
    putStamp(s.data(), crd);
    putStamp(s.data() + 40, spc);
    return s;
}

std::optional<quint32> sectionCount(QByteArrayView head, qint64 fileSize)
{
    if (head.size() < FileHead || fileSize < indexSize(0) || std::memcmp(head.data(), kMagic, 8) != 0)
        return std::nullopt;
    const quint32 version = numberAt<quint32>(head.data() + 8);
    const quint32 layout = numberAt<quint32>(head.data() + 12);
    const quint32 count = numberAt<quint32>(head.data() + 16);
    if (version != kVersion || layout != layoutKey() || count > MaxSections || indexSize(count) > fileSize)
        return std::nullopt;
    return count;
}

std::optional<std::vector<Entry>> decodeIndex(QByteArrayView index, qint64 fileSize)
{
    const std::optional<quint32> count = sectionCount(index, fileSize);
    if (!count || index.size() != indexSize(*count))
        return std::nullopt;
    const qint64 indexEnd = index.size() - 8;
    if (numberAt<quint64>(index.data() + indexEnd) != checksum(index.first(indexEnd)))
        return std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(*count);
    QHash<QByteArray, bool> seen;
    seen.reserve(*count);
    for (quint32 i = 0; i < *count; ++i) {
        const char* e = index.data() + FileHead + qint64(i) * EntrySize;
        Entry entry;
        entry.key = QByteArray(e, KeySize);
        std::memcpy(entry.stamps.data(), e + KeySize, StampsSize);
        const quint64 at = numberAt<quint64>(e + KeySize + StampsSize);
        const quint64 length = numberAt<quint64>(e + KeySize + StampsSize + 8);
        entry.sum = numberAt<quint64>(e + KeySize + StampsSize + 16);
        if (at < quint64(index.size()) || length < quint64(SectionHead) || at > quint64(fileSize)
            || length > quint64(fileSize) - at || seen.contains(entry.key))
            continue;
        entry.offset = qint64(at);
        entry.length = qint64(length);
        seen.insert(entry.key, true);
        entries.push_back(std::move(entry));
    }
    return entries;
}

QByteArray encodeIndex(const std::vector<Entry>& sections)
{
    const quint32 count = quint32(sections.size());
    const qint64 size = indexSize(count);
    QByteArray out(size, Qt::Uninitialized);
    char* h = out.data();
    std::memcpy(h, kMagic, 8);
    putNumber(h + 8, kVersion);
    putNumber(h + 12, layoutKey());
    putNumber(h + 16, count);
    quint64 at = quint64(size);
    for (size_t i = 0; i < sections.size(); ++i) {
        const Entry& s = sections[i];
        char* e = h + FileHead + qint64(i) * EntrySize;
        std::memcpy(e, s.key.constData(), KeySize);
        std::memcpy(e + KeySize, s.stamps.data(), StampsSize);
        putNumber(e + KeySize + StampsSize, at);
        putNumber(e + KeySize + StampsSize + 8, quint64(s.length));
        putNumber(e + KeySize + StampsSize + 16, s.sum);
        at += quint64(s.length);
    }
    putNumber(h + size - 8, checksum(QByteArrayView(h, size - 8)));
    return out;
}

bool visitSection(
    QByteArrayView section, quint64 sum, QByteArrayView key, const Stamps& stamps, const CardVisit& visit)
{
    const char* p = section.data();
    if (section.size() < SectionHead || key.size() != KeySize || checksum(section) != sum
        || std::memcmp(p, key.data(), KeySize) != 0
        || std::memcmp(p + KeySize, stamps.data(), StampsSize) != 0)
        return false;
    const quint32 count = numberAt<quint32>(p + KeySize + StampsSize);
    if (!cardsFit(p + SectionHead, p + section.size(), count))
        return false;
    visitCards(p + SectionHead, count, visit);
    return true;
}

void visitWrittenSection(const QByteArray& section, const CardVisit& visit)
{
    visitCards(section.constData() + SectionHead,
        numberAt<quint32>(section.constData() + KeySize + StampsSize), visit);
}

SectionWriter::SectionWriter(QByteArrayView key, const Stamps& stamps)
{
    Q_ASSERT(key.size() == KeySize);
    m_bytes.append(key.data(), KeySize);
    m_bytes.append(stamps.data(), StampsSize);
    appendNumber(m_bytes, quint32(0));
}

void SectionWriter::add(int record, const SearchedCard& card)
{
    appendNumber(m_bytes, quint32(record));
    const qsizetype endsAt = m_bytes.size();
    m_bytes.resize(m_bytes.size() + 2 * qsizetype(kElements));
    quint16 at = 0;
    for (int k = 0; k < kElements; ++k) {
        const QByteArrayView b = card.element(k);
        at = quint16(at + b.size());
        putNumber(m_bytes.data() + endsAt + 2 * qsizetype(k), at);
        m_bytes.append(b.data(), b.size());
    }
    ++m_count;
}

QByteArray SectionWriter::take()
{
    putNumber(m_bytes.data() + KeySize + StampsSize, m_count);
    m_count = 0;
    return std::exchange(m_bytes, QByteArray());
}

} // namespace velmora::cacheformat
