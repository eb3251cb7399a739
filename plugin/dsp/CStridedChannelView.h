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

    /**
     * Laid over `size` samples at `data` with stride 1, as assigning a new view would do, but in place: an
     * audio callback re-points its views every block, and building a temporary to copy from cost a
     * store-forwarding stall per view.
     */
    void Repoint(float* data, int32_t size)
    {
        if (m_owned)
        {
            Free();
        }
        m_base = data;
        m_firstIndex = 0;
        m_size = size;
        m_stride = 1;
        m_reserved1 = 0;
        m_reserved2 = 0;
    }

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
