#pragma once

#include <cstdint>

class CEvent;

/**
 * A monotonic millisecond clock and the waits measured on it. The process has
 * one (CClock); tests replace it with a CVirtualClock so that time moves only
 * when they say so.
 */
class IClock
{
public:
    /** Milliseconds since an arbitrary start; never decreases. Any thread. */
    virtual int64_t GetTime() = 0;
    /**
     * Blocks until `event` is set or `timeoutMs` milliseconds of this clock
     * have passed (negative: no limit). Returns whether the event was set; an
     * auto-reset event is then reset.
     */
    virtual bool WaitForEvent(CEvent& event, int64_t timeoutMs) = 0;
    virtual ~IClock() = default;
};
