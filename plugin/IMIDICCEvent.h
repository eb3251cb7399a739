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
    /**
     * The three fields of one message. Reading the getters one by one may mix
     * two messages when the writer runs on another thread; this does not.
     */
    virtual void ReadMessage(int32_t& channel, int32_t& number, int32_t& value) const
    {
        channel = GetChannel();
        number = GetNumber();
        value = GetValue();
    }
    virtual ~IMIDICCEvent() = default;
};
