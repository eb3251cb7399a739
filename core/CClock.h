#pragma once

#include "core/IClock.h"

#include <cstdint>

/**
 * The process's one monotonic millisecond clock: every time measurement and
 * timed wait of the framework goes through it (never clock(), which counts
 * CPU time). It is the system's steady clock unless a test installs another.
 */
class CClock
{
public:
    static IClock& Get();
    /** Milliseconds of the process clock. Any thread. */
    static int64_t GetTime() { return Get().GetTime(); }
    /**
     * Installs `clock` (not owned) as the process clock; null restores the
     * steady clock. Only while no thread waits on the clock being replaced.
     */
    static void Set(IClock* clock);
};
