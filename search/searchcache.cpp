#include "search/searchcache.h"

#include "platform/posixfile.h"
#include "platform/privatefiles.h"
#include "search/cachefile.h"
#include "search/cacheformat.h"
#include "store/cardfolders.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

// The first read of the file: the head, the index of some 900 folders and
// the first sections; later reads take as much, so a search that walks the
// folders in the order they were written reads several at once. Below
// malloc's mapping threshold, and few pages: each new page is a fault.
constexpr qint64 kChunk = qint64(112) * 1024;

std::optional<QString>& overridden()
{
    static std::optional<QString> dir;
    return dir;
}

bool isOldCacheFileName(const char* name)
{
    // Format 6 kept a file per folder: 40 hexadecimal digits and ".cache".
    if (std::strlen(name) != 46 || std::strcmp(name + 40, ".cache") != 0)
        return false;
    return std::all_of(
        name, name + 40, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

struct SearchCache::State
{
    using Entry = cacheformat::Entry;
    using Stamps = cacheformat::Stamps;
    // A folder read afresh in this search.
    struct Fresh
    {
        Stamps stamps;
        QByteArray bytes;
    };

    QString dir;
    QString file;
    Reach reach = Reach::SomeFolders;
    bool opened = false;
    // The file opened held a valid index: an earlier write of this layout
    // has already removed the older layout's files.
    bool indexed = false;
    bool finished = false;
    PosixFile cacheFile;
    qint64 fileSize = 0;
    std::vector<Entry> entries; // in file order
    QHash<QByteArray, qsizetype> entryOf;
    QHash<QByteArray, Fresh> fresh;
    QList<QByteArray> visitOrder;
    QSet<QByteArray> visited;

    // One buffer for every read of a search: the bytes [windowAt, windowAt + windowSize) of the file.
    std::unique_ptr<char[]> buffer;
    qint64 capacity = 0;
    qint64 windowAt = 0;
    qint64 windowSize = 0;

    // The file's bytes [at, at + length), at least `length` of them read at
    // once; nullptr when they cannot be read.
    const char* bytes(qint64 at, qint64 length)
    {
        if (at >= windowAt && length <= windowSize && at - windowAt <= windowSize - length)
            return buffer.get() + (at - windowAt);
        if (at < 0 || length < 0 || at > fileSize || length > fileSize - at)
            return nullptr;
        const qint64 want = std::min(std::max(length, kChunk), fileSize - at);
        // The start of what is asked may have come with the last piece: it is kept, not read again.
        const qint64 got0 = at >= windowAt && at < windowAt + windowSize ? windowAt + windowSize - at : 0;
        if (want > capacity) {
            std::unique_ptr<char[]> grown(new char[size_t(want)]);
            if (got0 > 0)
                std::memcpy(grown.get(), buffer.get() + (at - windowAt), size_t(got0));
            buffer = std::move(grown);
            capacity = want;
        } else if (got0 > 0) {
            std::memmove(buffer.get(), buffer.get() + (at - windowAt), size_t(got0));
        }
        windowSize = 0;
        const qint64 n = cacheFile.readAt(buffer.get() + got0, want - got0, at + got0);
        const qint64 got = got0 + std::max<qint64>(n, 0);
        windowAt = at;
        windowSize = got;
        return got >= length ? buffer.get() : nullptr;
    }

    void open();
    bool readIndex();
    void save(bool prune);
    void removeOldFiles() const;
};

void SearchCache::State::open()
{
    if (opened)
        return;
    opened = true;
    if (!cacheFile.openRegular(QFile::encodeName(file), O_RDONLY | O_NOFOLLOW))
        return;
    fileSize = cacheFile.size();
    if (fileSize >= 0) {
        indexed = readIndex();
        if (indexed)
            return;
    }
    // Nothing of a file that does not pass is used or kept.
    entries.clear();
    entryOf.clear();
    fileSize = 0;
    cacheFile.close();
}

bool SearchCache::State::readIndex()
{
    const char* p = bytes(0, cacheformat::FileHead);
    const std::optional<quint32> count
        = p ? cacheformat::sectionCount(QByteArrayView(p, cacheformat::FileHead), fileSize) : std::nullopt;
    if (!count)
        return false;
    const qint64 size = cacheformat::indexSize(*count);
    p = bytes(0, size);
    std::optional<std::vector<Entry>> index
        = p ? cacheformat::decodeIndex(QByteArrayView(p, size), fileSize) : std::nullopt;
    if (!index)
        return false;
    entries = std::move(*index);
    entryOf.reserve(qsizetype(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        entryOf.insert(entries[i].key, qsizetype(i));
    return true;
}

void SearchCache::State::save(bool prune)
{
    // The sections of the new file: the visited folders in the order of this
    // search, so the next one reads them in a row, then those not visited.
    // Each is one of this search's or one of the file it opened.
    std::vector<Entry> index;
    std::vector<const Fresh*> from;
    index.reserve(size_t(visitOrder.size()) + entries.size());
    from.reserve(index.capacity());
    for (const QByteArray& key : std::as_const(visitOrder)) {
        if (auto f = fresh.constFind(key); f != fresh.cend()) {
            index.push_back({ key, f->stamps, 0, f->bytes.size(), cacheformat::checksum(f->bytes) });
            from.push_back(&*f);
        } else if (auto e = entryOf.constFind(key); e != entryOf.cend()) {
            index.push_back(entries[size_t(*e)]);
            from.push_back(nullptr);
        }
    }
    bool dropped = false;
    for (const Entry& e : entries) {
        if (visited.contains(e.key))
            continue;
        if (prune) {
            dropped = true;
        } else {
            index.push_back(e);
            from.push_back(nullptr);
        }
    }
    // A file no search would read is not written.
    if ((fresh.isEmpty() && !dropped) || index.size() > cacheformat::MaxSections)
        return;

    PrivateFileWriter save(file);
    if (!save.open() || !save.write(cacheformat::encodeIndex(index)))
        return;
    for (size_t i = 0; i < index.size(); ++i) {
        // A kept section is copied from the file this search opened, as it was.
        const char* p = from[i] ? from[i]->bytes.constData() : bytes(index[i].offset, index[i].length);
        if (!p || !save.write(p, index[i].length))
            return; // a cache that cannot be written is only a slower next search
    }
    if (save.commit() && !indexed)
        removeOldFiles();
}

void SearchCache::State::removeOldFiles() const
{
    const QByteArray path = QFile::encodeName(dir);
    DIR* d = ::opendir(path.constData());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d))
        if (isOldCacheFileName(e->d_name))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    ::closedir(d);
}

QString SearchCache::directory()
{
    if (overridden())
        return *overridden();
    if (qEnvironmentVariableIsSet("VELMORA_SEARCH_CACHE"))
        return qEnvironmentVariable("VELMORA_SEARCH_CACHE");
    // The user's cache location stays put.
    static const QString standard = [] {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        return base.isEmpty() ? QString() : base + QStringLiteral("/velmora/search");
    }();
    return standard;
}

void SearchCache::setDirectory(const QString& dir)
{
    overridden() = dir;
}

void SearchCache::resetDirectory()
{
    overridden().reset();
}

SearchCache::SearchCache(const QString& cacheDirectory, const QString& cards, Reach reach)
    : d(std::make_unique<State>())
{
    d->reach = reach;
    d->dir = usableCacheDirectory(cacheDirectory);
    if (d->dir.isEmpty())
        return;
    d->file = cacheFileOf(d->dir, QLatin1StringView("cards"), cards);
}

SearchCache::~SearchCache()
{
    if (d->finished || d->file.isEmpty())
        return;
    try {
        d->save(false);
    } catch (...) {
        // Out of memory while unwinding: the cache only stays as it was.
    }
}

void SearchCache::finish()
{
    if (d->finished || d->file.isEmpty())
        return;
    d->finished = true;
    d->save(d->reach == Reach::WholeStore);
    d->cacheFile.close();
}

void SearchCache::forEachCard(
    const CardFolder& folder, const std::function<void(int record, const SearchedCard& card)>& visit)
{
    // Throws why the folder cannot be looked into, as reading it would.
    const std::optional<CardFolder::FileStamps> files
        = d->file.isEmpty() || d->finished ? std::nullopt : std::optional(folder.fileStamps());
    if (!files || !files->crd || !files->spc) {
        folder.forEachCard([&](int record, const CardRecord& card) { visit(record, SearchedCard(card)); });
        return;
    }
    d->open();
    const QByteArray key = cacheKeyOf(folder.path());
    const State::Stamps stamps = cacheformat::stampsOf(*files->crd, *files->spc);
    if (!d->visited.contains(key)) {
        d->visited.insert(key);
        d->visitOrder.append(key);
    }
    if (auto f = d->fresh.constFind(key); f != d->fresh.cend() && f->stamps == stamps) {
        cacheformat::visitWrittenSection(f->bytes, visit);
        return;
    }
    if (auto e = d->entryOf.constFind(key); e != d->entryOf.cend()) {
        const State::Entry& entry = d->entries[size_t(*e)];
        if (entry.stamps == stamps) {
            const char* p = d->bytes(entry.offset, entry.length);
            if (p
                && cacheformat::visitSection(QByteArrayView(p, entry.length), entry.sum, key, stamps, visit))
                return;
        }
    }

    // Read the folder as usual and keep what the searches read.
    cacheformat::SectionWriter section(key, stamps);
    folder.forEachCard([&](int record, const CardRecord& stored) {
        const SearchedCard card(stored);
        section.add(record, card);
        visit(record, card);
    });

    // Kept only when the folder stood still while it was read and has not
    // just been written (a later write could then keep the same times).
    bool still = settledSince(files->crd->mtimeNs) && settledSince(files->spc->mtimeNs);
    if (still) {
        try {
            const CardFolder::FileStamps after = folder.fileStamps();
            still = after.crd == files->crd && after.spc == files->spc;
        } catch (const FileError&) {
            still = false; // gone meanwhile: its cards were read, but are not kept
        }
    }
    if (!still) {
        d->fresh.remove(key);
        return;
    }
    d->fresh.insert(key, State::Fresh { stamps, section.take() });
}

} // namespace velmora
