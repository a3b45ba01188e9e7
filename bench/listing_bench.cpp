// A folder of 10 000 cards listed into the main window's name list and card
// table, against reading the same cards through the core alone.
#include "bench/benchcards.h"
#include "bench/benchwindow.h"
#include "shell/ui/cardviews.h"
#include "shell/ui/foldertreeview.h"
#include "store/ui/cardlistmodel.h"

#include <QListView>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kCards = 10000;

struct Fixture : bench::BenchStore
{
    // Written in one go: the benchmark measures listing, not this set-up.
    QString folder = addFolder(QStringLiteral("同学"), kCards, [](int i, CardRecord& card) {
        bench::fillPersonCard(i, card);
        card.setText(Field::Company, QStringLiteral("北京维墨拉科技有限公司"));
        card.setText(Field::Mobile, QStringLiteral("139%1").arg(10000000 + i));
        card.setText(Field::CompanyAddress, QStringLiteral("北京市海淀区中关村大街%1号").arg(i));
    });
    bench::BenchWindow ui { store };
    MainWindow* window = ui.window.get();

    Fixture()
    {
        window->showCardTable();
        QCoreApplication::processEvents();
    }
};

Fixture& fixture()
{
    return bench::fixture<Fixture>();
}

// The core alone: the card list's entries of every card of the folder.
void BM_CoreListFolderCards(benchmark::State& state)
{
    Fixture& f = fixture();
    QList<CardEntry> entries;
    for (auto _ : state) {
        listFolderCards(f.folder, &entries);
        benchmark::DoNotOptimize(entries.size());
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_CoreListFolderCards)->Unit(benchmark::kMillisecond);

// The main window's listing: both lists filled, the views laid out anew.
void BM_ListIntoNameListAndTable(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.window->listFolderCards(f.folder);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.window->tableModel().rowCount());
    }
    if (f.window->cardList().rowCount() != kCards || f.window->tableModel().rowCount() != kCards)
        state.SkipWithError("the lists do not hold every card");
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ListIntoNameListAndTable)->Unit(benchmark::kMillisecond);

// What a click on the folder costs the user: listing, clearing the editor,
// the count and the table shown and painted.
void BM_FolderClickAndPaint(benchmark::State& state)
{
    Fixture& f = fixture();
    FolderTreeView* tree = f.window->tree();
    tree->expandAllFolders(true);
    const QModelIndex node = tree->folders()->index(0, 0, tree->rootFolder());
    for (auto _ : state) {
        f.window->showFolder(node);
        f.window->cardTable()->viewport()->repaint();
        f.window->nameList()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_FolderClickAndPaint)->Unit(benchmark::kMillisecond);

// A mouse click on the folder's row, through the event loop, until the status
// bar shows the count and the display has what was drawn. Each round starts
// from the top folder, as a user comes from another folder. On a real display
// (compare.sh runs it under Xvfb) the last step is a round trip to the server,
// which answers only after every drawing request before it.
void BM_FolderClickEndToEnd(benchmark::State& state)
{
    Fixture& f = fixture();
    FolderTreeView* tree = f.window->tree();
    tree->expandAllFolders(true);
    const QModelIndex top = tree->rootFolder();
    const QModelIndex node = tree->folders()->index(0, 0, top);
    const QString count = QString::number(kCards) + QStringLiteral(" 个名片");
    const auto settle = [&f] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        if (QScreen* screen = f.window->screen())
            benchmark::DoNotOptimize(screen->grabWindow(f.window->winId(), 0, 0, 1, 1));
    };
    const auto click = [tree](const QModelIndex& at) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
    };
    for (auto _ : state) {
        state.PauseTiming();
        click(top);
        settle();
        state.ResumeTiming();
        click(node);
        settle();
        if (f.window->statusText(1) != count) {
            state.SkipWithError("the status bar does not show the folder's count");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_FolderClickEndToEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks<Fixture>(argc, argv);
}
