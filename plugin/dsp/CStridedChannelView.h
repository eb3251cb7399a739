#pragma once

#include "plugin/dsp/IAudioChannel.h"

/**
 * A channel laid over samples held elsewhere: data = base + first index,
 * length = size / stride (size itself when the stride is 0). Interleaved data
 * is a view with first index = channel and stride = channel count.
 *
 * An owned view frees its base (allocated with new[]) on destruction. A copy
 * is never owned, so views can be assigned into arrays built once.
 */
class CStridedChannelView : public IAudioChannel
{
public:
    CStridedChannelView() = default;
    CStridedChannelView(float* base, int32_t firstIndex, int32_t size, int32_t stride = 1,
                        bool owned = false);
    CStridedChannelView(const CStridedChannelView& other);
    CStridedChannelView& operator=(const CStridedChannelView& other);
    ~CStridedChannelView() override;

    /** Null when there is no base. */
    float* GetData() override;
    const float* GetData() const override;
    int32_t GetLength() const override;
    int32_t GetStride() const override { return m_stride; }

private:
    void Free();

    float* m_base = nullptr;
    int32_t m_firstIndex = 0;
    int32_t m_size = 0;
    int32_t m_stride = 1;
    int32_t m_reserved1 = 0;
    int32_t m_reserved2 = 0;
    bool m_owned = false;
};
