#pragma once

#include <cstdint>

class INotifier;

/**
 * The last MIDI control change a plug-in instance received: channel 1..16,
 * controller number and value 0..127 (all 0 before the first message).
 * Written on the host's audio thread; any thread may read it. Its listeners
 * are notified on the writer's thread, after the new values are stored.
 */
class IMIDICCEvent
{
public:
    virtual int32_t GetChannel() const = 0;
    virtual int32_t GetNumber() const = 0;
    virtual int32_t GetValue() const = 0;
    virtual INotifier* GetChangeNotifier() = 0;
    virtual ~IMIDICCEvent() = default;
};
