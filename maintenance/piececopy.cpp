/*
 * Copies one file at a time so that a target name gets its new content in one step: the data goes
 * into a temporary file beside the target, which is then renamed over it. copyFile leads the way
 * through toTemporary into copyData, and the pass that copies the bytes also feeds the XXH3
 * checksum when `sum` is set. Errors travel up as a CopyFailure that tells reading from writing. A
 * cancel is kept in `cancelled` and returns an empty failure, so a caller has to look at both
 * before it goes on.
 */
#include "maintenance/filecopy.h"

#include "maintenance/copysteps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

using namespace filecopy_detail;

namespace {

std::atomic<int> g_failErrno { 0 };
// Counted against the bytes of one copyData call, so the allowance starts anew with each file.
std::atomic<qint64> g_failAfter { 0 };

} // namespace

namespace filecopy_detail {

CopyFailure readFailure(int e)
{
    return { errnoCode(e), false };
}
CopyFailure writeFailure(int e)
{
    return { errnoCode(e), true };
}

// Feeds n zero bytes to the checksum without touching a file. A hole reads as zeros, so the sum
// agrees with the one fileChecksum gets by reading the copy from end to end.
void Copier::hashZeros(qint64 n)
{
    static const std::vector<char> zeros(PieceSize, 0);
    for (; sum && n > 0; n -= qint64(PieceSize))
        XXH3_64bits_update(sum, zeros.data(), size_t(std::min<qint64>(n, qint64(PieceSize))));
}

// Copies the data of `in` (its size when opened) into `out` piece by
// piece, leaving holes where the source has them (SEEK_DATA / SEEK_HOLE).
CopyFailure Copier::copyData(int in, int out, qint64 size)
{
    if (sum)
        XXH3_64bits_reset(sum);
    qint64 pos = 0, written = 0;
    while (pos < size) {
        off_t data = ::lseek(in, off_t(pos), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                data = off_t(size); // only a hole is left
            else if (errno == EINVAL || errno == ENOTSUP)
                data = off_t(pos); // a file system without holes
            else
                return readFailure(errno);
        }
        // The source may have grown since it was opened; data past `size` is left out.
        data = std::min<off_t>(data, off_t(size));
        // With pos 0 and the first data at 8192, this hashes 8192 zeros and nothing is written.
        // The next pwrite lands at offset 8192 and leaves the hole in `out`.
        hashZeros(qint64(data) - pos);
        pos = qint64(data);
        if (pos >= size)
            break;
        off_t hole = ::lseek(in, off_t(pos), SEEK_HOLE);
        // Without an answer the rest counts as data; holes are then copied as plain zeros.
        if (hole < 0)
            hole = off_t(size);
        hole = std::min<off_t>(hole, off_t(size));
        while (pos < qint64(hole)) {
            const size_t want = size_t(std::min<qint64>(qint64(PieceSize), qint64(hole) - pos));
            const ssize_t n = ::pread(in, buffer.data(), want, off_t(pos));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return readFailure(errno);
            }
            if (n == 0) {
                // The smaller size also ends the outer loop and is the length ftruncate gives the
                // copy.
                size = pos; // cut short while it was copied
                break;
            }
            // pwrite may take less than it was given, so the rest of the piece is offered again
            // from `at`.
            for (ssize_t at = 0; at < n;) {
                size_t chunk = size_t(n - at);
                if (const int e = g_failErrno.load()) {
                    // With an allowance of 10 and a first piece of 16 bytes, the first write is
                    // cut to 10; on the next round nothing is left and the error is returned.
                    const qint64 left = g_failAfter.load() - written;
                    if (left <= 0)
                        return writeFailure(e);
                    chunk = size_t(std::min<qint64>(qint64(chunk), left));
                }
                const ssize_t w = ::pwrite(out, buffer.data() + at, chunk, off_t(pos + at));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    return writeFailure(errno);
                }
                if (w == 0)
                    return writeFailure(ENOSPC);
                at += w;
                written += w;
            }
            if (sum)
                XXH3_64bits_update(sum, buffer.data(), size_t(n));
            pos += n;
            // Not asked once pos has reached size, so a file whose last byte is copied is no
            // longer cancelled here.
            if (callbacks.piece && pos < size && !callbacks.piece(pos, size)) {
                cancelled = true;
                return {};
            }
        }
    }
    // Extends the file over a hole at its end.
    if (::ftruncate(out, off_t(size)) != 0)
        return writeFailure(errno);
    return {};
}

