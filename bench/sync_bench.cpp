// The local half of a sync: every card of a 10 000-card folder read and
// hashed, to see which cards changed since the last sync. The hash the sync
// uses (XXH3, 128 bits) against a cryptographic one (SHA-256).
#include "bench/benchcards.h"
#include "store/cardfolder.h"
#include "store/cardstore.h"
#include "sync/syncstate.h"

#include <QCryptographicHash>
#include <QHash>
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
            card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + i));
            card.setText(Field::Note, QStringLiteral("备注 %1").arg(i));
        });
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ScanFolder_Xxh3(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QHash<int, QByteArray> hashes;
        CardFolder(f.folder).forEachCard(
            [&](int record, const CardRecord& card) { hashes.insert(record, sync::cardHash(card)); });
        benchmark::DoNotOptimize(hashes);
    }
}
BENCHMARK(BM_ScanFolder_Xxh3)->Unit(benchmark::kMillisecond);

void BM_ScanFolder_Sha256(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QHash<int, QByteArray> hashes;
        CardFolder(f.folder).forEachCard([&](int record, const CardRecord& card) {
            const auto& b = card.bytes();
            hashes.insert(record,
                QCryptographicHash::hash(
                    QByteArrayView(b.data(), qsizetype(b.size())), QCryptographicHash::Sha256)
                    .toHex()
                    .left(32));
        });
        benchmark::DoNotOptimize(hashes);
    }
}
BENCHMARK(BM_ScanFolder_Sha256)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
