#pragma once

#include "core/TVector.h"
#include "plugin/dsp/IAudioChannel.h"

/**
 * One channel that owns its samples (stride 1). Resizing without the exact
 * flag never shrinks the storage, so a work buffer stops allocating once it
 * has held the largest block.
 */
class CAudioChannelBuffer : public IAudioChannel
{
public:
    CAudioChannelBuffer() = default;
    CAudioChannelBuffer(const CAudioChannelBuffer& other) = default;
    CAudioChannelBuffer& operator=(const CAudioChannelBuffer& other) = default;
    ~CAudioChannelBuffer() override = default;

    float* GetData() override { return m_samples.GetData(); }
    const float* GetData() const override { return m_samples.GetData(); }
    int32_t GetLength() const override { return m_samples.GetSize(); }
    int32_t GetStride() const override { return 1; }

    /** Keeps the first min(old, new) samples; later samples are uninitialised. */
    void Resize(int32_t length, bool exact = false) { m_samples.Resize(length, exact); }
    int32_t GetCapacity() const { return m_samples.GetCapacity(); }

private:
    TVector<float> m_samples;
};
