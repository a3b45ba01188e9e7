// The search cache answers like the card files, and never with a stale state.
#include "search/birthdays.h"
#include "search/cachefile.h"
#include "search/cacheformat.h"
#include "search/cardsearch.h"
#include "search/searchcache.h"
#include "store/cardfolders.h"
#include "tests/search/searchfixture.h"
#include "tests/support/slotmap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::cacheformat;
using velmora::test::SearchStore;

namespace {

// Takes a pointer and a length so that a stretch in the middle of the file can be summed in place,
// without a copy.
quint64 cacheChecksum(const char* data, qsizetype size)
{
    return checksum(QByteArrayView(data, size));
}

// The cache file as the tests read and alter it: its sections by folder.
struct CacheFile
{
    // The whole file, read as follows: a head with the number of sections at byte 16, one index
    // entry per section, an 8-byte checksum over both, then the sections. An entry holds the
    // folder's key, its stamps and three 64-bit numbers: where the section starts, its length and
    // its checksum. A section repeats key and stamps, then has a 32-bit number of cards and the
    // cards.
    QByteArray bytes;

    quint32 sections() const { return at<quint32>(16); }
    template <typename T> T at(qsizetype offset) const
    {
        // Copied byte by byte because an offset in the file need not be aligned for T. The value
        // has to lie wholly inside bytes; nothing here checks that.
        T v;
        std::memcpy(&v, bytes.constData() + offset, sizeof v);
        return v;
    }
    template <typename T> void put(qsizetype offset, T v)
    {
        std::memcpy(bytes.data() + offset, &v, sizeof v);
    }
    // Gives the offset of the folder's index entry, or -1 if the file has no section for it.
    // Callers test for that before using the offset.
    qsizetype entryOf(const QString& folder) const
    {
        // The path is cleaned first, so a folder gives the same key with and without its trailing
        // separator.
        const QByteArray key
            = QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(folder)), QCryptographicHash::Sha1);
        for (quint32 i = 0; i < sections(); ++i)
            if (bytes.mid(FileHead + i * EntrySize, KeySize) == key)
                return FileHead + i * EntrySize;
        return -1;
    }
    qsizetype sectionAt(qsizetype entry) const
    {
        return qsizetype(at<quint64>(entry + KeySize + StampsSize));
    }
    qsizetype sectionLength(qsizetype entry) const
    {
        return qsizetype(at<quint64>(entry + KeySize + StampsSize + 8));
    }
    // Every cached name filled with "X", the checksums made to fit: a name
    // that comes out so was served from the file.
    void markNames()
    {
        constexpr int Elements = SearchedCard::Elements;
        const int name = SearchedCard::indexOf(Field::Name);
        for (quint32 i = 0; i < sections(); ++i) {
            const qsizetype entry = FileHead + i * EntrySize;
            const qsizetype begin = sectionAt(entry);
            // Steps from card to card. A card is 4 bytes, then a 16-bit end for each element, then
            // the elements' bytes back to back.
            qsizetype q = begin + SectionHead;
            const quint32 cards = at<quint32>(begin + KeySize + StampsSize);
            for (quint32 c = 0; c < cards; ++c) {
                // The name begins where the element before it ends, or at 0 if it is the first
                // element.
                const quint16 from = name ? at<quint16>(q + 4 + 2 * (name - 1)) : 0;
                const quint16 to = at<quint16>(q + 4 + 2 * name);
                const qsizetype data = q + 4 + 2 * Elements;
                // Overwrites the name without changing its length, so no end or offset has to
                // move. An empty name has nothing to fill and stays empty, which is why Tom's card
                // never shows an X.
                std::memset(bytes.data() + data + from, 'X', to - from);
                // The last element's end is the length of all the card's bytes, and so leads to
                // the next card.
                q = data + at<quint16>(q + 4 + 2 * (Elements - 1));
            }
            // The section's checksum lies in the index, which has a checksum of its own. That one
            // must be made last, after all the sections are done.
            put(entry + KeySize + StampsSize + 16,
                cacheChecksum(bytes.constData() + begin, sectionLength(entry)));
        }
        sealIndex();
    }
    // The file with `extra` sections of other folders first, so that the index
    // runs past the first read and the sections are found far into the file.
    void addForeignSections(int extra)
    {
        QList<QByteArray> bodies;
        QList<QByteArray> entries;
        for (int i = 0; i < extra; ++i) {
            QByteArray section = QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha1);
            // Zero stamps and a card count of zero: a well-formed section without cards, under a
            // key made from a number and not from a folder's path.
            section.append(QByteArray(StampsSize + 4, '\0'));
            bodies << section;
            // Just the key and the stamps for now. Start, length and checksum follow below, once
            // the size of the whole index is known.
            entries << section.left(KeySize + StampsSize);
        }
        // The real sections go behind the added ones with their bytes untouched; only their place
        // in the file changes.
        for (quint32 i = 0; i < sections(); ++i) {
            const qsizetype entry = FileHead + i * EntrySize;
            bodies << bytes.mid(sectionAt(entry), sectionLength(entry));
            entries << bytes.mid(entry, KeySize + StampsSize);
        }
        QByteArray out = bytes.left(FileHead);
        const quint32 count = quint32(entries.size());
        std::memcpy(out.data() + 16, &count, 4);
        // The first section starts behind the head, all the entries and the 8 bytes of the index
        // checksum. Each later one starts where the one before it ends.
        quint64 at = quint64(FileHead + entries.size() * EntrySize + 8);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            out += entries[i];
            const quint64 length = quint64(bodies[i].size());
            const quint64 sum = cacheChecksum(bodies[i].constData(), bodies[i].size());
            for (quint64 v : { at, length, sum })
                out.append(reinterpret_cast<const char*>(&v), 8);
            at += length;
        }
        // The eight zero bytes hold the place that sealIndex() fills in the next step.
        bytes = out + QByteArray(8, '\0') + bodies.join();
        sealIndex();
    }
    void sealIndex()
    {
        // The sum covers the head and the entries and is stored right behind them, so it does not
        // cover itself. Any change to an entry or to the count calls for sealing again.
        const qsizetype end = FileHead + qsizetype(sections()) * EntrySize;
        put(end, cacheChecksum(bytes.constData(), end));
    }
};

