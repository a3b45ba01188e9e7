// A folder of 10 000 cards listed into the main window's name list and card
// table, against reading the same cards through the core alone.
#include "bench/benchcards.h"
#include "prefs/settings.h"
#include "shell/ui/application.h"
#include "shell/ui/cardviews.h"
#include "shell/ui/foldertreeview.h"
#include "shell/ui/mainwindow.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kCards = 10000;

struct Fixture
{
    QTemporaryDir config;
    QTemporaryDir dir;
    CardStore store { dir.path() };
    QString folder;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<MainWindow> window;

    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        folder = store.cardsPath() + QStringLiteral("同学/");
        // Written in one go: the benchmark measures listing, not this set-up.
        bench::writeCardFolder(folder, kCards, [](int i, CardRecord& card) {
            card.setText(Field::Name, QStringLiteral("张%1").arg(i));
            card.setText(Field::EnglishName, QStringLiteral("Zhang %1").arg(i));
            card.setText(Field::Birthday, QStringLiteral("1980-05-17"));
            card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + i));
            card.setText(Field::Company, QStringLiteral("北京维墨拉科技有限公司"));
            card.setText(Field::Mobile, QStringLiteral("139%1").arg(10000000 + i));
            card.setText(Field::CompanyAddress, QStringLiteral("北京市海淀区中关村大街%1号").arg(i));
            card.setSex(i % 2);
        });

        settings = std::make_unique<Settings>();
        window = std::make_unique<MainWindow>(store, *settings);
        window->startUp({ QStringLiteral("velmora") });
        window->show();
        window->showCardTable();
        QCoreApplication::processEvents();
    }
};

// Made on first use and ended before the application object, which the
// window's timers need.
std::unique_ptr<Fixture>& fixtureSlot()
{
    static std::unique_ptr<Fixture> f;
    return f;
}

Fixture& fixture()
{
    if (!fixtureSlot())
        fixtureSlot() = std::make_unique<Fixture>();
    return *fixtureSlot();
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
    // Offscreen unless a platform is asked for (compare.sh asks for Xvfb's).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The window as the program makes it: its style, fonts and icons.
    prepareApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtureSlot().reset();
    return 0;
}
