#pragma once
// Where the search's cache files are kept: the folder, and the key and file
// name a path is known by.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

namespace velmora {

// SHA-1 of the path made absolute and clean: the same folder however it was named.
QByteArray cacheKeyOf(const QString& path);

// `directory`/`kind`-<hex key of path>.cache
QString cacheFileOf(const QString& directory, QLatin1StringView kind, const QString& path);

// `directory` when the cache may keep files there: created 0700 when it is
// missing; empty (the cache is off, said once on standard error) when it is a
// link, belongs to another user or others may write into it, where a planted
// link or file could turn a search's write against the user.
QString usableCacheDirectory(const QString& directory);

} // namespace velmora
