#pragma once

#include <cstdint>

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
    virtual ~ITimerSource() = default;
};
