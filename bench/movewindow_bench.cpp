// Dragging 10 000 cards onto another folder in the main window: the batch
// move with the name list dropping the moved entries, as the user waits for it.
#include "bench/benchcards.h"
#include "prefs/settings.h"
#include "shell/ui/application.h"
#include "shell/ui/mainwindow.h"
#include "store/cardfolders.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kCards = 10000;

struct Fixture
{
    QTemporaryDir config;
    // On the disk the benchmark runs from, so every flush reaches a real file system.
    QTemporaryDir dir { QStringLiteral("movewindow_bench-XXXXXX") };
    CardStore store { dir.path() };
    QString from = store.cardsPath() + QStringLiteral("同学/");
    QString to = store.cardsPath() + QStringLiteral("同事/");
    std::unique_ptr<Settings> settings;
    std::unique_ptr<MainWindow> window;

    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        bench::writeCardFolder(from, kCards, [](int i, CardRecord& card) {
            card.setText(Field::Name, QStringLiteral("张%1").arg(i));
            card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + i));
            card.setSex(i % 2);
        });
        bench::writeCardFolder(to, 0, [](int, CardRecord&) {});
        settings = std::make_unique<Settings>();
        window = std::make_unique<MainWindow>(store, *settings);
        window->startUp({ QStringLiteral("velmora") });
        window->show();
        QCoreApplication::processEvents();
    }
};

std::unique_ptr<Fixture>& fixtureSlot()
{
    static std::unique_ptr<Fixture> f;
    return f;
}

// Each round lists the folder and selects every card (not timed), moves them
// all as the drop does (timed), and brings them back through the store.
void BM_DropAllCardsOntoAnotherFolder(benchmark::State& state)
{
    if (!fixtureSlot())
        fixtureSlot() = std::make_unique<Fixture>();
    Fixture& f = *fixtureSlot();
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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtureSlot().reset();
    return 0;
}
