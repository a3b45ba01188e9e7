#pragma once
// One open file descriptor, closed when it goes. Every call retries when a
// signal interrupts it, and a failure keeps its errno in error() for the
// message the caller shows: nothing here throws, and nothing is left half done
// without saying so.

#include "platform/privatefiles.h"

#include <QByteArray>
#include <QList>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

namespace velmora {

class PosixFile final
{
public:
    PosixFile() = default;
    // Takes over an open descriptor (or -1).
    explicit PosixFile(int fd) noexcept
        : m_fd(fd)
    {
    }
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile();

    // open(2) with O_CLOEXEC added; a file it creates gets `mode`. False when
    // it could not be opened; an open file held before is closed first.
    bool open(const QByteArray& path, int flags, mode_t mode = PrivateFileMode);
    // As open, but only a regular file: a FIFO or device is not waited on and
    // fails with ENXIO. Later reads and writes block as usual.
    bool openRegular(const QByteArray& path, int flags, mode_t mode = PrivateFileMode);

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The descriptor, no longer closed by this object.
    int release();
    // errno of the last failure; 0 when none.
    int error() const { return m_error; }

    // fstat(2).
    bool status(struct stat* st) const;
    // The file's size; -1 when it cannot be told.
    qint64 size() const;
    // flock(2): LOCK_EX or LOCK_SH, waited for.
    bool lock(int operation);

    // Up to `size` bytes from the current offset or from `at`, fewer only at
    // the end of the file; -1 on failure.
    qint64 read(char* buffer, qint64 size) const;
    qint64 readAt(char* buffer, qint64 size, qint64 at) const;
    // The rest of the file, read to its end. Fails with EFBIG, reading no
    // further, once it holds more than `limit` bytes.
    bool readAll(QByteArray* out, qint64 limit) const;

    // The whole of the bytes, or false: a write that makes no progress is a
    // full disk (ENOSPC).
    bool writeAll(const char* data, qint64 size);
    bool writeAll(const QByteArray& bytes) { return writeAll(bytes.constData(), bytes.size()); }
    bool writeAllAt(const char* data, qint64 size, qint64 at);
    // The pieces one after another from `at`, in as few calls as they allow.
    bool writeAllAt(QList<iovec> pieces, qint64 at);

    bool syncData();
    bool sync();
    // Closes now, so that a failing close (a full disk on some file systems)
    // is seen; the descriptor is gone either way.
    bool close();

private:
    bool fail(int e) const;

    int m_fd = -1;
    mutable int m_error = 0;
};

} // namespace velmora
