// Benchmarks make their card folders in temporary places; the UIDs, sync
// state and search cache the program keeps for each folder would otherwise
// pile up in the user's own data and cache folders, one file per run. Every
// benchmark program gets a data and a cache home of its own for the run,
// removed when it ends.

#include <QFile>
#include <QTemporaryDir>

namespace {

struct RunHomes
{
    QTemporaryDir data;
    QTemporaryDir cache;

    RunHomes()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }
};

// Before main, so that nothing has read the homes yet.
const RunHomes runHomes;

} // namespace
