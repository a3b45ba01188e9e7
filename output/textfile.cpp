#include "output/textfile.h"

#include "platform/errors.h"
#include "platform/privatefiles.h"
#include "store/cardstore.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

class Fd
{
public:
    Fd(const QString& path, int flags)
    {
        const QByteArray p = QFile::encodeName(path);
        do {
            m_fd = ::open(p.constData(), flags | O_CLOEXEC, PrivateFileMode);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            throwErrno(errno);
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void close()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            throwErrno(errno);
    }

private:
    int m_fd = -1;
};

void writeAll(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            throwErrno(ENOSPC);
        done += size_t(n);
    }
}

} // namespace

void writeTextFile(const QString& path, const QByteArray& bytes, WriteMode mode)
{
    Fd fd(path, O_WRONLY | O_CREAT | (mode == WriteMode::Append ? O_APPEND : O_TRUNC));
    struct stat st;
    const off_t before = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
    try {
        writeAll(fd.get(), bytes.constData(), size_t(bytes.size()));
        fd.close();
    } catch (const FileError&) {
        // Half a set is never left behind in a file that was appended to.
        if (before >= 0 && mode == WriteMode::Append) {
            if (fd.get() >= 0) {
                [[maybe_unused]] const int r = ::ftruncate(fd.get(), before);
            } else {
                [[maybe_unused]] const int r = ::truncate(QFile::encodeName(path).constData(), before);
            }
        }
        throw;
    }
}

QByteArray readTextFile(const QString& path)
{
    Fd fd(path, O_RDONLY);
    QByteArray out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            break;
        out.append(buf, n);
    }
    return out;
}

FileError fileFailure(const QString& path, const FileError& error)
{
    return FileError(QStringLiteral("文件“%1”：%2").arg(QDir::toNativeSeparators(path), error.description()),
        error.code());
}

QString printFilePath(const CardStore& store)
{
    return store.programFile(QStringLiteral("pcards.dat"));
}

} // namespace velmora
