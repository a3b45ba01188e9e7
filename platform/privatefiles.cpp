/*
 * Creates folders and files for the current user alone and strips group and other access from
 * existing ones. A PrivateFileWriter goes through open(), any number of write() calls, then
 * commit(): the bytes gather in a temporary file beside the target, and the rename in commit()
 * puts them in place. One folder descriptor serves creation, rename and removal, so all three act
 * in the same folder even if its path changes meanwhile.
 */
#include "platform/privatefiles.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// Without a trailing separator, which would have the last link followed.
QByteArray native(const QString& path)
{
    QByteArray p = QFile::encodeName(path);
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return p;
}

} // namespace

bool makePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    struct stat st
    {
    };
    if (::stat(native(clean).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const QString parent = QFileInfo(clean).path();
    // The root is its own parent, which ends the recursion. For /a/b/c with only /a present, the
    // calls climb to /a, then b is created before c.
    if (parent != clean && !makePrivateFolder(parent))
        return false;
    // EEXIST can mean that another process made the entry after the first stat, so a second stat
    // decides whether it is a folder.
    if (::mkdir(native(clean).constData(), PrivateFolderMode) == 0 || errno == EEXIST) {
        if (::stat(native(clean).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
    }
    return false;
}

QString unsafeFolderReason(const QString& dir)
{
    struct stat st
    {
    };
    if (::lstat(native(dir).constData(), &st) != 0)
        return errorDescription(errno);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("它是一个链接");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("它不是文件夹");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("它不属于当前用户");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("其他用户可以写入它");
    return QString();
}

bool makeFolderPrivate(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0;
    // Mode 02755 becomes 02700: set-id and sticky bits stay. Going through the descriptor keeps
    // the check and the change on the same folder.
    if (ok && st.st_uid == ::geteuid() && (st.st_mode & 077))
        ok = ::fchmod(fd, st.st_mode & 07700) == 0;
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

bool makeFilePrivate(const QString& path)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the S_ISREG test then
    // rejects it.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 077))
        ok = ::fchmod(fd, st.st_mode & 0700) == 0;
    ::close(fd);
    return ok;
}

PrivateFileWriter::PrivateFileWriter(QString path)
    : m_path(std::move(path))
{
}

PrivateFileWriter::~PrivateFileWriter()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlinkat(m_dirFd, m_temp.constData(), 0);
    }
    if (m_dirFd >= 0)
        ::close(m_dirFd);
}

void PrivateFileWriter::fail(int e)
{
    // The first error is kept. Zero becomes EIO because error() uses 0 for success.
    if (!m_error)
        m_error = e ? e : EIO;
}

bool PrivateFileWriter::open()
{
    const QFileInfo target(m_path);
    m_dirFd = ::open(native(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0) {
        fail(errno);
        return false;
    }
    const QByteArray name = native(target.fileName());
    if (name.isEmpty()) {
        fail(EISDIR);
        return false;
    }
    // A name no one can have planted a link under: O_EXCL refuses any entry there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp = '.' + name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + ".tmp";
        m_fd = ::openat(m_dirFd, m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
            PrivateFileMode);
        if (m_fd >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    fail(errno);
    return false;
}

bool PrivateFileWriter::write(const char* data, qsizetype size)
{
    if (m_fd < 0 || m_error)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A short write just continues: with 4 of 10 bytes taken, the loop goes on with the other
        // 6. A zero return is treated as a full disk, or the loop could spin.
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool PrivateFileWriter::commit()
{
    if (m_fd < 0 || m_error)
        return false;
    // The data has to reach the disk before the rename, or a crash could leave the target name on
    // a file with missing contents.
    const bool synced = ::fdatasync(m_fd) == 0;
    if (!synced)
        fail(errno);
    if (::close(m_fd) != 0)
        fail(errno);
    // Cleared even when close() failed, so the destructor neither closes that number again nor
    // unlinks a name already renamed.
    m_fd = -1;
    if (!m_error
        && ::renameat(m_dirFd, m_temp.constData(), m_dirFd, native(QFileInfo(m_path).fileName()).constData())
            == 0)
        return true;
    fail(errno);
    ::unlinkat(m_dirFd, m_temp.constData(), 0);
    return false;
}

int writePrivateFile(const QString& path, const QByteArray& bytes)
{
    PrivateFileWriter w(path);
    if (w.open() && w.write(bytes) && w.commit())
        return 0;
    return w.error();
}

} // namespace velmora