// What servedNames() gives when all the folders come from the marked file. The third name is empty
// because Tom's card has no name to mark.
QStringList allMarked()
{
    return { QStringLiteral("X"), QStringLiteral("X"), QString(), QStringLiteral("X") };
}

class SearchCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { SearchCache::setDirectory(cache.path()); }
    void TearDown() override { SearchCache::resetDirectory(); }

    QStringList names(
        const SearchCriteria& c = {}, SearchScope scope = SearchScope::AllFolders, const QString& folder = {})
    {
        QStringList out;
        for (const CardEntry& e : searchCards(s.store, c, scope, folder, s.today))
            out << e.text;
        return out;
    }
    // The names found, each as it came: "X" for a name served from the
    // marked file, the card's own for one read from its folder. Walk order:
    // 朋友 (张三, 苏珍), 同事 (Tom, who has no name), then 朋友\同学 (李四).
    QStringList servedNames()
    {
        QStringList out;
        // A marked name is as many X as the name had bytes, so a run of them is cut to one. The
        // test for an empty name is needed because zero X in zero characters would count as
        // marked.
        for (const QString& n : names())
            out << (!n.isEmpty() && n.count(u'X') == n.size() ? QStringLiteral("X") : n);
        return out;
    }
    // Lists whatever files are there and not just the cache's own, so a test can show that nothing
    // was written or that other files were left alone.
    QStringList cacheFiles() const { return QDir(cache.path()).entryList(QDir::Files); }
    QString cacheFile() const
    {
        const QStringList files
            = QDir(cache.path()).entryList({ QStringLiteral("cards-*.cache") }, QDir::Files);
        // Empty when there is no cache file and also when there are several, so a non-empty answer
        // means exactly one.
        return files.size() == 1 ? cache.path() + u'/' + files[0] : QString();
    }
    CacheFile readCache() const
    {
        QFile f(cacheFile());
        // EXPECT and not ASSERT, because an ASSERT may only stand in a function that returns
        // nothing.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return CacheFile { f.readAll() };
    }
    void writeCache(const CacheFile& c) const
    {
        QFile f(cacheFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
    }
    // Caches the settled store and marks every name in the file.
    void cacheAndMark()
    {
        // The order matters: the files must look settled before the search, or it writes no cache
        // file to mark.
        test::ageCardFiles(s.install.cardsPath());
        names();
        ASSERT_FALSE(cacheFile().isEmpty());
        CacheFile c = readCache();
        ASSERT_EQ(c.sections(), 3u);
        c.markNames();
        writeCache(c);
        // Proves that the altered file is accepted. Without this, a wrong checksum would make the
        // search read the folders, and a test could not tell why its X are missing.
        ASSERT_EQ(servedNames(), allMarked());
    }

    QTemporaryDir cache;
    SearchStore s;
};

