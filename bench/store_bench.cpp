// Listing and reading a folder of 10 000 cards through the store.
#include "bench/benchcards.h"
#include "store/cardentry.h"
#include "store/cardstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kCards = 10000;

struct Fixture
{
    QTemporaryDir dir;
    CardStore store { dir.path() };
    QString folder;

    Fixture()
    {
        folder = store.cardsPath() + QStringLiteral("同学/");
        bench::writeCardFolder(folder, kCards, [](int i, CardRecord& card) {
            card.setText(Field::Name, QStringLiteral("张%1").arg(i));
            card.setText(Field::EnglishName, QStringLiteral("Zhang %1").arg(i));
            card.setText(Field::Birthday, QStringLiteral("1980-05-17"));
            card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + i));
            card.setSex(i % 2);
        });
    }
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
