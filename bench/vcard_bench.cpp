// vCard export and import of 10 000 cards against reading the same cards
// through the core three times, and the find box's index and keystroke.
#include "bench/benchcards.h"
#include "search/pinyin.h"
#include "search/quickfind.h"
#include "store/cardfolder.h"
#include "store/cardstore.h"
#include "vcard/vcardexport.h"
#include "vcard/vcardimport.h"
#include "vcard/vcardreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kCards = 10000;

QString nameOf(int i)
{
    static const QString family = QStringLiteral("张王李赵刘陈杨黄周吴徐孙胡朱高林何郭马罗");
    static const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平");
    return family.mid(i % 20, 1) + given.mid((i / 20) % 20, 1) + given.mid((i / 400) % 20, 1);
}

struct Fixture
{
    QTemporaryDir dir;
    CardStore store { dir.path() };
    QString folder;
    QByteArray vcards;

    Fixture()
    {
        folder = store.cardsPath() + QStringLiteral("同学/");
        bench::writeCardFolder(folder, kCards, [](int i, CardRecord& card) {
            const QString name = nameOf(i);
            card.setText(Field::Name, name);
            card.setText(Field::EnglishName, QStringLiteral("Friend %1").arg(i));
            // Half the cards carry their pinyin; the others are found by the derived one.
            if (i % 2)
                card.setText(Field::NamePinyin, pinyinOfName(name));
            card.setText(Field::Birthday, QStringLiteral("1980-05-17"));
            card.setText(Field::Mobile, QStringLiteral("139%1").arg(10000000 + i));
            card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + i));
            card.setText(Field::Email, QStringLiteral("friend%1@example.cn").arg(i));
            card.setText(Field::HomeAddress, QStringLiteral("北京市海淀区中关村大街%1号").arg(i % 300));
            card.setText(Field::PostalCode, QStringLiteral("100080"));
            card.setText(Field::Company, QStringLiteral("华星电子有限公司"));
            card.setText(Field::Note, QStringLiteral("第一行说明\r\n第二行说明，关于第 %1 张名片").arg(i));
            card.setSex(i % 2);
        });
        vcards = vcard::exportFolders(store, { folder }, vcard::Version::V40);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The yardstick: the used records, then each card read on its own, three times over.
void BM_ReadThroughCoreThreeTimes(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const CardFolder folder(f.folder);
            for (int n : folder.usedRecords())
                benchmark::DoNotOptimize(folder.read(n).bytes()[0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ReadThroughCoreThreeTimes)->Unit(benchmark::kMillisecond);

// "导出vCard-列表中的名片": every card by its reference, with photo lookup and folding.
void BM_ExportListedCards(benchmark::State& state)
{
    Fixture& f = fixture();
    QList<CardRef> refs;
    for (int n : CardFolder(f.folder).usedRecords())
        refs << CardRef { f.folder, n };
    for (auto _ : state) {
        const QByteArray out = vcard::exportCards(f.store, refs, vcard::Version::V40);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ExportListedCards)->Unit(benchmark::kMillisecond);

// Import: the file parsed and mapped, duplicates looked for, every card stored
// in an empty folder. The argument is how many pieces the file is read in
// side by side (0: as the program chooses, 1: one whole read).
void BM_ImportIntoEmptyFolder(benchmark::State& state)
{
    Fixture& f = fixture();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = f.store.cardsPath() + QStringLiteral("导入%1/").arg(round++);
        QDir().mkpath(target);
        state.ResumeTiming();
        const vcard::ReadResult r = vcard::readVcards(f.vcards, int(state.range(0)));
        const QList<bool> dup = vcard::probableDuplicates(target, r.cards);
        const QList<int> stored = vcard::storeCards(f.store, target, r.cards);
        benchmark::DoNotOptimize(dup.size() + stored.size());
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ImportIntoEmptyFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The file parsed and mapped alone, in pieces as the program chooses (0) or whole (1).
void BM_ReadVcards(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(vcard::readVcards(f.vcards, int(state.range(0))).cards.size());
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ReadVcards)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The command line's import of the 10 000 cards as a process of its own, for
// its peak memory (the largest resident set, counter peak_MiB): the cards are
// stored in batches as they are read, so memory follows the batch, not the file.
void BM_CliImportPeakMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const QString cli = QFileInfo(QFile::decodeName(QByteArray(self, n > 0 ? n : 0))).absolutePath()
        + QStringLiteral("/../bin/velmora-cli");
    QTemporaryDir home;
    const QString file = home.path() + QStringLiteral("/cards.vcf");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(f.vcards) != f.vcards.size()) {
            state.SkipWithError("cannot write the vCard file");
            return;
        }
    }
    double peak = 0;
    int round = 0;
    for (auto _ : state) {
        const QString into = QStringLiteral("导入%1").arg(round++);
        QDir().mkpath(home.path() + QStringLiteral("/Cards/") + into);
        const QList<QByteArray> args { QFile::encodeName(cli), "--home", QFile::encodeName(home.path()),
            "vcard", "import", QFile::encodeName(file), "--into", into.toUtf8() };
        std::vector<char*> argv;
        for (const QByteArray& a : args)
            argv.push_back(const_cast<char*>(a.constData()));
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage
        {
        };
        if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)
            || WEXITSTATUS(status) != 0) {
            state.SkipWithError("velmora-cli vcard import failed");
            return;
        }
        peak = std::max(peak, double(usage.ru_maxrss) / 1024.0);
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_CliImportPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The find box's index: read once when a search starts.
void BM_QuickFindBuildIndex(benchmark::State& state)
{
    Fixture& f = fixture();
    QuickFindIndex index;
    for (auto _ : state) {
        index.build({ f.folder });
        benchmark::DoNotOptimize(index.size());
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_QuickFindBuildIndex)->Unit(benchmark::kMillisecond);

// One keystroke: two pinyin initials over the 10 000 cards.
void BM_QuickFindKeystroke(benchmark::State& state)
{
    Fixture& f = fixture();
    QuickFindIndex index;
    index.build({ f.folder });
    for (auto _ : state) {
        const QList<CardEntry> found = index.find(QStringLiteral("zw"));
        benchmark::DoNotOptimize(found.size());
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_QuickFindKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
