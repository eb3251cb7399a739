#pragma once

#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/ChannelOperations.h"

#include <algorithm>
#include <cstdint>

/**
 * The scratch outputs behind a module's default accumulating forms: the
 * replacing form writes into it and the result is added to the caller's
 * outputs. Sized off the audio thread for the largest announced block, so
 * the audio thread only adjusts lengths within the capacity.
 */
class CAccumulationBuffer
{
public:
    /** Not on the audio thread: room for `channels` channels of `maxBlockSize` samples. */
    void Prepare(int32_t channels, int32_t maxBlockSize)
    {
        m_capacity = std::max(maxBlockSize, 0);
        m_channels.Resize(std::max(channels, 0), m_capacity, false);
    }

    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetChannelCount() const { return m_channels.GetCount(); }

    /**
     * Runs `process(scratch)` for a block of `count` samples and adds the
     * scratch to `outputs`; returns what `process` returned. A block larger
     * than prepared runs nothing and leaves the outputs as they are (false).
     */
    template <class F> bool Accumulate(IAudioChannelList& outputs, int32_t count, F&& process)
    {
        if (count > m_capacity)
        {
            return false;
        }
        const int32_t channels = m_channels.GetCount();
        for (int32_t i = 0; i < channels; ++i)
        {
            m_channels.GetBuffer(i).Resize(count);
        }
        const bool computed = process(static_cast<IAudioChannelList&>(m_channels));
        if (computed)
        {
            AddChannels(m_channels, outputs, count);
        }
        return computed;
    }

private:
    CAudioChannelSet m_channels;
    int32_t m_capacity = 0;
};
