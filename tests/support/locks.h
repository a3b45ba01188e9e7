#pragma once
// Whether a thread or process waits for a file's lock, as the kernel tells it.

#include <QByteArray>
#include <QFile>

#include <sys/types.h>

namespace velmora::test {

// True while someone waits for the flock of the file with that inode.
inline bool someoneWaitsToLock(ino_t inode)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mark = ':' + QByteArray::number(quint64(inode)) + ' ';
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("-> FLOCK") && line.contains(mark))
            return true;
    return false;
}

} // namespace velmora::test
