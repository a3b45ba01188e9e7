// The search cache answers like the card files, and never with a stale state.
#include "search/birthdays.h"
#include "search/cardsearch.h"
#include "search/searchcache.h"
#include "tests/search/searchfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::SearchStore;

namespace {

class SearchCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { SearchCache::setDirectory(cache.path()); }
    void TearDown() override { SearchCache::resetDirectory(); }

    QStringList names(const SearchCriteria& c)
    {
        QStringList out;
        for (const CardEntry& e : SearchCard(s.store, c, SearchScope::AllFolders, {}, s.today))
            out << e.text;
        return out;
    }
    QStringList cacheFiles() const { return QDir(cache.path()).entryList(QDir::Files); }

    QTemporaryDir cache;
    SearchStore s;
};

SearchCriteria byName(const QString& name)
{
    SearchCriteria c;
    c.name = name;
    return c;
}

TEST_F(SearchCacheTest, AFolderJustWrittenIsNotCached)
{
    EXPECT_EQ(names(byName(QStringLiteral("张三"))), QStringList { QStringLiteral("张三") });
    EXPECT_TRUE(cacheFiles().isEmpty());
}

TEST_F(SearchCacheTest, SettledFoldersAreCachedOutsideTheStore)
{
    test::ageCardFiles(s.install.cardsPath());
    names({});
    // One file per searched folder with card files (朋友, 朋友\同学, 同事), none in the installation.
    EXPECT_EQ(cacheFiles().size(), 3);
    EXPECT_FALSE(cache.path().startsWith(s.install.appPath()));
}

TEST_F(SearchCacheTest, AChangeByAnotherWriterIsSeenAtOnce)
{
    test::ageCardFiles(s.install.cardsPath());
    ASSERT_EQ(names(byName(QStringLiteral("张三"))), QStringList { QStringLiteral("张三") });
    ASSERT_FALSE(cacheFiles().isEmpty());

    // Rewritten in place: the same sizes, only the time and the bytes change.
    CardFolder friends(s.friends);
    CardRecord card = friends.read(1);
    card.setText(Field::Name, QStringLiteral("张珊"));
    friends.replace(1, card);
    EXPECT_EQ(names(byName(QStringLiteral("张三"))), QStringList());
    EXPECT_EQ(names(byName(QStringLiteral("张珊"))), QStringList { QStringLiteral("张珊") });

    // A card freed and one added: the slot map changes.
    friends.free(2);
    EXPECT_EQ(names(byName(QStringLiteral("苏珍"))), QStringList());
}

TEST_F(SearchCacheTest, DamagedOrForeignCacheFilesAreIgnored)
{
    test::ageCardFiles(s.install.cardsPath());
    const QStringList all = names({});
    const std::function<void(QByteArray&)> damages[] = {
        [](QByteArray& b) { b.truncate(b.size() / 2); }, // cut short
        [](QByteArray& b) { b[b.size() - 12] = char(0x7F); }, // a byte of a card's text changed
        [](QByteArray& b) { b[100] = char(0x7F); }, // a record number changed
        [](QByteArray& b) { b = QByteArray(64, 'x'); }, // not a cache file at all
    };
    for (const auto& damage : damages) {
        names({}); // written anew after the last damage
        const QStringList files = cacheFiles();
        ASSERT_EQ(files.size(), 3);
        for (const QString& name : files) {
            QFile f(cache.path() + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            damage(bytes);
            f.resize(0);
            f.seek(0);
            f.write(bytes);
        }
        EXPECT_EQ(names({}), all);
    }
}

TEST_F(SearchCacheTest, AnUnwritableCacheFolderOnlySlowsTheSearch)
{
    SearchCache::setDirectory(QStringLiteral("/proc/velmora-no-cache"));
    test::ageCardFiles(s.install.cardsPath());
    EXPECT_EQ(names(byName(QStringLiteral("李四"))), QStringList { QStringLiteral("李四") });
}

TEST_F(SearchCacheTest, BirthdaysReadTheCacheAlike)
{
    const QDate newYearsEve(2020, 12, 31);
    SearchCache::setDirectory(QString());
    const QList<BirthdayEntry> plain = FillBirthdayList(s.store, newYearsEve);
    SearchCache::setDirectory(cache.path());
    test::ageCardFiles(s.install.cardsPath());
    FillBirthdayList(s.store, newYearsEve);
    ASSERT_FALSE(cacheFiles().isEmpty());
    const QList<BirthdayEntry> cached = FillBirthdayList(s.store, newYearsEve);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(cached, plain);
}

} // namespace