SearchCriteria byName(const QString& name)
{
    SearchCriteria c;
    c.name = name;
    return c;
}

// The card files' times set to a past second of their own.
void setFileTimes(const QString& folder, time_t when)
{
    // The first entry is the access time, which is left as it is; the second sets the modification
    // time. The folder has to end with a separator, since the file names are added straight to it.
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { when, 0 } };
    for (const char* name : { "card.Crd", "card.Spc" })
        ::utimensat(AT_FDCWD, QFile::encodeName(folder + QLatin1StringView(name)).constData(), times, 0);
}

// Every searched element of every card of the folders, as the cards give them.
QStringList dump(const QStringList& folders, SearchCache* cache)
{
    QStringList out;
    for (const QString& f : folders) {
        // Both ways of reading end in this one function, so two dumps differ only if the cards do.
        // Hex keeps bytes that do not decode comparable, and the blank before each element keeps
        // an empty one in its place.
        const auto visit = [&](int record, const SearchedCard& card) {
            QString line = f + u'#' + QString::number(record);
            for (int k = 0; k < SearchedCard::Elements; ++k)
                line += u' ' + QString::fromLatin1(card.element(k).toByteArray().toHex());
            out << line;
        };
        if (cache)
            cache->forEachCard(CardFolder(f), visit);
        else
            CardFolder(f).forEachCard([&](int r, const CardRecord& c) { visit(r, SearchedCard(c)); });
    }
    return out;
}

// The store was built a moment ago and is not aged here, unlike in the tests below. The search has
// to answer from the folders and leave no file behind.
TEST_F(SearchCacheTest, AFolderJustWrittenIsNotCached)
{
    EXPECT_EQ(names(byName(QStringLiteral("张三"))), QStringList { QStringLiteral("张三") });
    EXPECT_TRUE(cacheFiles().isEmpty());
}

TEST_F(SearchCacheTest, SettledFoldersAreCachedInOneFileOutsideTheStore)
{
    test::ageCardFiles(s.install.cardsPath());
    names();
    // One section per searched folder with card files (朋友, 朋友\同学, 同事), none in the installation.
    ASSERT_EQ(cacheFiles(), QStringList { QFileInfo(cacheFile()).fileName() });
    EXPECT_EQ(readCache().sections(), 3u);
    EXPECT_FALSE(cache.path().startsWith(s.install.appPath()));
}

TEST_F(SearchCacheTest, EveryFolderRoundTripsThroughTheFile)
{
    test::ageCardFiles(s.install.cardsPath());
    const QStringList folders { s.friends, s.classmates, s.colleagues, s.empty, s.install.cardsPath() };
    const QStringList plain = dump(folders, nullptr);
    // Makes sure there is something to compare, as two empty dumps would be equal as well.
    ASSERT_EQ(plain.size(), 7);
    {
        SearchCache first(cache.path(), s.install.cardsPath());
        EXPECT_EQ(dump(folders, &first), plain);
        EXPECT_EQ(dump(folders, &first), plain); // the second time from what was just read
    }
    // The first cache is destroyed at the end of its block, so this one shares nothing with it but
    // the file.
    SearchCache second(cache.path(), s.install.cardsPath());
    EXPECT_EQ(dump(folders, &second), plain);
    EXPECT_EQ(readCache().sections(), 4u); // 空 has no card files
}

