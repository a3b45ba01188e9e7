// The find box's first key after the start: the index of a folder of 715
// cards built and filtered, in a fresh process, with the pinyin of names
// prepared beforehand (as the window does while idle after the start) and
// without.
#include "bench/benchcards.h"
#include "search/pinyin.h"
#include "search/quickfind.h"
#include "store/cardstore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    CardStore store { dir.path() };
    QString folder = store.cardsPath() + QStringLiteral("a/");

    Fixture()
    {
        const QString family[] = { QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"),
            QStringLiteral("欧阳"), QStringLiteral("宋") };
        bench::writeCardFolder(folder, 715, [&](int i, CardRecord& card) {
            card.setText(Field::Name, family[i % 5] + QStringLiteral("雨薇"));
            card.setText(Field::Mobile, QStringLiteral("1380013%1").arg(i, 4, 10, QChar(u'0')));
        });
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The first key in a child process: the parent's state (ICU prepared or
// not) is what the child starts with. Gives the child's time in seconds.
double firstKeyInChild()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const auto start = std::chrono::steady_clock::now();
        QuickFindIndex index;
        index.build({ fixture().folder });
        benchmark::DoNotOptimize(index.find(u"s").size());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        (void)!::write(fds[1], &s, sizeof s);
        ::_exit(0);
    }
    ::close(fds[1]);
    double s = 0;
    (void)!::read(fds[0], &s, sizeof s);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return s;
}

void BM_FirstKeyUnprepared(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        state.SetIterationTime(firstKeyInChild());
}
// Must run before anything in this process builds the transliterator.
BENCHMARK(BM_FirstKeyUnprepared)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstKeyPrepared(benchmark::State& state)
{
    fixture();
    pinyinOfName(u"王"); // what QuickFindBox::prepare does
    for (auto _ : state)
        state.SetIterationTime(firstKeyInChild());
}
BENCHMARK(BM_FirstKeyPrepared)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
