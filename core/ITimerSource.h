#pragma once

#include <cstdint>

class CTimerDemand;
class IListener;

/**
 * A source of periodic callbacks: each registered listener's OnNotify is
 * called once per period, on the source's own thread.
 */
class ITimerSource
{
public:
    /** Registers `listener` (not owned) to be called every `periodMs` milliseconds. */
    virtual void AddTimer(int32_t periodMs, IListener* listener) = 0;
    /** Unregisters the listener; with `deleteIt` the listener is destroyed as well. */
    virtual void RemoveTimer(IListener*& listener, bool deleteIt) = 0;
    /**
     * Registers `listener` to be called at most every `periodMs` milliseconds, and only while `demand` (not
     * owned; it outlives the registration) holds a request, which the source takes as it calls the
     * listener. RemoveTimer unregisters it. A source that cannot wait for requests calls it every period.
     */
    virtual void AddDemandTimer(int32_t periodMs, IListener* listener, CTimerDemand* demand)
    {
        (void)demand;
        AddTimer(periodMs, listener);
    }
    /**
     * Any thread, the audio thread included (never locks, allocates or waits): a demand was requested whose
     * timer may run from `earliestRun` (clock milliseconds) on.
     */
    virtual void Wake(int64_t earliestRun) { (void)earliestRun; }
    virtual ~ITimerSource() = default;
};
