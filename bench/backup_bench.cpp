// Backing up 100 000 cards in 1 000 folders with the program's copy, against
// "cp -r" of the same tree; the plan alone; a second backup that replaces
// every file (each replaced file flushed to disk before its rename).
#include "bench/benchcards.h"
#include "maintenance/cardbackup.h"
#include "maintenance/filecopy.h"
#include "store/cardstore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// Generates one card tree in a temporary folder and times copies of it. The tree is built at the
// first fixture() call and is the source for all four benchmarks. Each asks for it before its
// timing loop, which keeps the generating out of the figures. backupPlan works out a copy and
// copyFiles carries it out, while the cp run gives the yardstick for the same source.
constexpr int kFolders = 1000;
constexpr int kCardsPerFolder = 100;

struct Fixture
{
    QTemporaryDir dir;
    CardStore store { dir.path() };

    Fixture()
    {
        const QString cards = store.cardsPath();
        for (int f = 0; f < kFolders; ++f) {
            const QString folder = bench::grownFolderPath(cards, f);
            bench::writeCardFolder(folder, kCardsPerFolder, [&](int i, CardRecord& card) {
                const int n = f * kCardsPerFolder + i;
                card.setText(Field::Name, QStringLiteral("李明%1").arg(n));
                card.setText(Field::Letter, QStringLiteral("北京市海淀区中关村大街%1号").arg(n % 300));
                card.setText(Field::Tele, QStringLiteral("010-%1").arg(62000000 + n), 0);
            });
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void setBytes(benchmark::State& state)
{
    // Counts the records alone, 1000 * 100 * RecordSize per iteration. The slot files, 100 bytes
    // per folder, are left out for both copies alike, so the rates stay comparable.
    state.SetBytesProcessed(state.iterations() * qint64(kFolders) * kCardsPerFolder * RecordSize);
}

void BM_PlanBackup(benchmark::State& state)
{
    Fixture& f = fixture();
    QTemporaryDir target;
    for (auto _ : state)
        benchmark::DoNotOptimize(backupPlan(f.store.cardsPath(), target.path()));
}
BENCHMARK(BM_PlanBackup)->Unit(benchmark::kMillisecond);

void BM_BackupIntoEmptyFolder(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        const CopyResult r = copyFiles(backupPlan(f.store.cardsPath(), target.path()));
        if (!r.ok())
            state.SkipWithError("copy failed");
        state.PauseTiming();
        // Deleted while the clock stands; left to the destructor at the end of the body, the
        // deletion would be timed.
        target.remove();
        state.ResumeTiming();
    }
    setBytes(state);
}
BENCHMARK(BM_BackupIntoEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpRIntoEmptyFolder(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString cards = f.store.cardsPath();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        QProcess cp;
        cp.start(QStringLiteral("cp"), { QStringLiteral("-r"), cards.chopped(1), target.path() + u'/' });
        // -1 lifts the default limit of 30 seconds. The wait also fails when cp could not be
        // started.
        if (!cp.waitForFinished(-1) || cp.exitCode() != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        target.remove();
        state.ResumeTiming();
    }
    setBytes(state);
}
// cp works in a process of its own, so this thread's CPU time would miss its work; wall-clock time
// does not.
BENCHMARK(BM_CpRIntoEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackupReplacingEveryFile(benchmark::State& state)
{
    Fixture& f = fixture();
    QTemporaryDir target;
    // An untimed first copy, so that the timed ones start with a filled target.
    copyFiles(backupPlan(f.store.cardsPath(), target.path()));
    for (auto _ : state) {
        const CopyResult r = copyFiles(backupPlan(f.store.cardsPath(), target.path()));
        if (!r.ok())
            state.SkipWithError("copy failed");
    }
    setBytes(state);
}
BENCHMARK(BM_BackupReplacingEveryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
