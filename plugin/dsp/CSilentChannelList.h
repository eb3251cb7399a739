#pragma once

#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"

/**
 * A list of silent channels without sample storage: every channel reads one
 * stored 0.0 with stride 0 and cannot be written (its writable data is null),
 * so writers that meet it skip it.
 */
class CSilentChannelList : public IAudioChannelList
{
public:
    CSilentChannelList(int32_t channelCount, int32_t sampleCount);
    CSilentChannelList(const CSilentChannelList&) = delete;
    CSilentChannelList& operator=(const CSilentChannelList&) = delete;
    ~CSilentChannelList() override = default;

    int32_t GetCount() const override { return m_channelCount; }
    IAudioChannel& GetChannel(int32_t) override { return m_channel; }
    const IAudioChannel& GetChannel(int32_t) const override { return m_channel; }

private:
    class CSilentChannel : public IAudioChannel
    {
    public:
        explicit CSilentChannel(int32_t sampleCount) : m_sampleCount(sampleCount) {}
        float* GetData() override { return nullptr; }
        const float* GetData() const override { return &m_zero; }
        int32_t GetLength() const override { return m_sampleCount; }
        int32_t GetStride() const override { return 0; }

    private:
        const float m_zero = 0.0f;
        int32_t m_sampleCount;
    };

    int32_t m_channelCount;
    CSilentChannel m_channel;
};
