#include "store/cardstore.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// An open file descriptor that closes itself.
class Fd
{
public:
    Fd(const QString& path, int flags)
    {
        const QByteArray p = QFile::encodeName(path);
        do {
            m_fd = ::open(p.constData(), flags | O_CLOEXEC, 0644);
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
    // Closes now so a failure of the close itself (a full disk on some file systems) is seen.
    void close()
    {
        int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            throwErrno(errno);
    }

private:
    int m_fd = -1;
};

void preadAll(int fd, char* buf, size_t size, off_t at, size_t* got)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, buf + done, size - done, at + off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    *got = done;
}

void pwriteAll(int fd, const char* buf, size_t size, off_t at)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, buf + done, size - done, at + off_t(done));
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

// The program file `name` in `folder`, created empty when there is none.
QString ensureFile(const QString& folder, const QString& name)
{
    const QString path = findCaseInsensitive(folder, name);
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return path;
    Fd created(path, O_WRONLY | O_CREAT);
    created.close();
    return path;
}

} // namespace

CardStore::CardStore(const QString& appPath)
    : m_appPath(withSlash(appPath))
{
}

QString CardStore::programFile(const QString& name) const { return findCaseInsensitive(m_appPath, name); }

QString CardStore::cardsPath() const
{
    const QString p = withSlash(programFile(QStringLiteral("Cards")));
    QDir().mkpath(p);
    return p;
}

QString CardStore::photosPath() const
{
    const QString p = withSlash(programFile(QStringLiteral("Photos")));
    QDir().mkpath(p);
    return p;
}

QString CardStore::defaultPhoto(bool man) const
{
    const QString dir = photosPath();
    return findCaseInsensitive(dir, man ? QStringLiteral("DefPhoto.gif") : QStringLiteral("defphotof.gif"));
}

QString CardStore::crdFile(const QString& folder) const { return ensureFile(folder, QStringLiteral("card.Crd")); }

QString CardStore::spcFile(const QString& folder) const { return ensureFile(folder, QStringLiteral("card.Spc")); }

QByteArray CardStore::loadSlotMap(const QString& folder) const
{
    Fd fd(spcFile(folder), O_RDONLY);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        throwErrno(errno);
    QByteArray map(qsizetype(st.st_size), Qt::Uninitialized);
    size_t got = 0;
    preadAll(fd.get(), map.data(), size_t(map.size()), 0, &got);
    map.truncate(qsizetype(got));
    if (map.isEmpty())
        map = QByteArray(1, '\0');
    return map;
}

void CardStore::markSlot(int record, const QString& folder, bool inUse) const
{
    Q_ASSERT(record >= 1);
    Fd fd(spcFile(folder), O_WRONLY);
    const char b = inUse ? char(0xFF) : char(0);
    pwriteAll(fd.get(), &b, 1, off_t(record - 1));
    fd.close();
}

int CardStore::allocSlot(const QString& folder) const
{
    const QByteArray map = loadSlotMap(folder);
    int n = 1;
    for (; n <= map.size(); ++n)
        if (map[n - 1] == 0)
            break;
    markSlot(n, folder, true);
    return n;
}

QList<int> CardStore::listCards(const QString& folder) const
{
    const QByteArray map = loadSlotMap(folder);
    QList<int> out;
    for (qsizetype i = 0; i < map.size(); ++i)
        if (static_cast<unsigned char>(map[i]) == 0xFF)
            out.append(int(i + 1));
    return out;
}

void CardStore::readRecord(const QString& crdPath, int record, CardRecord& into)
{
    Q_ASSERT(record >= 1);
    into.clear();
    Fd fd(crdPath, O_RDONLY);
    size_t got = 0;
    preadAll(fd.get(), into.bytes().data(), RecordSize, off_t(record - 1) * RecordSize, &got);
}

void CardStore::writeRecord(const QString& crdPath, int record, const CardRecord& from)
{
    Q_ASSERT(record >= 1);
    Fd fd(crdPath, O_WRONLY);
    pwriteAll(fd.get(), from.bytes().data(), RecordSize, off_t(record - 1) * RecordSize);
    fd.close();
}

void CardStore::readCard(int record, const QString& folder) { readRecord(crdFile(folder), record, m_current); }

void CardStore::writeCard(int record, const QString& folder) const { writeRecord(crdFile(folder), record, m_current); }

} // namespace velmora
