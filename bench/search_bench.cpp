// Card search over 100 000 cards in 1 000 folders, against reading the same
// card files raw; lookups in the shipped postal code table.
#include "bench/benchcards.h"
#include "search/birthdays.h"
#include "search/cardsearch.h"
#include "search/zipcodes.h"
#include "store/cardfolders.h"
#include "store/cardstore.h"
#include "store/folderwalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace velmora;

namespace {

// Times searches of a large card collection on disk beside plain file reads and a bare folder
// walk. The first benchmark that calls fixture() builds the collection in a temporary directory;
// later ones reuse it and only read, so their order does not change the data. The search
// benchmarks fill in different SearchCriteria and leave the timed loop to searchAll. The postal
// code lookups use none of this and read a table from the build tree.
constexpr int kFolders = 1000;
constexpr int kCardsPerFolder = 100;
// A fixed day keeps the ages, and so the match counts, the same whenever this is run.
const QDate kToday(2020, 6, 1);

// store is opened on the path of dir, so dir must be declared first; it is then also destroyed
// last.
struct Fixture
{
    QTemporaryDir dir;
    CardStore store { dir.path() };
    QStringList folders; // in walk order, ending in the separator

    Fixture()
    {
        const QString cards = store.cardsPath();
        // The two arrays run in parallel: n % 5 picks from both, so 张 gets zhang and 孙 gets sun.
        const QString pinyin[] = { QStringLiteral("zhang"), QStringLiteral("wang"), QStringLiteral("li"),
            QStringLiteral("zhao"), QStringLiteral("sun") };
        const QString family[] = { QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"),
            QStringLiteral("赵"), QStringLiteral("孙") };
        // Ten top folders of 99 sub-folders each, plus the ten themselves: 1000.
        for (int f = 0; f < kFolders; ++f) {
            const QString folder = bench::grownFolderPath(cards, f);
            bench::writeCardFolder(folder, kCardsPerFolder, [&](int i, CardRecord& card) {
                // Numbers the cards across all folders, 0 to 99999, which keeps the telephone
                // numbers and mail addresses distinct: folder 3, card 7 is n = 307.
                const int n = f * kCardsPerFolder + i;
                card.setText(Field::Name, family[n % 5] + QStringLiteral("明%1").arg(n % 97));
                card.setText(Field::NamePinyin, pinyin[n % 5] + QStringLiteral("ming"));
                card.setText(Field::EnglishName, QStringLiteral("Ming %1").arg(n));
                card.setSex(n % 2);
                // The day stays within 28, so the date exists in every month. Nothing is padded
                // with zeros: n = 59 gives 2009-12-4.
                card.setText(Field::Birthday,
                    QStringLiteral("%1-%2-%3").arg(1950 + n % 60).arg(1 + n % 12).arg(1 + n % 28));
                card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + n), 0);
                card.setText(Field::Phone, QStringLiteral("021-%1").arg(53000000 + n), 1);
                card.setText(Field::CompanyPhone, QStringLiteral("0755-%1").arg(83000000 + n), 0);
                card.setText(Field::Email, QStringLiteral("ming%1@example.cn").arg(n), 0);
                card.setText(
                    Field::MailingAddress, QStringLiteral("北京市海淀区中关村大街%1号").arg(n % 300));
                card.setText(Field::Note, QStringLiteral("同学聚会认识的朋友"));
            });
        }
        // The walk finds only folders already on disk, so it has to follow the writing.
        for (const QString& f : walkCardFolders(cards))
            folders << f + u'/';
    }
};

// Built on the first call and kept until the process ends. The benchmarks call it ahead of their
// loops, so writing the cards is not timed.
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

// Card by card, for comparison: the used numbers, then one read per number.
void BM_ReadCardsThroughTheStore(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        char last = 0;
        for (const QString& path : f.folders) {
            const CardFolder folder(path);
            for (int n : folder.usedRecords())
                last = folder.read(n).bytes()[0];
        }
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kCardsPerFolder);
}
BENCHMARK(BM_ReadCardsThroughTheStore)->Unit(benchmark::kMillisecond);

// The folder walk alone, which every search over all folders starts with.
void BM_WalkCardFolders(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkCardFolders(f.store.cardsPath()).size());
}
BENCHMARK(BM_WalkCardFolders)->Unit(benchmark::kMillisecond);