TEST_F(SearchCacheTest, AChangeByAnotherWriterIsSeenAtOnce)
{
    test::ageCardFiles(s.install.cardsPath());
    // Fills the cache with the old name first; otherwise the checks after the change would not
    // show that a stale section is turned down.
    ASSERT_EQ(names(byName(QStringLiteral("张三"))), QStringList { QStringLiteral("张三") });
    ASSERT_FALSE(cacheFiles().isEmpty());

    // Rewritten in place: the same sizes, only the time and the bytes change.
    CardFolder friends(s.friends);
    CardRecord card = friends.read(1);
    card.setText(Field::Name, QStringLiteral("张珊"));
    ASSERT_TRUE(test::writeRecord(s.friends, 1, card));
    // Checked from both sides: the old name must be gone and the new one found, with no waiting
    // between the write and the search.
    EXPECT_EQ(names(byName(QStringLiteral("张三"))), QStringList());
    EXPECT_EQ(names(byName(QStringLiteral("张珊"))), QStringList { QStringLiteral("张珊") });

    // A card freed and one added: the slot map changes.
    friends.free(2);
    EXPECT_EQ(names(byName(QStringLiteral("苏珍"))), QStringList());
}

// One way to alter a folder's card files. The path handed to change ends with a separator.
struct FolderChange
{
    const char* what;
    std::function<void(const QString& folder)> change;
};

TEST_F(SearchCacheTest, AChangedCardFileCostsOnlyItsFolder)
{
    // Two hours back, so that the changed folder still counts as settled and is cached again by
    // the next search. It also has to differ from the time the files had when they were cached.
    const time_t past = ::time(nullptr) - 7200;
    const FolderChange changes[] = {
        { "card.Crd's time", [&](const QString& f) { setFileTimes(f, past); } },
        { "card.Spc's size",
            [&](const QString& f) {
                // The new card takes record 3 and is freed again, so the folder lists the same two
                // cards as before although its files have changed.
                CardRecord card;
                card.setText(Field::Name, QStringLiteral("新人"));
                CardFolder(f).add(card);
                CardFolder(f).free(3);
                setFileTimes(f, past);
            } },
        { "card.Crd's inode, same bytes and times",
            [&](const QString& f) {
                const QString crd = f + QStringLiteral("card.Crd");
                // Notes the times before the swap so that they can be put back on the new file.
                struct stat before;
                ASSERT_EQ(::stat(QFile::encodeName(crd).constData(), &before), 0);
                ASSERT_TRUE(QFile::copy(crd, crd + QStringLiteral(".new")));
                // The copy exists beside the original until it is moved over it, so the two cannot
                // share an inode number.
                ASSERT_EQ(::rename(QFile::encodeName(crd + QStringLiteral(".new")).constData(),
                              QFile::encodeName(crd).constData()),
                    0);
                // Puts both times back to the nanosecond. The size and the bytes are equal too,
                // which leaves the inode to tell the files apart.
                const struct timespec times[2] = { before.st_atim, before.st_mtim };
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(crd).constData(), times, 0), 0);
            } },
    };
    for (const FolderChange& c : changes) {
        SCOPED_TRACE(c.what);
        // Begins each change with a new cache file, made from the folder as the changes before
        // have left it.
        QFile::remove(cacheFile());
        cacheAndMark();
        c.change(s.friends);
        // The changed folder shows its real names, read from the cards. 李四's folder still shows
        // the X, so it was served from the file. Tom's empty name looks the same either way.
        const QStringList expected { QStringLiteral("张三"), QStringLiteral("苏珍"), QString(),
            QStringLiteral("X") };
        EXPECT_EQ(servedNames(), expected);
        // Read afresh and kept beside the others, which are carried over as they were.
        EXPECT_EQ(readCache().sections(), 3u);
        // The second search gives the same names. The X can only come from the old file's bytes,
        // so the rewrite copied those sections and did not read their folders again.
        EXPECT_EQ(servedNames(), expected);
    }
}

