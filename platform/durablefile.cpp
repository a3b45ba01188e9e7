/*
 * Runs the steps of a durable replace in a fixed order: flush and fsync the temporary file, rename
 * it by commit, then fsync the parent folder through syncFolder. The first failing step ends the
 * sequence, and its errno goes to the caller.
 */
#include "platform/durablefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {

int syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int e = 0;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            e = errno;
            break;
        }
    }
    ::close(fd);
    return e;
}

bool commitDurably(QSaveFile& file, int* error)
{
    auto failed = [error](int e) {
        if (error)
            *error = e ? e : EIO;
        return false;
    };
    if (!file.isOpen())
        return failed(EBADF);
    // Cleared so that a Qt failure that sets no errno gives 0, reported as EIO, not a stale
    // number.
    errno = 0;
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        // Saved first, as the cleanup calls below may change errno.
        const int e = errno;
        file.cancelWriting();
        file.commit(); // only drops the temporary file
        return failed(e);
    }
    errno = 0;
    if (!file.commit())
        return failed(errno);
    if (const int e = syncFolder(QFileInfo(file.fileName()).absolutePath()))
        return failed(e);
    if (error)
        *error = 0;
    return true;
}

} // namespace velmora
