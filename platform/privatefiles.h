#pragma once
// What the program creates is the user's alone: files 0600, folders 0700,
// whatever the umask. Files outside the store are written whole or not at all,
// through a temporary file in the same folder that no planted link can redirect.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace velmora {

inline constexpr mode_t PrivateFileMode = 0600;
inline constexpr mode_t PrivateFolderMode = 0700;

// Creates the folder and any missing parent 0700. True when it is a directory
// afterwards (an existing one keeps its mode); errno tells why not.
bool makePrivateFolder(const QString& path);

// Whether files may be kept in `dir`: a directory itself (not a link to one),
// owned by the user, that no one else may write into. Empty when so, else why not.
QString unsafeFolderReason(const QString& dir);

// Takes away the access of group and others from an existing folder of the
// user's. False (errno set) when it could not be changed; a folder of another
// owner is left as it is.
bool makeFolderPrivate(const QString& path);

// Takes away group and other access from a file the user owns; the file is
// opened without following a link. False when it is not a regular file of the
// user's or could not be changed.
bool makeFilePrivate(const QString& path);

// Writes a file as a whole: the bytes go to a temporary file in the target's
// folder (created 0600, O_EXCL and O_NOFOLLOW), which is flushed and then
// renamed over the target. A link at the target is replaced, never followed.
class PrivateFileWriter final
{
public:
    explicit PrivateFileWriter(QString path);
    ~PrivateFileWriter(); // an uncommitted temporary file is removed
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;

    bool open();
    bool write(const char* data, qsizetype size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes and renames into place; false when any step failed.
    bool commit();
    // errno of the first failure; 0 when none.
    int error() const { return m_error; }

private:
    void fail(int e);

    QString m_path;
    QByteArray m_temp;
    int m_dirFd = -1;
    int m_fd = -1;
    int m_error = 0;
};

// The whole of `bytes` as `path`, through a PrivateFileWriter. 0 or the errno.
int writePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace velmora