TEST_F(SearchCacheTest, ADamagedSectionCostsOnlyItsFolder)
{
    cacheAndMark();
    CacheFile c = readCache();
    const qsizetype entry = c.entryOf(s.classmates);
    ASSERT_GE(entry, 0);
    // The last byte of the section, so the damage lies in its content while the index stays valid.
    const qsizetype last = c.sectionAt(entry) + c.sectionLength(entry) - 1;
    // Flipping one bit always changes the byte, whatever it held. The checksum is left as it was,
    // so it no longer fits.
    c.bytes[last] = char(c.bytes[last] ^ 0x01);
    writeCache(c);
    // Just 李四 comes from the cards; the index and the other two sections are still used.
    EXPECT_EQ(servedNames(),
        (QStringList { QStringLiteral("X"), QStringLiteral("X"), QString(), QStringLiteral("李四") }));
    // Written anew: marked again, every name comes from the file.
    c = readCache();
    ASSERT_EQ(c.sections(), 3u);
    c.markNames();
    writeCache(c);
    EXPECT_EQ(servedNames(), allMarked());
}

TEST_F(SearchCacheTest, AnIndexLongerThanTheFirstReadIsFollowed)
{
    cacheAndMark();
    CacheFile c = readCache();
    // With the three real sections this makes 2003 index entries, and the real ones stand at the
    // end.
    c.addForeignSections(2000);
    ASSERT_GT(c.bytes.size(), 2000 * (EntrySize + SectionHead));
    writeCache(c);
    // One folder read afresh: the file is written anew with every other section as it was.
    setFileTimes(s.classmates, ::time(nullptr) - 7200);
    EXPECT_EQ(names({}, SearchScope::CurrentFolder, s.classmates), QStringList { QStringLiteral("李四") });
    // A search of one folder does not know about the others and must keep them, the 2000 that
    // belong to no folder here included.
    EXPECT_EQ(readCache().sections(), 2003u);
    EXPECT_EQ(servedNames(),
        (QStringList { QStringLiteral("X"), QStringLiteral("X"), QString(), QStringLiteral("李四") }));
    EXPECT_EQ(readCache().sections(), 3u); // the whole store was searched: the foreign sections went
}

TEST_F(SearchCacheTest, DamagedOrForeignCacheFilesAreIgnored)
{
    test::ageCardFiles(s.install.cardsPath());
    // The answers from before any damage, which the search has to give again after each kind.
    const QStringList all = names();
    // Each entry spoils the bytes in one way, and none of them makes the checksums fit again.
    // Between them they hit the length, the index, a card's text and the file as a whole.
    const std::function<void(QByteArray&)> damages[] = {
        [](QByteArray& b) { b.truncate(b.size() / 2); }, // cut short
        [](QByteArray& b) { b.truncate(FileHead + EntrySize); }, // cut inside the index
        [](QByteArray& b) { b[b.size() - 12] = char(0x7F); }, // a byte of a card's text changed
        [](QByteArray& b) { b[FileHead + KeySize + 3] = char(0x7F); }, // a stamp in the index changed
        [](QByteArray& b) { b = QByteArray(64, 'x'); }, // not a cache file at all
        [](QByteArray& b) { b.clear(); }, // empty
    };
    for (const auto& damage : damages) {
        names(); // written anew after the last damage
        const QString file = cacheFile();
        ASSERT_FALSE(file.isEmpty());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        damage(bytes);
        // Reading has moved the position to the end of the file, so it is emptied and wound back
        // before the damaged bytes go in.
        f.resize(0);
        f.seek(0);
        f.write(bytes);
        f.close();
        EXPECT_EQ(names(), all);
        EXPECT_EQ(readCache().sections(), 3u); // and written whole again
    }
}

TEST_F(SearchCacheTest, AOneFolderSearchKeepsTheOtherFolders)
{
    cacheAndMark();
    // The new time makes this folder's section stale, so the search must read its cards and write
    // the file again.
    setFileTimes(s.classmates, ::time(nullptr) - 7200);
    EXPECT_EQ(names({}, SearchScope::CurrentFolder, s.classmates), QStringList { QStringLiteral("李四") });
    EXPECT_EQ(readCache().sections(), 3u);
    // The X of the two other folders show that their sections were carried over and not read
    // afresh by the one-folder search.
    EXPECT_EQ(servedNames(),
        (QStringList { QStringLiteral("X"), QStringLiteral("X"), QString(), QStringLiteral("李四") }));
}

