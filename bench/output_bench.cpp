// Card text of all 100 000 cards in 1 000 folders (the export and print sets
// of "所有名片"), against reading the same card files raw.
#include "bench/benchcards.h"
#include "output/cardtext.h"
#include "output/textfile.h"
#include "store/cardfolders.h"
#include "store/cardstore.h"
#include "store/folderwalk.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kFolders = 1000;
constexpr int kCardsPerFolder = 100;

struct Fixture
{
    QTemporaryDir dir;
    CardStore store { dir.path() };
    QStringList folders; // in walk order, ending in the separator
    qsizetype textBytes = 0;

    Fixture()
    {
        const QString cards = store.cardsPath();
        const QString family[] = { QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"),
            QStringLiteral("赵"), QStringLiteral("孙") };
        // Ten top folders of 99 sub-folders each, plus the ten themselves: 1000.
        for (int f = 0; f < kFolders; ++f) {
            const QString folder = bench::grownFolderPath(cards, f);
            bench::writeCardFolder(folder, kCardsPerFolder, [&](int i, CardRecord& card) {
                const int n = f * kCardsPerFolder + i;
                card.setText(Field::Name, family[n % 5] + QStringLiteral("明%1").arg(n % 97));
                card.setText(Field::EnglishName, QStringLiteral("Ming %1").arg(n));
                card.setSex(n % 2);
                card.setText(Field::Birthday,
                    QStringLiteral("%1-%2-%3").arg(1950 + n % 60).arg(1 + n % 12).arg(1 + n % 28));
                card.setText(Field::HomeAddress, QStringLiteral("北京市海淀区中关村大街%1号").arg(n % 300));
                card.setText(Field::PostalCode, QStringLiteral("100080"));
                card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + n), 0);
                card.setText(Field::Phone, QStringLiteral("021-%1").arg(53000000 + n), 1);
                card.setText(Field::Email, QStringLiteral("ming%1@example.cn").arg(n), 0);
                card.setText(Field::Company, QStringLiteral("维墨拉科技有限公司"));
                card.setText(Field::CompanyPhone, QStringLiteral("0755-%1").arg(83000000 + n), 0);
                card.setText(Field::Note, QStringLiteral("同学聚会认识的朋友"));
            });
        }
        for (const QString& f : walkCardFolders(cards))
            folders << f + u'/';
        QByteArray text;
        writeAllCards(text, store);
        textBytes = text.size();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The baseline: every folder's slot and record files read whole, nothing decoded.
void BM_ReadCardFilesRaw(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::readCardFilesRaw(f.folders));
    state.SetItemsProcessed(state.iterations() * kFolders * kCardsPerFolder);
}
BENCHMARK(BM_ReadCardFilesRaw)->Unit(benchmark::kMillisecond);

// The folder walk alone, which the set of all cards starts with.
void BM_WalkCardFolders(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkCardFolders(f.store.cardsPath()).size());
}
BENCHMARK(BM_WalkCardFolders)->Unit(benchmark::kMillisecond);

// The card text of every card, in memory: walk, read, lines, code page.
void BM_WriteAllCardsText(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QByteArray text;
        writeAllCards(text, f.store);
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kCardsPerFolder);
    state.counters["text_MB"] = double(f.textBytes) / 1e6;
}
BENCHMARK(BM_WriteAllCardsText)->Unit(benchmark::kMillisecond);

// The same into a file, as the export window and the print file get it.
void BM_WriteAllCardsToFile(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.dir.path() + QStringLiteral("/pcards.dat");
    for (auto _ : state) {
        QByteArray text;
        writeAllCards(text, f.store);
        writeTextFile(file, text, WriteMode::Replace);
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kCardsPerFolder);
}
BENCHMARK(BM_WriteAllCardsToFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
