/*
 * Keeps up to kMaxSteps exit steps in a fixed array that ExitProcess runs newest first after
 * flushing stdio, then ends with _Exit.
 */
#include "platform/base/ProcessExit.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kMaxSteps = 8;
std::atomic<void (*)()> g_steps[kMaxSteps];
std::atomic<int> g_stepCount{0};
}  // namespace

bool RunAtExitProcess(void (*step)()) {
    if (!step)
        return false;
    // Refused calls still raise the count, hence the cap in ExitProcess; a claimed slot not yet
    // stored reads null and is skipped.
    const int at = g_stepCount.fetch_add(1);
    if (at >= kMaxSteps)
        return false;
    g_steps[at].store(step);
    return true;
}

void ExitProcess(UINT exitCode) {
    std::fflush(nullptr);
    for (int i = std::min(g_stepCount.load(), kMaxSteps) - 1; i >= 0; --i)
        if (void (*step)() = g_steps[i].load())
            step();
    std::_Exit((int)exitCode);
}