TEST_F(SearchCacheTest, OnlyACompleteWholeStoreSearchDropsFoldersItDidNotVisit)
{
    cacheAndMark();
    const QString cards = s.install.cardsPath();
    const auto oneFolder = [&](SearchCache::Reach reach, bool finish) {
        // Each of the three calls needs a new time, or the section would still fit and there would
        // be nothing to write. Ten seconds per reach and one for finishing keep the times apart.
        setFileTimes(s.colleagues, ::time(nullptr) - 7200 - 10 * int(reach) - int(finish));
        SearchCache c(cache.path(), cards, reach);
        // The visitor does nothing; walking the folder is enough to have its section renewed.
        c.forEachCard(CardFolder(s.colleagues), [](int, const SearchedCard&) {});
        if (finish)
            c.finish();
    };
    // Finished, but by a search that looked at some folders only, so what it did not see has to
    // stay.
    oneFolder(SearchCache::Reach::SomeFolders, true);
    EXPECT_EQ(readCache().sections(), 3u);
    oneFolder(SearchCache::Reach::WholeStore, false); // cut short: not every folder was seen
    EXPECT_EQ(readCache().sections(), 3u);
    // Both conditions hold now: the whole store was the aim and the walk was finished. Only 同事 was
    // visited, so its section alone is left.
    oneFolder(SearchCache::Reach::WholeStore, true);
    EXPECT_EQ(readCache().sections(), 1u);

    // A folder removed from the store leaves the file with the next search.
    names();
    ASSERT_EQ(readCache().sections(), 3u);
    ASSERT_TRUE(deleteFolder(s.classmates));
    names();
    const CacheFile c = readCache();
    EXPECT_EQ(c.sections(), 2u);
    // Below zero means the removed folder has no entry in the index any more.
    EXPECT_LT(c.entryOf(s.classmates), 0);
}

