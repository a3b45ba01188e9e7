// Listing and reading a folder of 10 000 cards through the store.
#include "bench/benchcards.h"
#include "store/cardentry.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kCards = 10000;

struct Fixture : bench::BenchStore
{
    QString folder = addFolder(QStringLiteral("同学"), kCards, bench::fillPersonCard);
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The used numbers, then one read per number: opens card.Crd once per card.
void BM_ReadFolderCardByCard(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const CardFolder folder(f.folder);
        for (int n : folder.usedRecords())
            benchmark::DoNotOptimize(folder.read(n).bytes()[0]);
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ReadFolderCardByCard)->Unit(benchmark::kMillisecond);

// The folder listing of the card list: reading plus the entry text of every card.
void BM_ListFolderEntries(benchmark::State& state)
{
    Fixture& f = fixture();
    QList<CardEntry> entries;
    for (auto _ : state) {
        listFolderCards(f.folder, &entries);
        benchmark::DoNotOptimize(entries.size());
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ListFolderEntries)->Unit(benchmark::kMillisecond);

// The floor: the record file read in one go, no decoding.
void BM_ReadFolderRaw(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QFile c(f.folder + QStringLiteral("card.Crd"));
        c.open(QIODevice::ReadOnly);
        const QByteArray all = c.readAll();
        benchmark::DoNotOptimize(all.size());
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ReadFolderRaw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
