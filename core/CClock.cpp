#include "core/CClock.h"

#include "core/detail/CSteadyClock.h"

#include <atomic>
#include <new>

namespace
{
std::atomic<IClock*> s_installed{nullptr};

IClock& SteadyClock()
{
    // Never destroyed: threads may still wait on it while static objects go. Built in static storage
    // rather than on the heap, so that a library that is unloaded and loaded again leaves nothing behind.
    alignas(CSteadyClock) static unsigned char storage[sizeof(CSteadyClock)];
    static IClock* clock = new (storage) CSteadyClock;
    return *clock;
}
} // namespace

IClock& CClock::Get()
{
    IClock* installed = s_installed.load();
    return installed != nullptr ? *installed : SteadyClock();
}

void CClock::Set(IClock* clock)
{
    s_installed.store(clock);
}
