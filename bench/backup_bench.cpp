// Backing up 100 000 cards in 1 000 folders with the program's copy, against
// "cp -r" and "cp -a" of the same tree; the plan alone; a backup as the
// command makes it (the manifest's checksums, its file, the copy mark); a
// second backup that replaces every file (each replaced file flushed to
// disk before its rename). Each run also reports the process's peak
// resident memory, which must not grow with the store.
#include "bench/benchcards.h"
#include "maintenance/backupmanifest.h"
#include "maintenance/cardbackup.h"
#include "maintenance/filecopy.h"
#include "store/cardstore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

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

    explicit Fixture(int folders = kFolders)
    {
        const QString cards = store.cardsPath();
        for (int f = 0; f < folders; ++f) {
            const QString folder = bench::grownFolderPath(cards, f);
            bench::writeCardFolder(folder, kCardsPerFolder, [&](int i, CardRecord& card) {
                const int n = f * kCardsPerFolder + i;
                card.setText(Field::Name, QStringLiteral("李明%1").arg(n));
                card.setText(
                    Field::MailingAddress, QStringLiteral("北京市海淀区中关村大街%1号").arg(n % 300));
                card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + n), 0);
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
    state.SetBytesProcessed(state.iterations() * qint64(kFolders) * kCardsPerFolder * RecordSize);
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}

// CPU time (user and system) of this process, or of its finished children, in ms.
double cpuMs(int who)
{
    struct rusage u;
    ::getrusage(who, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6
               + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec))
        / 1000;
}

// On a busy machine the wall time of a copy varies by half; the CPU time it
// costs (the kernel's copying included) much less, so both are reported.
void setCpu(benchmark::State& state, double ms)
{
    state.counters["cpu_ms"] = ms / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void runCp(benchmark::State& state, const QString& flag)
{
    Fixture& f = fixture();
    const QString cards = f.store.cardsPath();
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        const double before = cpuMs(RUSAGE_CHILDREN);
        QProcess cp;
        cp.start(QStringLiteral("cp"), { flag, cards.chopped(1), target.path() + u'/' });
        if (!cp.waitForFinished(-1) || cp.exitCode() != 0)
            state.SkipWithError("cp failed");
        cpu += cpuMs(RUSAGE_CHILDREN) - before;
        state.PauseTiming();
        target.remove();
        state.ResumeTiming();
    }
    setBytes(state);
    setCpu(state, cpu);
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
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        const double before = cpuMs(RUSAGE_SELF);
        const CopyResult r = copyFiles(backupPlan(f.store.cardsPath(), target.path()));
        if (!r.ok())
            state.SkipWithError("copy failed");
        cpu += cpuMs(RUSAGE_SELF) - before;
        state.PauseTiming();
        target.remove();
        state.ResumeTiming();
    }
    setBytes(state);
    setCpu(state, cpu);
}
BENCHMARK(BM_BackupIntoEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpRIntoEmptyFolder(benchmark::State& state)
{
    runCp(state, QStringLiteral("-r"));
}
BENCHMARK(BM_CpRIntoEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpAIntoEmptyFolder(benchmark::State& state)
{
    runCp(state, QStringLiteral("-a"));
}
BENCHMARK(BM_CpAIntoEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// What "velmora-cli backup" does: the copy with the manifest's checksums,
// the manifest written and flushed, the copy mark made and removed.
void BM_BackupWithManifest(benchmark::State& state)
{
    Fixture& f = fixture();
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        const double before = cpuMs(RUSAGE_SELF);
        const CopyPlan plan = backupPlan(f.store.cardsPath(), target.path());
        QDir().mkpath(target.path() + QStringLiteral("/Cards"));
        ManifestWriter manifest(target.path());
        CopyCallbacks callbacks;
        manifest.attach(callbacks);
        {
            const CopyMark mark(target.path() + QStringLiteral("/Cards"));
            if (!copyFiles(plan, callbacks).ok())
                state.SkipWithError("copy failed");
            manifest.write();
        }
        cpu += cpuMs(RUSAGE_SELF) - before;
        state.PauseTiming();
        target.remove();
        state.ResumeTiming();
    }
    setBytes(state);
    setCpu(state, cpu);
}
BENCHMARK(BM_BackupWithManifest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyBackup(benchmark::State& state)
{
    Fixture& f = fixture();
    QTemporaryDir target;
    ManifestWriter manifest(target.path());
    CopyCallbacks callbacks;
    manifest.attach(callbacks);
    copyFiles(backupPlan(f.store.cardsPath(), target.path()), callbacks);
    manifest.write();
    for (auto _ : state)
        if (!verifyBackup(target.path()).ok())
            state.SkipWithError("verify failed");
    setBytes(state);
}
BENCHMARK(BM_VerifyBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak memory a backup with its manifest adds, for a store of 100 and
// of 1 000 folders (10 000 and 100 000 cards): flat when the two agree.
void BM_BackupMemory(benchmark::State& state)
{
    const Fixture f(int(state.range(0)));
    struct rusage before;
    ::getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        QTemporaryDir target;
        const CopyPlan plan = backupPlan(f.store.cardsPath(), target.path());
        ManifestWriter manifest(target.path());
        CopyCallbacks callbacks;
        manifest.attach(callbacks);
        if (!copyFiles(plan, callbacks).ok())
            state.SkipWithError("copy failed");
        manifest.write();
    }
    struct rusage after;
    ::getrusage(RUSAGE_SELF, &after);
    // Run each size in a process of its own (--benchmark_filter=BM_BackupMemory/100$):
    // the peak of a process only grows.
    state.counters["peak_rss_growth_kB"] = double(after.ru_maxrss - before.ru_maxrss);
    state.counters["peak_rss_MB"] = double(after.ru_maxrss) / 1024;
}
BENCHMARK(BM_BackupMemory)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
