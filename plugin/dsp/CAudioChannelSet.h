#pragma once

#include "core/TVector.h"
#include "plugin/dsp/CAudioChannelBuffer.h"
#include "plugin/dsp/IAudioChannelList.h"

/**
 * A work buffer of channels that owns their samples. The owner resizes it per
 * block; growing copies the existing channels (samples included) and new
 * channels start empty. Non-exact resizing keeps the capacity, so a steady
 * block loop allocates nothing.
 */
class CAudioChannelSet : public IAudioChannelList
{
public:
    CAudioChannelSet() = default;
    ~CAudioChannelSet() override = default;

    int32_t GetCount() const override { return m_channels.GetSize(); }
    IAudioChannel& GetChannel(int32_t index) override { return m_channels[index]; }
    const IAudioChannel& GetChannel(int32_t index) const override { return m_channels[index]; }

    CAudioChannelBuffer& GetBuffer(int32_t index) { return m_channels[index]; }
    const CAudioChannelBuffer& GetBuffer(int32_t index) const { return m_channels[index]; }

    /** Sets the number of channels. */
    void Resize(int32_t channelCount, bool exact = false) { m_channels.Resize(channelCount, exact); }
    /** Sets the number of channels and then the length of every channel. */
    void Resize(int32_t channelCount, int32_t length, bool exact)
    {
        m_channels.Resize(channelCount, exact);
        for (int32_t i = 0; i < channelCount; ++i)
        {
            m_channels[i].Resize(length, exact);
        }
    }

private:
    TVector<CAudioChannelBuffer> m_channels;
};
