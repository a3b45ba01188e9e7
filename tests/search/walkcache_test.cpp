// The kept folder listings answer a walk like the directories do, and are
// never taken for a directory that changed.
#include "search/cardsearch.h"
#include "search/searchcache.h"
#include "search/walkcache.h"
#include "store/cardfolders.h"
#include "tests/search/searchfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace velmora;
using velmora::test::SearchStore;

namespace {

// The search cache directory is set through static calls, so it outlives a test. TearDown has to
// reset it, or a later test in the same process would still point at a temporary directory that is
// gone.
class WalkCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { SearchCache::setDirectory(cache.path()); }
    void TearDown() override { SearchCache::resetDirectory(); }

    // Each call builds its own WalkCache, so a second call can reuse nothing but what the first
    // left in the cache directory.
    QStringList walked()
    {
        WalkCache memory(cache.path(), cards);
        return walkCardFolders(cards, {}, nullptr, &memory);
    }
    // Flattens each hit to one string, folder, number and text, so that whole searches can be
    // compared; a first card in 朋友/新 ends in "/#1 新人".
    QStringList found()
    {
        QStringList out;
        for (const CardEntry& e : SearchCard(s.store, {}, SearchScope::AllFolders, {}, s.today))
            out << e.ref.folder + u'#' + QString::number(e.ref.record) + u' ' + e.text;
        return out;
    }
    void age()
    {
        test::ageCardFiles(cards);
        test::ageDirectories(cards);
    }
    // Sets a directory's modification time back to what it was, as a
    // change within the same clock tick would leave it.
    static void keepTime(const QString& dir, const std::function<void()>& change)
    {
        // An ASSERT in here leaves just this helper; the test calling it goes on.
        struct stat before;
        ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &before), 0);
        change();
        // utimensat puts back the access and modification times, but the kernel moves the change
        // time to now, and nothing can set that back. It is the one trace of the change that the
        // directory's times still show.
        const struct timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir).constData(), times, 0), 0);
    }

    QTemporaryDir cache;
    SearchStore s;
    // Initialised from s, so it has to stay declared after it. The path ends in a slash; the tests
    // append folder names directly.
    QString cards = s.install.cardsPath();
};

// Two stamps differ in the inode alone, so a refused recall between them is due to the inode.
DirStamp someStamp(quint64 inode)
{
    DirStamp st;
    st.mtimeNs = 1;
    st.inode = inode;
    return st;
}

TEST_F(WalkCacheTest, KeepsListingsPerStartAndStampAcrossRuns)
{
    const QStringList names { QStringLiteral("乙"), QStringLiteral("甲") };
    {
        WalkCache memory(cache.path(), cards);
        EXPECT_FALSE(memory.recall(QStringLiteral("/a/"), someStamp(1)));
        memory.remember(QStringLiteral("/a/"), someStamp(1), names);
    }
    {
        // The first object went out of scope above, so this one can know the names just from disk.
        WalkCache memory(cache.path(), cards);
        EXPECT_EQ(memory.recall(QStringLiteral("/a/"), someStamp(1)), names);
        EXPECT_FALSE(memory.recall(QStringLiteral("/a/"), someStamp(2)));
        EXPECT_FALSE(memory.recall(QStringLiteral("/b/"), someStamp(1)));
    }
    // Same cache directory but another start directory: listings must not leak from one start to
    // the other.
    WalkCache other(cache.path(), cache.path());
    EXPECT_FALSE(other.recall(QStringLiteral("/a/"), someStamp(1)));
}

TEST_F(WalkCacheTest, ADirectoryNotVisitedIsDroppedAndADamagedFileIgnored)
{
    {
        WalkCache memory(cache.path(), cards);
        memory.remember(QStringLiteral("/a/"), someStamp(1), { QStringLiteral("x") });
        memory.remember(QStringLiteral("/b/"), someStamp(1), { QStringLiteral("y") });
    }
    {
        WalkCache memory(cache.path(), cards);
        // Recalling /a/ counts as visiting it. /b/ is not asked for in this run, so it is gone
        // when the next object reads the file.
        EXPECT_TRUE(memory.recall(QStringLiteral("/a/"), someStamp(1)));
    }
    {
        WalkCache memory(cache.path(), cards);
        EXPECT_FALSE(memory.recall(QStringLiteral("/b/"), someStamp(1)));
        EXPECT_TRUE(memory.recall(QStringLiteral("/a/"), someStamp(1)));
    }
    const QStringList files = QDir(cache.path()).entryList({ QStringLiteral("folders-*") }, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile f(cache.path() + u'/' + files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Flips one bit near the end and keeps the length, so the damage has to be noticed from the
    // content, not from the file size.
    bytes[bytes.size() - 2] = char(bytes[bytes.size() - 2] ^ 0x20);
    f.seek(0);
    f.write(bytes);
    f.close();
    WalkCache memory(cache.path(), cards);
    EXPECT_FALSE(memory.recall(QStringLiteral("/a/"), someStamp(1)));
}

TEST_F(WalkCacheTest, AnUnchangedStoreIsWalkedFromTheKeptListings)
{
    // Taken without a cache, as the reference for both cached walks: the first fills the cache,
    // the second finds it filled.
    const QStringList plain = walkCardFolders(cards);
    age();
    EXPECT_EQ(walked(), plain);
    ASSERT_EQ(QDir(cache.path()).entryList({ QStringLiteral("folders-*") }, QDir::Files).size(), 1);
    EXPECT_EQ(walked(), plain);
}

TEST_F(WalkCacheTest, ChangedDirectoriesAreListedAgain)
{
    age();
    const QStringList before = found();
    walked();

    // A new folder with a card: its parent's time moves.
    const QString added = s.install.makeFolder(QStringLiteral("朋友/新"));
    CardRecord card;
    card.setText(Field::Name, QStringLiteral("新人"));
    CardFolder(added).add(card);
    QStringList now = found();
    EXPECT_TRUE(now.contains(withSlash(added) + QStringLiteral("#1 新人"))) << now.join(u'\n').toStdString();
    EXPECT_EQ(now.size(), before.size() + 1);
    // Ages and searches once more, so that the state with 朋友/新 can be kept before the rename below
    // makes it stale.
    age();
    found();

    // Renamed within the parent's clock tick: the change time still tells.
    keepTime(cards + QStringLiteral("朋友"), [&] {
        ASSERT_TRUE(QDir().rename(cards + QStringLiteral("朋友/新"), cards + QStringLiteral("朋友/旧")));
    });
    now = found();
    EXPECT_TRUE(now.contains(cards + QStringLiteral("朋友/旧/#1 新人"))) << now.join(u'\n').toStdString();
    SearchCache::setDirectory(QString());
    EXPECT_EQ(found(), now);
}

} // namespace
