// Moving 10 000 cards from one folder into another: the batch move against
// one move per card (each its own flushed transaction).
#include "bench/benchcards.h"
#include "store/cardentry.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/cardstore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kCards = 10000;

// Two folders; the cards start in the first. The temporary folder is on the
// disk the benchmark runs from, so every flush reaches a real file system.
struct Fixture
{
    QTemporaryDir dir { QStringLiteral("move_bench-XXXXXX") };
    CardStore store { dir.path() };
    QString from = store.cardsPath() + QStringLiteral("同学/");
    QString to = store.cardsPath() + QStringLiteral("同事/");

    Fixture()
    {
        bench::writeCardFolder(from, kCards, [](int i, CardRecord& card) {
            card.setText(Field::Name, QStringLiteral("张%1").arg(i));
            card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + i));
        });
        bench::writeCardFolder(to, 0, [](int, CardRecord&) {});
    }
    // Every card of `folder` with the text it is listed under, last first.
    static QList<ListedCard> listed(const QString& folder)
    {
        QList<CardEntry> entries;
        listFolderCards(folder, &entries);
        QList<ListedCard> out;
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            out.append({ it->ref.record, it->text });
        return out;
    }
};

// Each iteration moves the whole folder, back and forth.
void BM_MoveCardsAsOneBatch(benchmark::State& state)
{
    Fixture f;
    bool forth = true;
    for (auto _ : state) {
        state.PauseTiming();
        const QString& a = forth ? f.from : f.to;
        const QString& b = forth ? f.to : f.from;
        const QList<ListedCard> cards = Fixture::listed(a);
        state.ResumeTiming();
        const BatchMove done = moveCards(a, b, cards);
        benchmark::DoNotOptimize(done.numbers.size());
        forth = !forth;
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_MoveCardsAsOneBatch)->Unit(benchmark::kMillisecond)->Iterations(4);

// The way before: one move per card, last first.
void BM_MoveCardsOneByOne(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<ListedCard> cards = Fixture::listed(f.from);
        state.ResumeTiming();
        for (const ListedCard& c : cards)
            benchmark::DoNotOptimize(moveCard(c.record, f.from, f.to, { c.listed }));
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_MoveCardsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
