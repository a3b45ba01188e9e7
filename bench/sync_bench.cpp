// The local half of a sync: every card of a 10 000-card folder read and
// hashed, to see which cards changed since the last sync. The hash the sync
// uses (XXH3, 128 bits) against a cryptographic one (SHA-256). The state of
// 10 000 cards written (the sync's own writer against QJsonDocument) and read.
#include "bench/benchcards.h"
#include "store/cardfolder.h"
#include "store/syncstate.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// Times the local steps of a sync: hashing the cards of a folder, turning the sync state into
// bytes, and loading and saving it. The two scans read real cards from a folder that fixture()
// builds once. The state benchmarks work on invented entries from tenThousandEntries(), whose
// hashes and ETags are not computed from those cards. StateFiles puts a saved copy of that state
// on disk for the load and save benchmarks and must live as long as their loops.
constexpr int kCards = 10000;

struct Fixture : bench::BenchStore
{
    // The BenchStore base is complete before this initialiser runs, so addFolder can be called
    // here.
    QString folder = addFolder(QStringLiteral("同学"), kCards, [](int i, CardRecord& card) {
        card.setText(Field::Name, QStringLiteral("张%1").arg(i));
        card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + i));
        card.setText(Field::Note, QStringLiteral("备注 %1").arg(i));
    });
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
        // A new map for each pass, so filling it from empty is part of the time in both scans.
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
            // SHA-256 gives 32 bytes, or 64 hex digits. Keeping the first 32 digits leaves 128
            // bits, the width of the XXH3 hash.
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

sync::SyncState tenThousandEntries()
{
    sync::SyncState s;
    s.account.folder = fixture().folder;
    s.account.url = QStringLiteral("http://127.0.0.1:5232/user/cards/");
    s.account.addressBook = s.account.url;
    s.account.user = QStringLiteral("user");
    s.syncToken = QStringLiteral("http://radicale.org/ns/sync/5f0e7c35a1b2c3d4e5f60718293a4b5c");
    for (int i = 1; i <= kCards; ++i) {
        const QString uid = QStringLiteral("4f6d1c2e-8a7b-4c3d-9e0f-%1").arg(i, 12, 10, QLatin1Char('0'));
        // The first 21 characters of the url are scheme, host and port, so the path begins with
        // /user/cards/; the url must be set before this loop. For i = 1 the ETag is 1eef, padded
        // with zeros to 32 digits and quoted. The products are int: i = 10000 gives 1047290000 for
        // the hash, and more than 20505 entries would overflow it.
        s.entries << sync::Entry { i, uid, s.account.url.mid(21) + uid + QStringLiteral(".vcf"),
            "\"" + QByteArray::number(i * 7919, 16).rightJustified(32, '0') + "\"",
            QByteArray::number(i * 104729, 16).rightJustified(32, '0') };
    }
    return s;
}

// How the state was written before: through QJsonDocument.
QByteArray qtJson(const sync::SyncState& s)
{
    QJsonArray entries;
    for (const sync::Entry& e : s.entries)
        entries.append(QJsonObject {
            { QStringLiteral("record"), e.record },
            { QStringLiteral("uid"), e.uid },
            { QStringLiteral("path"), e.path },
            { QStringLiteral("etag"), QString::fromUtf8(e.etag) },
            { QStringLiteral("hash"), QString::fromLatin1(e.hash) },
        });
    const QJsonObject account {
        { QStringLiteral("folder"), s.account.folder },
        { QStringLiteral("url"), s.account.url },
        { QStringLiteral("addressBook"), s.account.addressBook },
        { QStringLiteral("user"), s.account.user },
        { QStringLiteral("passwordFile"), s.account.passwordFile },
        { QStringLiteral("allowPlainHttp"), s.account.allowPlainHttp },
        { QStringLiteral("lastSync"), QString() },
    };
    return QJsonDocument(
        QJsonObject { { QStringLiteral("account"), account }, { QStringLiteral("syncToken"), s.syncToken },
            { QStringLiteral("entries"), entries }, { QStringLiteral("pendingCopies"), QJsonArray() } })
        .toJson(QJsonDocument::Compact);
}

void BM_StateBytes_Own(benchmark::State& state)
{
    // Built ahead of the loop, so only the conversion to bytes is timed.
    const sync::SyncState s = tenThousandEntries();
    for (auto _ : state)
        benchmark::DoNotOptimize(sync::stateBytes(s));
}
BENCHMARK(BM_StateBytes_Own)->Unit(benchmark::kMillisecond);

void BM_StateBytes_QJsonDocument(benchmark::State& state)
{
    const sync::SyncState s = tenThousandEntries();
    for (auto _ : state)
        benchmark::DoNotOptimize(qtJson(s));
}
BENCHMARK(BM_StateBytes_QJsonDocument)->Unit(benchmark::kMillisecond);

// The state as the sync keeps it: the file read back, then a save that
// changed nothing (skipped) and one that changed an ETag (written).
struct StateFiles
{
    QTemporaryDir data;
    // Read while the members are initialised, before the constructor body replaces the variable.
    QByteArray oldData = qgetenv("XDG_DATA_HOME");
    sync::SyncState s = tenThousandEntries();
    StateFiles()
    {
        // Set before the save, so that a data path taken from the variable leads into the
        // temporary directory and not to the user's own data.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        sync::saveState(s);
    }
    // The environment is shared by the whole process, so the change must not outlast this object.
    // The body runs before data is destroyed, so the variable stops naming the directory before it
    // is removed.
    ~StateFiles() { qputenv("XDG_DATA_HOME", oldData); }
};

void BM_LoadState(benchmark::State& state)
{
    StateFiles f;
    for (auto _ : state)
        benchmark::DoNotOptimize(sync::loadState(f.s.account.folder));
}
BENCHMARK(BM_LoadState)->Unit(benchmark::kMillisecond);

// What reading it began with before: the file parsed by QJsonDocument (its
// values not yet taken out).
void BM_LoadState_QJsonDocumentParseOnly(benchmark::State& state)
{
    StateFiles f;
    // Read once outside the loop, which leaves file access out of the time, unlike in
    // BM_LoadState.
    const QByteArray bytes = sync::savedStateBytes(f.s.account.folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
}
BENCHMARK(BM_LoadState_QJsonDocumentParseOnly)->Unit(benchmark::kMillisecond);

void BM_SaveState_Unchanged(benchmark::State& state)
{
    StateFiles f;
    // These are the bytes the constructor has just saved for the same state, so saveState has an
    // equal copy to compare with.
    QByteArray onDisk = sync::savedStateBytes(f.s.account.folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(sync::saveState(f.s, &onDisk));
}
BENCHMARK(BM_SaveState_Unchanged)->Unit(benchmark::kMillisecond);

void BM_SaveState_Changed(benchmark::State& state)
{
    StateFiles f;
    int n = 0;
    for (auto _ : state) {
        // Counting up makes every pass differ from the one saved before it: 1, then 2. A constant
        // would change the state only in the first pass.
        f.s.entries[0].etag = QByteArray::number(++n);
        sync::saveState(f.s);
    }
}
BENCHMARK(BM_SaveState_Changed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
