// Any bytes in a search cache file that passes its checksums: as the cards of
// the folder's section (whose checksum is made to fit, so the structure
// checks are what stands), or as the index (its checksum made to fit, the
// folder's true section after it). The reader either serves every card of a
// section or none, never reads outside the file, and a section it refuses
// leaves the folder's own cards; what it writes then serves them again.
#include "fuzz/fuzzsupport.h"
#include "search/cachefile.h"
#include "search/searchcache.h"
#include "store/cardfolder.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

using namespace velmora;
using namespace velmora::searchcache_detail;

namespace {

struct Setup
{
    QString folder;
    QString cacheDir;
    QString cacheFile;
    QByteArray head; // magic, version, layout
    QByteArray entryHead; // the folder's key and stamps
    QByteArray section; // the folder's true section
    QList<int> records;

    Setup()
    {
        folder = fuzz::scratchFolder();
        cacheDir = folder + QStringLiteral("cache");
        for (int i = 0; i < 3; ++i) {
            CardRecord card;
            card.setText(Field::Name, QStringLiteral("卡%1").arg(i));
            card.setText(Field::Email, QStringLiteral("card%1@example.cn").arg(i));
            records << CardFolder(folder).add(card);
        }
        // Old enough to be cached.
        const struct timespec past[2] = { { 0, UTIME_OMIT }, { ::time(nullptr) - 3600, 0 } };
        for (const char* name : { "card.Crd", "card.Spc" })
            ::utimensat(AT_FDCWD, QFile::encodeName(folder + QLatin1StringView(name)).constData(), past, 0);
        SearchCache(cacheDir, folder).forEachCard(CardFolder(folder), [](int, const SearchedCard&) {});
        const QStringList files = QDir(cacheDir).entryList(QDir::Files);
        fuzz::check(files.size() == 1, "no cache file was written");
        cacheFile = cacheDir + u'/' + files[0];
        QFile f(cacheFile);
        fuzz::check(f.open(QIODevice::ReadOnly), "the cache file cannot be read");
        const QByteArray bytes = f.readAll();
        head = bytes.left(16);
        entryHead = bytes.mid(FileHead, KeySize + StampsSize);
        section = bytes.mid(FileHead + EntrySize + 8);
    }
};

void put(QByteArray& b, quint64 v)
{
    b.append(reinterpret_cast<const char*>(&v), 8);
}

// The file of the section mode: one section, the given count, the bytes as its cards.
QByteArray withCards(const Setup& s, quint32 count, const char* cards, qsizetype size)
{
    QByteArray section = s.entryHead;
    section.append(reinterpret_cast<const char*>(&count), 4);
    section.append(cards, size);
    QByteArray file = s.head;
    const quint32 one = 1;
    file.append(reinterpret_cast<const char*>(&one), 4);
    file.append(s.entryHead);
    put(file, quint64(FileHead + EntrySize + 8));
    put(file, quint64(section.size()));
    put(file, cacheChecksum(section.constData(), section.size()));
    put(file, cacheChecksum(file.constData(), file.size()));
    return file + section;
}

// The file of the index mode: the bytes after the layout, the index's
// checksum where their count puts it, the true section at the end.
QByteArray withIndex(const Setup& s, const char* index, qsizetype size)
{
    QByteArray file = s.head;
    file.append(index, size);
    if (file.size() >= FileHead) {
        quint32 count;
        std::memcpy(&count, file.constData() + 16, 4);
        const qint64 end = FileHead + qint64(count) * EntrySize;
        if (count < 1024 && end + 8 <= file.size()) {
            const quint64 sum = cacheChecksum(file.constData(), end);
            std::memcpy(file.data() + end, &sum, 8);
        }
    }
    return file + s.section;
}

QList<int> visitAll(const Setup& s, SearchCache& cache, qsizetype* bytes)
{
    QList<int> seen;
    cache.forEachCard(CardFolder(s.folder), [&](int record, const SearchedCard& card) {
        seen << record;
        for (int k = 0; k < SearchedCard::Elements; ++k) {
            const QByteArrayView v = card.element(k);
            *bytes += v.size();
            // Touch every byte, so a view outside the file is caught.
            for (char c : v)
                *bytes += c == 0x7F;
        }
    });
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup s;
    if (size < 1)
        return 0;
    // The first byte: which part the rest is, the count of cards, and whether the search takes the whole
    // store.
    const bool cardsMode = (data[0] & 0x80) == 0;
    const quint32 count = data[0] % 8;
    const auto reach = (data[0] & 0x40) ? SearchCache::Reach::WholeStore : SearchCache::Reach::SomeFolders;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const QByteArray file = cardsMode ? withCards(s, count, rest, qsizetype(size - 1))
                                      : withIndex(s, rest, qsizetype(size - 1));
    {
        QFile f(s.cacheFile);
        fuzz::check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(file) == file.size(),
            "the cache file cannot be written");
    }
    qsizetype bytes = 0;
    QList<int> seen;
    {
        SearchCache cache(s.cacheDir, s.folder, reach);
        seen = visitAll(s, cache, &bytes);
        // All or nothing: a refused section means the folder's own three cards.
        if (cardsMode)
            fuzz::check(seen.size() == qsizetype(count) || seen == s.records, "half a section was served");
        else
            fuzz::check(seen == s.records, "a section not of the folder was served");
        cache.finish();
    }
    fuzz::check(bytes <= file.size(), "cards bigger than the file");
    // The file as it was left (written anew when the section was refused) serves the same cards.
    SearchCache again(s.cacheDir, s.folder);
    qsizetype ignored = 0;
    fuzz::check(visitAll(s, again, &ignored) == seen, "the file left behind serves other cards");
    return 0;
}
