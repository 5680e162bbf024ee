// For the threads that work beside a pass (reading ahead, mapping in pages, writing a report log): the
// system's batch policy, under which a thread that is woken never preempts the one running on its
// core. Under load, the pass's own thread otherwise loses its core at each hand-over it makes and waits
// a time slice to get one back. VELTRIN_BATCH_HELPERS=0 leaves the policy alone (to measure both).
#pragma once

#include <pthread.h>
#include <sched.h>

#include <cstdlib>

// Whether the helper named by an environment variable runs: "0" there runs the pass without it (its work
// done on the pass's own thread, or not at all where it only informs), to measure what it gives.
inline bool HelperWanted(const char* variable) {
    const char* env = std::getenv(variable);
    return !(env && *env == '0');
}

inline void SetHelperThreadPolicy() {
#ifdef SCHED_BATCH
    static const bool on = [] {
        const char* env = std::getenv("VELTRIN_BATCH_HELPERS");
        return !(env && *env == '0');
    }();
    if (!on)
        return;
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);  // refused: the thread stays as it is
#endif
}
