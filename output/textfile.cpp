/*
 * Writes and reads whole files through a POSIX descriptor, turning failures into exceptions.
 * Writing remembers the earlier length so that a failed append can be undone.
 */
#include "output/textfile.h"

#include "platform/errors.h"
#include "platform/posixfile.h"
#include "store/cardstore.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// Far beyond any print text of every card, short of what memory can take.
constexpr qint64 TextFileLimit = qint64(256) << 20;

PosixFile openOrThrow(const QString& path, int flags)
{
    PosixFile f;
    if (!f.open(QFile::encodeName(path), flags))
        throwErrno(f.error());
    return f;
}

} // namespace

void writeTextFile(const QString& path, const QByteArray& bytes, WriteMode mode)
{
    PosixFile fd = openOrThrow(path, O_WRONLY | O_CREAT | (mode == WriteMode::Append ? O_APPEND : O_TRUNC));
    struct stat st;
    // Stays -1 for anything but a regular file, such as a pipe, which has no length to restore.
    const off_t before = fd.status(&st) && S_ISREG(st.st_mode) ? st.st_size : -1;
    if (fd.writeAll(bytes) && fd.close())
        return;
    // Saved first, because the truncation below may fail too and must not replace the error that
    // is reported.
    const int error = fd.error();
    // Half a set is never left behind in a file that was appended to.
    if (before >= 0 && mode == WriteMode::Append) {
        // A failed write can leave the descriptor open, so it is cut through that; once it is
        // closed, only the path is left to use.
        if (fd.isOpen()) {
            [[maybe_unused]] const int r = ::ftruncate(fd.fd(), before);
        } else {
            [[maybe_unused]] const int r = ::truncate(QFile::encodeName(path).constData(), before);
        }
    }
    throwErrno(error);
}

QByteArray readTextFile(const QString& path)
{
    const PosixFile fd = openOrThrow(path, O_RDONLY);
    QByteArray out;
    // The size limit keeps an unexpectedly huge file from filling memory.
    if (!fd.readAll(&out, TextFileLimit))
        throwErrno(fd.error());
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