// Runs one set of criteria over every folder. The cards do not change between passes, so the count
// of the last pass can stand for all of them in the matches counter.
void searchAll(benchmark::State& state, const SearchCriteria& c)
{
    Fixture& f = fixture();
    qsizetype found = 0;
    for (auto _ : state) {
        found = searchCards(f.store, c, SearchScope::AllFolders, {}, kToday).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
    state.SetItemsProcessed(state.iterations() * kFolders * kCardsPerFolder);
}

// Nothing typed: only the age bounds are checked.
void BM_SearchAllFoldersNoCriteria(benchmark::State& state)
{
    searchAll(state, {});
}
BENCHMARK(BM_SearchAllFoldersNoCriteria)->Unit(benchmark::kMillisecond);

void BM_SearchAllFoldersPinyin(benchmark::State& state)
{
    SearchCriteria c;
    c.pinYin = QStringLiteral("zm");
    searchAll(state, c);
}
BENCHMARK(BM_SearchAllFoldersPinyin)->Unit(benchmark::kMillisecond);

void BM_SearchAllFoldersNameAndAddress(benchmark::State& state)
{
    SearchCriteria c;
    // The characters stand in the reverse of their order in the cards (张明0), so a plain substring
    // test would find nothing.
    c.name = QStringLiteral("明张");
    c.address = QStringLiteral("海淀");
    searchAll(state, c);
}
BENCHMARK(BM_SearchAllFoldersNameAndAddress)->Unit(benchmark::kMillisecond);

// Fifteen telephone fields joined per card.
void BM_SearchAllFoldersTelephone(benchmark::State& state)
{
    SearchCriteria c;
    // Among the generated numbers only 62000120 to 62000129 contain these digits, which are the
    // cards n = 120 to 129.
    c.tele = QStringLiteral("6200012");
    searchAll(state, c);
}
BENCHMARK(BM_SearchAllFoldersTelephone)->Unit(benchmark::kMillisecond);

void BM_SearchAllFoldersEveryCriterion(benchmark::State& state)
{
    // The name, note, address and telephone texts occur in every card, so they rule none out. Ages
    // on kToday run from 10 to 70, so the bounds of 20 and 60 do.
    SearchCriteria c;
    c.name = QStringLiteral("明");
    c.pinYin = QStringLiteral("m");
    c.eName = QStringLiteral("ming");
    c.note = QStringLiteral("同学");
    c.address = QStringLiteral("北京");
    c.tele = QStringLiteral("010-");
    c.mail = QStringLiteral("EXAMPLE");
    c.sex = QStringLiteral("男");
    c.ageFrom = QStringLiteral("20");
    c.ageTo = QStringLiteral("60");
    searchAll(state, c);
}
BENCHMARK(BM_SearchAllFoldersEveryCriterion)->Unit(benchmark::kMillisecond);

void BM_BirthdaysToday(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(birthdaysToday(f.store, kToday).size());
    state.SetItemsProcessed(state.iterations() * kFolders * kCardsPerFolder);
}
BENCHMARK(BM_BirthdaysToday)->Unit(benchmark::kMillisecond);

// The shipped table, from the installation folder beside this one (build/bin).
QString shippedZipFile()
{
    std::error_code ec;
    // With ec a failed read gives an empty path instead of an exception. Two steps up from
    // build/bench/search_bench lead to build, and from there to build/bin/Zip.Cod.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? QString()
              : QString::fromStdString((exe.parent_path().parent_path() / "bin" / "Zip.Cod").string());
}

// Every lookup reads the whole file; both buttons wait for it.
void BM_ZipLookup(benchmark::State& state, const char16_t* criterion)
{
    const QString file = shippedZipFile();
    if (file.isEmpty() || !QFile::exists(file)) {
        // Returning before the loop reports this benchmark as failed and lets the others go on.
        state.SkipWithError("no Zip.Cod in the installation folder");
        return;
    }
    const QString c = QString::fromUtf16(criterion);
    qsizetype found = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = findPlaces(file, c).size());
    state.counters["records"] = double(found);
}
BENCHMARK_CAPTURE(BM_ZipLookup, all, u"")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZipLookup, place, u"石家庄")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
