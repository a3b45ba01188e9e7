// Dragging 10 000 cards onto another folder in the main window: the batch
// move with the name list dropping the moved entries, as the user waits for it.
#include "bench/benchcards.h"
#include "bench/benchwindow.h"
#include "store/cardfolders.h"
#include "store/ui/cardlistmodel.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kCards = 10000;

struct Fixture : bench::BenchStore
{
    // On the disk the benchmark runs from, so every flush reaches a real file system.
    Fixture()
        : BenchStore(QStringLiteral("movewindow_bench-XXXXXX"))
    {
    }

    QString from = addFolder(QStringLiteral("同学"), kCards, [](int i, CardRecord& card) {
        card.setText(Field::Name, QStringLiteral("张%1").arg(i));
        card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + i));
        card.setSex(i % 2);
    });
    QString to = addFolder(QStringLiteral("同事"), 0, [](int, CardRecord&) {});
    bench::BenchWindow ui { store };
    MainWindow* window = ui.window.get();
};

// Each round lists the folder and selects every card (not timed), moves them
// all as the drop does (timed), and brings them back through the store.
void BM_DropAllCardsOntoAnotherFolder(benchmark::State& state)
{
    Fixture& f = bench::fixture<Fixture>();
    CardListModel& list = f.window->cardList();
    for (auto _ : state) {
        state.PauseTiming();
        f.window->listFolderCards(f.from);
        list.selection()->select(
            QItemSelection(list.index(0), list.index(list.rowCount() - 1)), QItemSelectionModel::Select);
        state.ResumeTiming();
        f.window->moveSelectedCardsTo(f.to);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (list.rowCount() != 0) {
            state.SkipWithError("the name list still holds moved cards");
            break;
        }
        QList<CardEntry> moved;
        listFolderCards(f.to, &moved);
        QList<ListedCard> back;
        for (const CardEntry& e : moved)
            back.append({ e.ref.record, e.text });
        moveCards(f.to, f.from, back);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_DropAllCardsOntoAnotherFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks<Fixture>(argc, argv);
}
