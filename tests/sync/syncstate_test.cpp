#include "sync/syncstate.h"

#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::sync;

namespace {

class SyncStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path() + QStringLiteral("/share")));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_old); }

    static int mode(const QString& path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    QTemporaryDir m_data;
    QByteArray m_old;
};

TEST_F(SyncStateTest, KeptPrivatelyBesideTheStoreAndReadBack)
{
    SyncState s;
    s.account.folder = QStringLiteral("/home/u/velmora/Cards/朋友/");
    s.account.url = QStringLiteral("http://127.0.0.1:5232/");
    s.account.user = QStringLiteral("user");
    s.account.lastSync = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    s.syncToken = QStringLiteral("t1");
    s.entries << Entry { 3, QStringLiteral("u-1"), QStringLiteral("/user/cards/u-1.vcf"), "\"e\"", "abc" };
    s.pendingCopies << QByteArray(RecordSize, 'x');
    saveState(s);

    const QString file = stateFile(s.account.folder);
    EXPECT_TRUE(file.startsWith(m_data.path() + QStringLiteral("/share/velmora/sync/")));
    EXPECT_EQ(mode(file), 0600);
    EXPECT_EQ(mode(stateFolder()), 0700);
    EXPECT_EQ(mode(m_data.path() + QStringLiteral("/share/velmora")), 0700);

    const std::optional<SyncState> back = loadState(s.account.folder);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->account.url, s.account.url);
    EXPECT_EQ(back->account.lastSync, s.account.lastSync);
    EXPECT_EQ(back->syncToken, s.syncToken);
    ASSERT_EQ(back->entries.size(), 1);
    EXPECT_EQ(back->entries[0].record, 3);
    EXPECT_EQ(back->entries[0].path, s.entries[0].path);
    EXPECT_EQ(back->entries[0].etag, s.entries[0].etag);
    EXPECT_EQ(back->pendingCopies, s.pendingCopies);
    // No password ever lands here.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("password\":\"s"));

    EXPECT_TRUE(removeState(s.account.folder));
    EXPECT_FALSE(loadState(s.account.folder));
    EXPECT_FALSE(removeState(s.account.folder));
}

TEST_F(SyncStateTest, ADamagedFileIsAnErrorNotAnEmptyState)
{
    const QString folder = QStringLiteral("/x/Cards/a/");
    SyncState s;
    s.account.folder = folder;
    saveState(s);
    QFile f(stateFile(folder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{\"account\": {\"folder\": ");
    f.close();
    EXPECT_THROW(loadState(folder), FileError);
}

TEST_F(SyncStateTest, EachFolderHasItsOwnFile)
{
    EXPECT_NE(stateFile(QStringLiteral("/a/Cards/x/")), stateFile(QStringLiteral("/b/Cards/x/")));
    EXPECT_EQ(stateFile(QStringLiteral("/a/Cards/x")), stateFile(QStringLiteral("/a/Cards/x/")));
}

} // namespace