TEST_F(SearchCacheTest, FilesOfTheOlderLayoutGoWithTheFirstWrite)
{
    // Forty hex digits, the length of a SHA-1 written out; an older file is named by these and the
    // ending alone.
    const QString hex40 = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const QStringList old { hex40 + QStringLiteral(".cache") };
    // Near misses that have to stay: a prefix in front, upper-case digits, 41 digits in place of
    // 40, and an unrelated name.
    const QStringList others { QStringLiteral("folders-") + hex40 + QStringLiteral(".cache"),
        hex40.toUpper() + QStringLiteral(".cache"), hex40 + QStringLiteral("8.cache"),
        QStringLiteral("notes.txt") };
    for (const QString& name : old + others) {
        QFile f(cache.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    names(); // nothing settled: nothing written, nothing removed
    EXPECT_EQ(cacheFiles().size(), 5);
    test::ageCardFiles(s.install.cardsPath());
    names();
    QStringList expected = others;
    expected << QFileInfo(cacheFile()).fileName();
    // Both lists are sorted because the names were put together in another order than the
    // directory gives them.
    expected.sort();
    QStringList left = cacheFiles();
    left.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(SearchCacheTest, AnEmptyCacheFolderNameTurnsTheCacheOff)
{
    test::ageCardFiles(s.install.cardsPath());
    // Drops the directory set by the fixture, so that the environment variable decides in the next
    // lines.
    SearchCache::resetDirectory();
    qputenv("VELMORA_SEARCH_CACHE", QByteArray());
    EXPECT_TRUE(SearchCache::directory().isEmpty());
    // Removed at once because the environment belongs to the whole process and later tests would
    // see it too.
    qunsetenv("VELMORA_SEARCH_CACHE");
    // The second way to turn the cache off: an empty name set directly. The files are aged, so an
    // active cache would have written something.
    SearchCache::setDirectory(QString());
    EXPECT_EQ(names(byName(QStringLiteral("李四"))), QStringList { QStringLiteral("李四") });
    EXPECT_TRUE(cacheFiles().isEmpty());
}

TEST_F(SearchCacheTest, AnUnwritableCacheFolderOnlySlowsTheSearch)
{
    // No folder can be made under /proc, not even by root, so the cache has no place to write to.
    // The search must give its answer all the same.
    SearchCache::setDirectory(QStringLiteral("/proc/velmora-no-cache"));
    test::ageCardFiles(s.install.cardsPath());
    EXPECT_EQ(names(byName(QStringLiteral("李四"))), QStringList { QStringLiteral("李四") });
}

// The cache finds a folder's card files as the folder does: it serves the
// cards the folder reads, and refuses with it a file the folder refuses.
TEST(SearchCacheFiles, CardFilesAreFoundAsTheFolderFindsThem)
{
    // The target may lead out of the folder, as ../elsewhere.Crd does, because both names are
    // simply added to the folder's path.
    const auto rename = [](const QString& dir, const char* from, const char* to) {
        ASSERT_EQ(::rename(QFile::encodeName(dir + QLatin1StringView(from)).constData(),
                      QFile::encodeName(dir + QLatin1StringView(to)).constData()),
            0);
    };
    const struct
    {
        const char* what;
        std::function<void(const QString& folder)> before; // before the cache is written
        std::function<void(const QString& folder)> after; // then
        // False for the link: the cache must not write a section for a record file that is not a
        // plain file in the folder.
        bool cached; // the first search writes the folder's section
    } cases[] = {
        { "card files named in another case",
            [&](const QString& f) {
                rename(f, "card.Crd", "CARD.CRD");
                rename(f, "card.Spc", "Card.spc");
            },
            {}, true },
        { "a link in place of the record file",
            [&](const QString& f) {
                rename(f, "card.Crd", "../elsewhere.Crd");
                ASSERT_TRUE(
                    QFile::link(f + QStringLiteral("../elsewhere.Crd"), f + QStringLiteral("card.Crd")));
            },
            {}, false },
        { "a pipe by the exact name beside the cached record file",
            [&](const QString& f) { rename(f, "card.Crd", "CARD.CRD"); },
            [](const QString& f) {
                // Opening a pipe to read waits until someone opens it to write, so a reader that
                // picked this one by its exact name could hang the test. The real records are in
                // CARD.CRD.
                ASSERT_EQ(::mkfifo(QFile::encodeName(f + QStringLiteral("card.Crd")).constData(), 0600), 0);
            },
            true },
        { "the record file gone", {},
            [](const QString& f) { ASSERT_TRUE(QFile::remove(f + QStringLiteral("card.Crd"))); }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store and cache directory for each case, as the renamed and removed files would
        // otherwise spoil the next one.
        SearchStore s;
        QTemporaryDir dir;
        if (c.before)
            c.before(s.friends);
        // Comes after the first change, so that renamed files count as settled too.
        test::ageCardFiles(s.install.cardsPath());
        const auto read = [&](bool withCache) {
            // An empty directory turns the cache off, so the same code gives the plain answer to
            // compare with.
            SearchCache cache(withCache ? dir.path() : QString(), s.install.cardsPath());
            // A refusal becomes a value of its own. The two ways of reading can then be compared
            // even when both refuse, and a refusal by just one of them shows as a difference.
            try {
                const QStringList cards = dump({ s.friends }, &cache);
                cache.finish();
                return cards;
            } catch (const FileError&) {
                return QStringList { QStringLiteral("refused") };
            }
        };
        const QStringList first = read(true);
        EXPECT_EQ(first, read(false));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.cached ? 1 : 0);
        if (c.after)
            c.after(s.friends);
        // Asked again with the section from before the change still in the file; the answer has to
        // follow the folder as it is now.
        EXPECT_EQ(read(true), read(false));
    }
}

TEST_F(SearchCacheTest, BirthdaysReadTheCacheAlike)
{
    const QDate newYearsEve(2020, 12, 31);
    // Off for the first list, which is the yardstick. The run after the ageing writes the cache
    // file and the last one can read it.
    SearchCache::setDirectory(QString());
    const QList<BirthdayEntry> plain = birthdaysToday(s.store, newYearsEve);
    SearchCache::setDirectory(cache.path());
    test::ageCardFiles(s.install.cardsPath());
    birthdaysToday(s.store, newYearsEve);
    ASSERT_FALSE(cacheFiles().isEmpty());
    const QList<BirthdayEntry> cached = birthdaysToday(s.store, newYearsEve);
    // Two empty lists would be equal as well, so the day has to be one on which the store has a
    // birthday.
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(cached, plain);
}

} // namespace

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    // lstat looks at a link itself and not at its target. The mask drops the file type and keeps
    // the permission bits; a path that is missing gives a value that no expected mode equals.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // Also empty when the file cannot be opened, so the comparison with "private" fails if the
    // file was emptied or removed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(SearchCacheTest, PlantedLinksAreReplacedNeverWrittenThrough)
{
    test::ageCardFiles(s.install.cardsPath());
    QTemporaryDir elsewhere;
    // The very name the cache will use for this store, so that the link stands exactly where the
    // file is to go.
    const QString cardsFile = cacheFileOf(cache.path(), QLatin1StringView("cards"), s.install.cardsPath());
    const QString victim = elsewhere.path() + QStringLiteral("/private");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("private");
    }
    ASSERT_TRUE(QFile::link(victim, cardsFile));
    EXPECT_EQ(names(byName(QStringLiteral("李四"))), QStringList { QStringLiteral("李四") });
    // The target keeps its content, and the link's place is taken by a file of its own that only
    // its owner can read and write.
    EXPECT_EQ(contentOf(victim), QByteArray("private"));
    EXPECT_FALSE(QFileInfo(cardsFile).isSymLink());
    EXPECT_EQ(modeOf(cardsFile), mode_t(0600));
    // The next search is served from what was written in its place.
    EXPECT_EQ(names(byName(QStringLiteral("李四"))), QStringList { QStringLiteral("李四") });
}

TEST_F(SearchCacheTest, AMissingCacheFolderIsCreatedPrivateWhateverTheUmask)
{
    test::ageCardFiles(s.install.cardsPath());
    // Two levels are missing, and both have to come out private, not just the last.
    const QString dir = cache.path() + QStringLiteral("/velmora/search");
    SearchCache::setDirectory(dir);
    // With a umask of 0 nothing is masked out, so the modes checked below are those the cache
    // itself asked for. The umask holds for the whole process and is put back right after the
    // search.
    const mode_t before = ::umask(0);
    names();
    ::umask(before);
    EXPECT_EQ(modeOf(cache.path() + QStringLiteral("/velmora")), mode_t(0700));
    EXPECT_EQ(modeOf(dir), mode_t(0700));
    const QStringList files = QDir(dir).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files)
        EXPECT_EQ(modeOf(dir + u'/' + f), mode_t(0600)) << f.toStdString();
}

