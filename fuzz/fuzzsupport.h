#pragma once
// What the harnesses share: a failed invariant stops the run with the reason,
// and a scratch folder that lives as long as the fuzzer.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace velmora::fuzz {

[[noreturn]] inline void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

inline void check(bool ok, const char* what, const QString& detail = {})
{
    if (!ok)
        fail(what, detail);
}

// A fresh empty folder for each run, below one temporary folder; ends in "/".
// The previous run's folder is removed.
inline QString scratchFolder()
{
    // In memory where there is a tmpfs: the card store flushes every write.
    static QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/velmora-fuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/velmora-fuzz-XXXXXX"));
    static unsigned long long n = 0;
    static QString last;
    if (!last.isEmpty())
        QDir(last).removeRecursively();
    last = root.path() + QStringLiteral("/%1/").arg(++n);
    QDir().mkpath(last);
    return last;
}

inline QString dump(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

} // namespace velmora::fuzz
