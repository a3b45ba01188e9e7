// Any bytes through the search cache's format, with no file in between: as
// the cards of a section (whose checksum is made to fit, so the structure
// checks are what stands), or as a file's head and index (its checksum made
// to fit). A section is served whole or not at all, each element inside it
// and within its field's width, and what is served encodes back to the very
// bytes; an index names only sections after it and inside the file, each
// folder once, and encodes back to the same entries.
#include "fuzz/fuzzsupport.h"
#include "search/cacheformat.h"

#include <QCryptographicHash>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace velmora;
using namespace velmora::cacheformat;

namespace {

struct Served
{
    QList<int> records;
    bool inside = true;
    bool withinWidth = true;
    QByteArray again; // the served cards written as a section anew
};

const std::vector<int>& elementWidths()
{
    static const std::vector<int> widths = [] {
        std::vector<int> w;
        for (Field f : searchedFields())
            for (int e = 0; e < fieldInfo(f).count; ++e)
                w.push_back(fieldInfo(f).width);
        return w;
    }();
    return widths;
}

Served serve(QByteArrayView section, quint64 sum, QByteArrayView key, const Stamps& stamps, bool* accepted)
{
    Served s;
    SectionWriter writer(key, stamps);
    *accepted = visitSection(section, sum, key, stamps, [&](int record, const SearchedCard& card) {
        s.records << record;
        for (int k = 0; k < SearchedCard::Elements; ++k) {
            const QByteArrayView v = card.element(k);
            s.inside = s.inside && v.data() >= section.data()
                && v.data() + v.size() <= section.data() + section.size();
            s.withinWidth = s.withinWidth && v.size() <= elementWidths()[size_t(k)];
        }
        writer.add(record, card);
    });
    s.again = writer.take();
    return s;
}

// The bytes after the count as a section's cards.
void checkSection(
    quint32 count, const char* cards, qsizetype size, const QByteArray& key, const Stamps& stamps)
{
    QByteArray section = key;
    section.append(stamps.data(), StampsSize);
    section.append(reinterpret_cast<const char*>(&count), 4);
    section.append(cards, size);
    const quint64 sum = checksum(section);
    bool accepted = false;
    const Served s = serve(section, sum, key, stamps, &accepted);
    if (!accepted) {
        fuzz::check(s.records.isEmpty(), "a refused section served cards");
        return;
    }
    fuzz::check(s.records.size() == qsizetype(count), "a section served other than its count");
    fuzz::check(s.inside, "an element outside its section", fuzz::dump(section));
    fuzz::check(s.withinWidth, "an element wider than its field", fuzz::dump(section));
    fuzz::check(s.again == section, "the served cards encode to other bytes", fuzz::dump(section));
    // Another folder's key, other stamps or another sum: the same bytes are refused.
    Stamps other = stamps;
    other[0] = char(other[0] ^ 1);
    QByteArray otherKey = key;
    otherKey[0] = char(otherKey[0] ^ 1);
    bool refused = false;
    fuzz::check(serve(section, sum + 1, key, stamps, &refused).records.isEmpty() && !refused
            && serve(section, sum, key, other, &refused).records.isEmpty() && !refused
            && serve(section, sum, otherKey, stamps, &refused).records.isEmpty() && !refused,
        "a section served for what it is not");
}

// The bytes after the layout as the section count, the index and what follows.
void checkIndex(const char* rest, qsizetype size)
{
    QByteArray file = encodeIndex({}).left(FileHead - 4);
    file.append(rest, size);
    if (file.size() >= FileHead) {
        quint32 count;
        std::memcpy(&count, file.constData() + 16, 4);
        const qint64 end = indexSize(count) - 8;
        if (count < 1024 && end + 8 <= file.size()) {
            const quint64 sum = checksum(QByteArrayView(file.constData(), end));
            std::memcpy(file.data() + end, &sum, 8);
        }
    }
    const std::optional<quint32> count = sectionCount(file, file.size());
    if (!count)
        return;
    fuzz::check(indexSize(*count) <= file.size() && *count <= MaxSections, "an index past the file");
    const std::optional<std::vector<Entry>> index = decodeIndex(file.first(indexSize(*count)), file.size());
    if (!index)
        return;
    fuzz::check(index->size() <= *count, "more entries than the count");
    QSet<QByteArray> keys;
    qint64 total = 0;
    for (const Entry& e : *index) {
        fuzz::check(e.key.size() == KeySize && !keys.contains(e.key), "a folder named twice");
        keys.insert(e.key);
        fuzz::check(e.offset >= indexSize(*count) && e.length >= SectionHead && e.offset <= file.size()
                && e.length <= file.size() - e.offset,
            "a section outside the file");
        total += e.length;
        bool accepted = false;
        const Served s
            = serve(QByteArrayView(file).sliced(e.offset, e.length), e.sum, e.key, e.stamps, &accepted);
        fuzz::check(accepted || s.records.isEmpty(), "a refused section served cards");
        fuzz::check(s.inside, "an element outside its section");
    }
    // Written anew, the sections laid end to end: the same entries come back.
    const QByteArray again = encodeIndex(*index);
    const std::optional<std::vector<Entry>> reread = decodeIndex(again, again.size() + total);
    fuzz::check(reread && reread->size() == index->size(), "an index that does not read back");
    qint64 at = again.size();
    for (size_t i = 0; i < index->size(); ++i) {
        const Entry& a = (*index)[i];
        const Entry& b = (*reread)[i];
        fuzz::check(a.key == b.key && a.stamps == b.stamps && a.length == b.length && a.sum == b.sum
                && b.offset == at,
            "an entry that does not read back");
        at += a.length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray key = QCryptographicHash::hash("/cards/朋友/", QCryptographicHash::Sha1);
    static const Stamps stamps
        = stampsOf(CardFileStamp { 6145 * 3, 1, 2, 3, 4 }, CardFileStamp { 3, 5, 6, 7, 4 });
    if (size < 1)
        return 0;
    // The first byte: which part the rest is, and the count of cards.
    const char* rest = reinterpret_cast<const char*>(data + 1);
    if ((data[0] & 0x80) == 0)
        checkSection(data[0] % 8, rest, qsizetype(size - 1), key, stamps);
    else
        checkIndex(rest, qsizetype(size - 1));
    return 0;
}
