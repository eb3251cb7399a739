#pragma once

#include <cstdint>

/**
 * One channel of audio as a view: sample j is the float at data + j * stride.
 * A stride of 0 means every sample reads the same value. Samples are 32-bit
 * floats; the view never owns more than its implementation says.
 */
class IAudioChannel
{
public:
    /** Pointer to the first sample, or null for a channel that cannot be written. */
    virtual float* GetData() = 0;
    /** Pointer to the first sample for reading. */
    virtual const float* GetData() const = 0;
    /** Number of samples. */
    virtual int32_t GetLength() const = 0;
    /** Distance between consecutive samples, in samples (0: one repeated value). */
    virtual int32_t GetStride() const = 0;
    virtual ~IAudioChannel() = default;
};