TEST_F(SearchCacheTest, AFolderOthersCanWriteOrOwnIsRefusedAndSaidOnce)
{
    test::ageCardFiles(s.install.cardsPath());
    // The folder that the link below leads to. It would do as a cache folder by itself, so files
    // in it would mean that the link was followed.
    const QString own = cache.path() + QStringLiteral("/own");
    ASSERT_TRUE(QDir().mkdir(own));
    const struct
    {
        const char* what;
        std::function<QString()> make;
        // Only root can give a folder to another user, so that case is skipped for anyone else.
        bool needsRoot;
    } cases[] = {
        { "writable by all",
            [&] {
                // Open to all but with the sticky bit set; even so the folder is refused.
                const QString d = cache.path() + QStringLiteral("/shared");
                QDir().mkdir(d);
                ::chmod(QFile::encodeName(d).constData(), 01777);
                return d;
            },
            false },
        { "a link to the user's folder",
            [&] {
                const QString d = cache.path() + QStringLiteral("/link");
                QFile::link(own, d);
                return d;
            },
            false },
        { "another user's",
            [&] {
                const QString d = cache.path() + QStringLiteral("/theirs");
                QDir().mkdir(d);
                ::chmod(QFile::encodeName(d).constData(), 0700);
                (void)::chown(QFile::encodeName(d).constData(), 65534, 65534);
                return d;
            },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const QString dir = c.make();
        SearchCache::setDirectory(dir);
        // Captures the messages of both searches together, so that the count below covers the
        // second one as well.
        testing::internal::CaptureStderr();
        EXPECT_EQ(names(byName(QStringLiteral("李四"))), QStringList { QStringLiteral("李四") });
        EXPECT_EQ(names(byName(QStringLiteral("张三"))), QStringList { QStringLiteral("张三") });
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        // Hidden files are listed too, so a temporary file left behind would be noticed.
        EXPECT_TRUE(QDir(dir).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QDir(own).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Two searches but one message: the refusal is reported the first time and not repeated.
        // The message has to name the folder, so the user can tell which one is meant.
        EXPECT_EQ(said.count(QStringLiteral("不使用搜索缓存文件夹")), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(dir))) << said.toStdString();
    }
}

} // namespace
