#include "core/CClock.h"

#include "core/detail/CSteadyClock.h"

#include <atomic>

namespace
{
std::atomic<IClock*> s_installed{nullptr};

IClock& SteadyClock()
{
    // Never destroyed: threads may still wait on it while static objects go.
    static IClock* clock = new CSteadyClock;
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
