// The file wrapper's failures reach the caller with their errno, never as
// success, and its loops carry a read or write through to its end.
#include "platform/posixfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class PosixFileTest : public ::testing::Test
{
protected:
    // PosixFile takes the path as bytes, so the folder name goes through the encoding Qt uses for
    // file names.
    QByteArray path(const char* name) const { return QFile::encodeName(dir.path()) + '/' + name; }

    // Creates the file or replaces its content, and returns the full path so that a call can stand
    // directly inside an open().
    QByteArray write(const char* name, const QByteArray& bytes) const
    {
        PosixFile f;
        EXPECT_TRUE(f.open(path(name), O_WRONLY | O_CREAT | O_TRUNC));
        EXPECT_TRUE(f.writeAll(bytes));
        EXPECT_TRUE(f.close());
        return path(name);
    }

    QTemporaryDir dir;
};

TEST_F(PosixFileTest, FailedOpensKeepTheirErrno)
{
    const QByteArray fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray file = write("file", "x");
    const QByteArray link = path("link");
    ASSERT_EQ(::symlink(file.constData(), link.constData()), 0);

    struct Case
    {
        const char* what;
        QByteArray path;
        int flags;
        // Chooses openRegular over open. A plain read-only open of a folder or of /dev/null would
        // succeed; openRegular has to turn both away with ENXIO, like the FIFO.
        bool regular;
        int error;
    };
    const Case cases[] = {
        { "missing file", path("none"), O_RDONLY, false, ENOENT },
        { "missing folder", path("none/file"), O_RDWR | O_CREAT, false, ENOENT },
        { "existing file, exclusive", file, O_WRONLY | O_CREAT | O_EXCL, false, EEXIST },
        { "link, not followed", link, O_RDONLY | O_NOFOLLOW, false, ELOOP },
        // Opened for reading, a FIFO would wait here for a writer forever.
        { "FIFO as a regular file", fifo, O_RDONLY, true, ENXIO },
        { "folder as a regular file", QFile::encodeName(dir.path()), O_RDONLY, true, ENXIO },
        { "device as a regular file", "/dev/null", O_RDONLY, true, ENXIO },
    };
    for (const Case& c : cases) {
        PosixFile f;
        EXPECT_FALSE(c.regular ? f.openRegular(c.path, c.flags) : f.open(c.path, c.flags)) << c.what;
        EXPECT_FALSE(f.isOpen()) << c.what;
        EXPECT_EQ(f.error(), c.error) << c.what;
    }

    PosixFile f;
    ASSERT_TRUE(f.openRegular(file, O_RDONLY));
    // O_NONBLOCK is the usual means of opening a FIFO without waiting. It must not remain set on
    // the descriptor the caller gets.
    EXPECT_EQ(::fcntl(f.fd(), F_GETFL) & O_NONBLOCK, 0) << "a regular file reads as usual";
    EXPECT_EQ(f.error(), 0);
}