mode_t Copier::fileMode(mode_t sourceMode) const
{
    return plan.privateCopy ? mode_t(0600) : mode_t(sourceMode & 07777);
}

// Writes the file under a temporary name beside its target; the caller
// renames it. `flush`: on the disk before that rename.
CopyFailure Copier::toTemporary(const CopyItem& item, QByteArray* temp, bool flush, quint64* checksum)
{
    PosixFile in;
    struct stat st;
    // Only a regular file (a pipe or device is not waited on: ENXIO).
    if (!in.openRegular(item.nativeSource, O_RDONLY | O_NOFOLLOW) || !in.status(&st))
        return readFailure(in.error());
    *temp = temporaryBeside(item.nativeTarget);
    PosixFile out;
    // O_EXCL refuses a name that is taken. Returning at once matters: the unlink further down
    // would remove a file this call did not create.
    if (!out.open(*temp, O_WRONLY | O_CREAT | O_EXCL, fileMode(st.st_mode)))
        return writeFailure(out.error());
    CopyFailure f = copyData(in.fd(), out.fd(), qint64(st.st_size));
    if (!f && !cancelled) {
        // The mode again: the process's umask narrowed it at the open.
        if (::fchmod(out.fd(), fileMode(st.st_mode)) != 0)
            f = writeFailure(errno);
        // Set after the last write, which would move the modification time again.
        const struct timespec times[2] = { st.st_atim, st.st_mtim };
        ::futimens(out.fd(), times);
        if (!f && flush && !out.sync())
            f = writeFailure(out.error());
    }
    // A close can still report a failed write. An earlier error is kept, as it is the cause.
    if (!out.close() && !f)
        f = writeFailure(out.error());
    if (f || cancelled) {
        ::unlink(temp->constData());
        temp->clear();
    } else if (checksum && sum) {
        *checksum = XXH3_64bits_digest(sum);
    }
    return f;
}

void Copier::reportCopied(const CopyItem& item, quint64 checksum)
{
    if (callbacks.copied)
        callbacks.copied(item, checksum);
}

CopyFailure Copier::copyFile(const CopyItem& item)
{
    QByteArray temp;
    quint64 checksum = 0;
    // Only a replaced file is flushed before the rename: its old content goes away then, so the
    // new one has to be on the disk first.
    const bool replacing = targetExists(item.nativeTarget);
    if (const CopyFailure f = toTemporary(item, &temp, replacing, &checksum))
        return f;
    if (cancelled)
        return {};
    if (::rename(temp.constData(), item.nativeTarget.constData()) != 0) {
        // Saved first, because unlink may change errno.
        const int e = errno;
        ::unlink(temp.constData());
        return writeFailure(e);
    }
    reportCopied(item, checksum);
    return {};
}

} // namespace filecopy_detail

std::optional<quint64> fileChecksum(const QByteArray& nativePath, qint64* size)
{
    PosixFile in;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe.
    if (!in.open(nativePath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK))
        return std::nullopt;
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    std::vector<char> buffer(PieceSize);
    qint64 total = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), qint64(buffer.size()));
        if (n < 0) {
            XXH3_freeState(state);
            return std::nullopt;
        }
        if (n == 0)
            break;
        XXH3_64bits_update(state, buffer.data(), size_t(n));
        total += n;
    }
    const quint64 sum = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    if (size)
        *size = total;
    return sum;
}

void failCopyWrites(int errnoValue, qint64 afterBytes)
{
    // The allowance is stored before the error, since copyData looks at the error first and then
    // reads the allowance. An errnoValue of 0 turns the failing off.
    g_failAfter = afterBytes;
    g_failErrno = errnoValue;
}

} // namespace velmora
