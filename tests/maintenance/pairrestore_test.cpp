// A restore replaces a card folder's pair while the store's writers may be
// at work on it: they never write into a pair that is no longer there.
#include "maintenance/filecopy.h"
#include "store/cardfolder.h"
#include "tests/support/locks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

CardRecord named(const QString& name)
{
    CardRecord c;
    c.setText(Field::Name, name);
    return c;
}

} // namespace

TEST(PairRestoreTest, ARestoreWaitsForTheFoldersWriterBeforeReplacingItsPair)
{
    QTemporaryDir dir;
    const QString backup = dir.path() + QStringLiteral("/backup/Cards");
    const QString store = dir.path() + QStringLiteral("/store");
    const QString folder = store + QStringLiteral("/Cards/朋友/");
    ASSERT_TRUE(QDir().mkpath(backup + QStringLiteral("/朋友")));
    ASSERT_TRUE(QDir().mkpath(folder));
    CardFolder saved(backup + QStringLiteral("/朋友/"));
    saved.add(named(QStringLiteral("乙")));
    saved.add(named(QStringLiteral("丙")));
    CardFolder live(folder);
    live.add(named(QStringLiteral("甲")));

    // A writer of the folder holds its lock (as through a long import).
    const int writer = ::open(QFile::encodeName(live.spcFile()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    struct stat st;
    ASSERT_EQ(::fstat(writer, &st), 0);
    std::atomic<bool> done { false };
    CopyResult result;
    std::thread restore([&] {
        result = copyFiles(planCopy({ backup }, store));
        done = true;
    });
    for (int i = 0; i < 2000 && !done && !test::someoneWaitsToLock(st.st_ino); ++i)
        ::usleep(5000);
    EXPECT_TRUE(test::someoneWaitsToLock(st.st_ino)) << "the restore waits for the writer";
    EXPECT_EQ(live.read(1).text(Field::Name), QStringLiteral("甲")) << "the pair is still the writer's";
    ::close(writer);
    restore.join();

    EXPECT_TRUE(result.ok()) << result.errorDescription.toStdString();
    EXPECT_EQ(live.usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(live.read(1).text(Field::Name), QStringLiteral("乙"));
    EXPECT_EQ(live.read(2).text(Field::Name), QStringLiteral("丙"));
}
