#include "platform/posixfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace velmora {

namespace {

// One read or write never asks for more than this, whatever the caller hands:
// the kernel does not either.
constexpr qint64 MaxTransfer = qint64(1) << 30;

// Moves `size` bytes by calls of step(done, count), again where a signal cut
// one short: the bytes moved (fewer at the end of the file), or -1 with errno
// as the failed call left it.
template <typename Step> qint64 moveWhole(qint64 size, Step step)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = step(done, size_t(std::min(size - done, MaxTransfer)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

PosixFile::PosixFile(PosixFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(std::exchange(other.m_error, 0))
{
}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept
{
    std::swap(m_fd, other.m_fd);
    std::swap(m_error, other.m_error);
    return *this;
}

PosixFile::~PosixFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PosixFile::fail(int e) const
{
    m_error = e ? e : EIO;
    return false;
}

bool PosixFile::open(const QByteArray& path, int flags, mode_t mode)
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    m_error = 0;
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno);
    m_fd = fd;
    return true;
}

bool PosixFile::openRegular(const QByteArray& path, int flags, mode_t mode)
{
    // O_NONBLOCK: opening a FIFO would wait for its other end.
    if (!open(path, flags | O_NONBLOCK, mode))
        return false;
    struct stat st;
    if (!status(&st)) {
        ::close(std::exchange(m_fd, -1));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(std::exchange(m_fd, -1));
        return fail(ENXIO);
    }
    if (!(flags & O_NONBLOCK)) {
        const int fl = ::fcntl(m_fd, F_GETFL);
        if (fl < 0 || ::fcntl(m_fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
            const int e = errno;
            ::close(std::exchange(m_fd, -1));
            return fail(e);
        }
    }
    return true;
}

int PosixFile::release()
{
    return std::exchange(m_fd, -1);
}

bool PosixFile::status(struct stat* st) const
{
    if (::fstat(m_fd, st) != 0)
        return fail(errno);
    return true;
}

qint64 PosixFile::size() const
{
    struct stat st;
    return status(&st) ? qint64(st.st_size) : -1;
}

bool PosixFile::lock(int operation)
{
    while (::flock(m_fd, operation) != 0)
        if (errno != EINTR)
            return fail(errno);
    return true;
}

qint64 PosixFile::read(char* buffer, qint64 size) const
{
    const qint64 done
        = moveWhole(size, [&](qint64 at, size_t count) { return ::read(m_fd, buffer + at, count); });
    if (done < 0)
        fail(errno);
    return done;
}

qint64 PosixFile::readAt(char* buffer, qint64 size, qint64 at) const
{
    const qint64 done = moveWhole(size,
        [&](qint64 moved, size_t count) { return ::pread(m_fd, buffer + moved, count, off_t(at + moved)); });
    if (done < 0)
        fail(errno);
    return done;
}

bool PosixFile::readAll(QByteArray* out, qint64 limit) const
{
    out->clear();
    // One byte past the limit tells a file of exactly `limit` bytes from a longer one.
    constexpr qint64 Chunk = qint64(64) * 1024;
    for (;;) {
        const qint64 room = std::min(Chunk, limit + 1 - out->size());
        const qsizetype before = out->size();
        try {
            out->resize(before + qsizetype(room));
        } catch (const std::bad_alloc&) {
            out->clear();
            return fail(ENOMEM);
        }
        const qint64 n = read(out->data() + before, room);
        if (n < 0) {
            out->clear();
            return false;
        }
        out->truncate(before + qsizetype(n));
        if (out->size() > limit) {
            out->clear();
            return fail(EFBIG);
        }
        if (n < room)
            return true;
    }
}

bool PosixFile::writeAll(const char* data, qint64 size)
{
    const qint64 done
        = moveWhole(size, [&](qint64 at, size_t count) { return ::write(m_fd, data + at, count); });
    if (done < 0)
        return fail(errno);
    // A write that takes nothing and says no error: the disk is full.
    return done == size || fail(ENOSPC);
}

bool PosixFile::writeAllAt(const char* data, qint64 size, qint64 at)
{
    const qint64 done = moveWhole(size,
        [&](qint64 moved, size_t count) { return ::pwrite(m_fd, data + moved, count, off_t(at + moved)); });
    if (done < 0)
        return fail(errno);
    return done == size || fail(ENOSPC);
}

bool PosixFile::writeAllAt(QList<iovec> pieces, qint64 at)
{
    qsizetype first = 0;
    while (first < pieces.size() && pieces[first].iov_len == 0)
        ++first;
    while (first < pieces.size()) {
        const int count = int(std::min<qsizetype>(pieces.size() - first, IOV_MAX));
        ssize_t n = ::pwritev(m_fd, pieces.data() + first, count, off_t(at));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        at += n;
        // Past the pieces written whole, then into the one written in part.
        while (first < pieces.size() && size_t(n) >= pieces[first].iov_len)
            n -= ssize_t(pieces[first++].iov_len);
        if (n > 0) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + n;
            pieces[first].iov_len -= size_t(n);
        }
    }
    return true;
}

bool PosixFile::syncData()
{
    if (::fdatasync(m_fd) != 0)
        return fail(errno);
    return true;
}

bool PosixFile::sync()
{
    if (::fsync(m_fd) != 0)
        return fail(errno);
    return true;
}

bool PosixFile::close()
{
    const int fd = std::exchange(m_fd, -1);
    // After EINTR the descriptor is closed on Linux, and what was written stands.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        return fail(errno);
    return true;
}

} // namespace velmora
