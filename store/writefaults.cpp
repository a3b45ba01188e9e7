/*
 * Lets tests arm one fault per write step, held in two arrays indexed by WriteStep: the fault, and
 * how many passes come before it.
 */
#include "store/writefaults.h"

#include "platform/errors.h"

#include <array>
#include <atomic>
#include <unistd.h>

namespace velmora {

namespace {

std::array<std::atomic<int>, 5> injectedFaults {};
std::array<std::atomic<int>, 5> faultsPassing {};

constexpr int KillHere = -1;

} // namespace

bool checkFault(WriteStep step, bool mayCut)
{
    const int e = injectedFaults[size_t(step)].load(std::memory_order_relaxed);
    // fetch_sub returns the count before the decrement: with passing 2 the calls see 2, 1, 0, so
    // the third and later ones fail.
    if (!e || faultsPassing[size_t(step)].fetch_sub(1, std::memory_order_relaxed) > 0)
        return true;
    if (e != KillHere)
        throwErrno(e);
    if (!mayCut)
        ::_exit(137);
    return false;
}

void killAtWriteStep(WriteStep step, int passing)
{
    failWriteStep(step, KillHere, passing);
}

void failWriteStep(WriteStep step, int errnoValue, int passing)
{
    faultsPassing[size_t(step)].store(passing, std::memory_order_relaxed);
    injectedFaults[size_t(step)].store(errnoValue, std::memory_order_relaxed);
}

} // namespace velmora
