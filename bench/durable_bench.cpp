// A small file replaced whole, as the settings, the sync state and the UID
// files are: QSaveFile's commit alone, against commitDurably (the file
// fsync'ed before its rename, the folder after), and a folder's UIDs saved.
// Run it on the disk the data lives on: on tmpfs fsync costs nothing.
#include "platform/durablefile.h"
#include "store/cardfolder.h"
#include "store/carduids.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// 2 KB: a sync state or settings file of a few accounts.
const QByteArray kBytes(2048, 'x');

void saveFile(benchmark::State& state, bool durable)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/durable-XXXXXX"));
    const QString path = dir.path() + QStringLiteral("/state.json");
    for (auto _ : state) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(kBytes) != kBytes.size()
            || !(durable ? commitDurably(f) : f.commit())) {
            state.SkipWithError("the write failed");
            break;
        }
    }
}

void BM_SaveFileCommit(benchmark::State& state)
{
    saveFile(state, false);
}
BENCHMARK(BM_SaveFileCommit)->Unit(benchmark::kMicrosecond);

void BM_SaveFileCommitDurably(benchmark::State& state)
{
    saveFile(state, true);
}
BENCHMARK(BM_SaveFileCommitDurably)->Unit(benchmark::kMicrosecond);

// One new UID in a folder of 100 cards that have theirs: the file written whole.
void BM_CardUidsSave(benchmark::State& state)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/durable-XXXXXX"));
    CardUids::setDirectory(dir.path() + QStringLiteral("/uids"));
    const QString folder = dir.path() + QStringLiteral("/Cards/");
    QDir().mkpath(folder);
    CardFolder cards(folder);
    for (int i = 0; i < 100; ++i) {
        CardRecord card;
        card.setText(Field::Name, QStringLiteral("李明%1").arg(i));
        cards.add(card);
    }
    {
        CardUids uids(folder);
        cards.forEachCard([&](int record, const CardRecord& card) { uids.uid(record, card); });
        uids.save();
    }
    const CardRecord first = cards.read(1);
    int n = 0;
    for (auto _ : state) {
        CardUids uids(folder);
        uids.setUid(1, first, QStringLiteral("uid-%1").arg(++n));
        uids.save();
    }
    CardUids::resetDirectory();
}
BENCHMARK(BM_CardUidsSave)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