TEST_F(PosixFileTest, CreatedFilesArePrivate)
{
    // With an empty mask the file gets exactly the mode that open() asks for; a usual mask such as
    // 022 could hide a mode that is too wide.
    const mode_t old = ::umask(0);
    PosixFile f;
    const bool opened = f.open(path("new"), O_WRONLY | O_CREAT);
    ::umask(old);
    // Asserted only after the mask is restored: a failing ASSERT leaves the test at once, and the
    // umask belongs to the whole process.
    ASSERT_TRUE(opened);
    struct stat st;
    ASSERT_TRUE(f.status(&st));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(PosixFileTest, ReadAllStopsAtItsBound)
{
    struct Case
    {
        qint64 size;
        qint64 limit;
        // The bound is inclusive: 65536 bytes fit a bound of 65536, and one byte more does not.
        bool fits;
    };
    // Around the bound and around the reading chunk, where an off-by-one would hide.
    const Case cases[] = {
        { 0, 0, true },
        { 1, 0, false },
        { 10, 10, true },
        { 11, 10, false },
        { 65536, 65536, true },
        { 65537, 65536, false },
        { 200000, 1 << 20, true },
        { 200000, 199999, false },
    };
    for (const Case& c : cases) {
        QByteArray bytes(qsizetype(c.size), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        PosixFile f;
        ASSERT_TRUE(f.open(write("bounded", bytes), O_RDONLY));
        // Old content in the target must be replaced on success and emptied on failure, not added
        // to.
        QByteArray got("stale");
        EXPECT_EQ(f.readAll(&got, c.limit), c.fits) << c.size << " bytes, bound " << c.limit;
        if (c.fits) {
            EXPECT_EQ(got, bytes) << c.size;
            EXPECT_EQ(f.error(), 0);
        } else {
            EXPECT_TRUE(got.isEmpty()) << "nothing of a file over the bound is handed on";
            EXPECT_EQ(f.error(), EFBIG);
        }
    }
}

TEST_F(PosixFileTest, FailedReadsAndWritesKeepTheirErrno)
{
    PosixFile readOnly;
    ASSERT_TRUE(readOnly.open(write("ro", "abc"), O_RDONLY));
    EXPECT_FALSE(readOnly.writeAll("x", 1));
    EXPECT_EQ(readOnly.error(), EBADF);
    EXPECT_FALSE(readOnly.writeAllAt("x", 1, 0));
    EXPECT_EQ(readOnly.error(), EBADF);
    // iovec has no const base pointer, hence the cast; a write only reads from it.
    EXPECT_FALSE(readOnly.writeAllAt(QList<iovec> { { const_cast<char*>("x"), 1 } }, 0));
    EXPECT_EQ(readOnly.error(), EBADF);

    PosixFile writeOnly;
    ASSERT_TRUE(writeOnly.open(path("wo"), O_WRONLY | O_CREAT));
    char buffer[4];
    EXPECT_EQ(writeOnly.read(buffer, 4), -1);
    EXPECT_EQ(writeOnly.error(), EBADF);
    EXPECT_EQ(writeOnly.readAt(buffer, 4, 0), -1);
    QByteArray all;
    EXPECT_FALSE(writeOnly.readAll(&all, 10));
    EXPECT_EQ(writeOnly.error(), EBADF);

    // A full disk.
    PosixFile full;
    // /dev/full is a Linux device that opens normally and fails writes with ENOSPC, so no real
    // disk has to be filled.
    ASSERT_TRUE(full.open("/dev/full", O_WRONLY));
    EXPECT_FALSE(full.writeAll(QByteArray(100, 'x')));
    EXPECT_EQ(full.error(), ENOSPC);

    PosixFile closed;
    EXPECT_EQ(closed.size(), -1);
    EXPECT_EQ(closed.error(), EBADF);
    EXPECT_FALSE(closed.lock(LOCK_EX));
    EXPECT_FALSE(closed.syncData());
    EXPECT_TRUE(closed.close()) << "closing nothing is no failure";
}

TEST_F(PosixFileTest, PiecesBeyondOneCallAreWrittenInOrder)
{
    // More pieces than one pwritev takes, some of them empty.
    QList<QByteArray> parts;
    QList<iovec> pieces;
    QByteArray expected;
    for (int i = 0; i < 3000; ++i)
        parts << QByteArray(i % 5, char('a' + i % 26));
    // The pieces point into `parts`, which must stay unchanged until the write is done. Lengths
    // run 0, 1, 2, 3, 4 and repeat, so 3000 pieces make 6000 bytes.
    for (QByteArray& p : parts) {
        pieces.append({ p.data(), size_t(p.size()) });
        expected += p;
    }
    PosixFile f;
    ASSERT_TRUE(f.open(path("pieces"), O_RDWR | O_CREAT));
    ASSERT_TRUE(f.writeAllAt("0123456789", 10, 0));
    // Starts behind the ten digits, so an offset that is not carried on from one call to the next
    // would overwrite earlier bytes. Linux takes at most 1024 pieces a call, so at least three
    // calls are needed.
    ASSERT_TRUE(f.writeAllAt(pieces, 10));
    QByteArray got(expected.size() + 10, Qt::Uninitialized);
    ASSERT_EQ(f.readAt(got.data(), got.size(), 0), got.size());
    EXPECT_EQ(got, "0123456789" + expected);
    EXPECT_EQ(f.size(), got.size());
}

// Atomic because the signal handler changes it while the test may be running any other code.
std::atomic<int> signalsSeen { 0 };

TEST_F(PosixFileTest, AnInterruptedReadGoesOn)
{
    // A handler without SA_RESTART makes the blocked read return EINTR.
    struct sigaction action
    {
    };
    action.sa_handler = [](int) { signalsSeen.fetch_add(1); };
    struct sigaction old
    {
    };
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    PosixFile in(fds[0]);
    PosixFile out(fds[1]);
    // The signals must reach the thread that blocks in read(), not the one that sends them.
    const pthread_t reader = ::pthread_self();
    // Sends 20 signals 5 ms apart, so the data comes after about 100 ms. A read that gave up on
    // EINTR would have returned long before.
    std::thread writer([&] {
        // The reader is waiting once a signal no longer ends its wait.
        for (int i = 0; i < 20; ++i) {
            ::usleep(5000);
            ::pthread_kill(reader, SIGUSR1);
        }
        EXPECT_TRUE(out.writeAll("late", 4));
        EXPECT_TRUE(out.close());
    });
    char buffer[4];
    const qint64 n = in.read(buffer, 4);
    // The writer has to be finished before the old handler returns: by default SIGUSR1 ends the
    // process.
    writer.join();
    ::sigaction(SIGUSR1, &old, nullptr);
    EXPECT_EQ(n, 4) << "error " << in.error();
    EXPECT_EQ(QByteArray(buffer, 4), "late");
    // Without a signal delivered, the test would have shown nothing about interruption.
    EXPECT_GT(signalsSeen.load(), 0);
}

} // namespace
