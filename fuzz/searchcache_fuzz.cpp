// Any bytes as the body of a search cache file that passes its checksum and
// header: the reader either serves every card of it or none, never reads
// outside the file, and a file it refuses leaves the folder's own cards.
#include "fuzz/fuzzsupport.h"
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

namespace {

// The cache file header: magic, version, layout, two stamps, card count.
constexpr qsizetype kHead = 8 + 4 + 4 + 80 + 4;

struct Setup
{
    QString folder;
    QString cacheDir;
    QString cacheFile;
    QByteArray header;
    QList<int> records;

    Setup()
    {
        folder = fuzz::scratchFolder();
        cacheDir = folder + QStringLiteral("cache");
        for (int i = 0; i < 3; ++i) {
            CardRecord card;
            card.setText(Field::Name, QStringLiteral("卡%1").arg(i));
            card.setText(Field::EMail, QStringLiteral("card%1@example.cn").arg(i));
            records << CardFolder(folder).add(card);
        }
        // Old enough to be cached.
        const struct timespec past[2] = { { 0, UTIME_OMIT }, { ::time(nullptr) - 3600, 0 } };
        for (const char* name : { "card.Crd", "card.Spc" })
            ::utimensat(AT_FDCWD, QFile::encodeName(folder + QLatin1StringView(name)).constData(), past, 0);
        SearchCache::setDirectory(cacheDir);
        SearchCache::forEachCard(CardFolder(folder), [](int, const SearchedCard&) {});
        const QStringList files = QDir(cacheDir).entryList(QDir::Files);
        fuzz::check(files.size() == 1, "no cache file was written");
        cacheFile = cacheDir + u'/' + files[0];
        QFile f(cacheFile);
        fuzz::check(f.open(QIODevice::ReadOnly), "the cache file cannot be read");
        header = f.read(kHead - 4);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup s;
    // The count from the input's first bytes, the rest as the cards.
    QByteArray file = s.header;
    quint32 count = 0;
    if (size >= 1)
        count = data[0] % 8;
    file.append(reinterpret_cast<const char*>(&count), 4);
    if (size > 1)
        file.append(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const quint64 sum = searchcache_detail::checksum(file.constData(), file.size());
    file.append(reinterpret_cast<const char*>(&sum), 8);
    {
        QFile f(s.cacheFile);
        fuzz::check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(file) == file.size(),
            "the cache file cannot be written");
    }
    QList<int> seen;
    qsizetype bytes = 0;
    SearchCache::forEachCard(CardFolder(s.folder), [&](int record, const SearchedCard& card) {
        seen << record;
        for (int k = 0; k < SearchedCard::Elements; ++k) {
            const QByteArrayView v = card.element(k);
            bytes += v.size();
            // Touch every byte, so a view outside the file is caught.
            for (char c : v)
                bytes += c == 0x7F;
        }
    });
    // All or nothing: a refused file means the folder's own three cards.
    fuzz::check(seen.size() == qsizetype(count) || seen == s.records, "half a cache file was served");
    fuzz::check(bytes <= file.size(), "cards bigger than the file");
    return 0;
}
