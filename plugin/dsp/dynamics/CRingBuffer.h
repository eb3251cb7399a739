#pragma once

#include <cstdint>
#include <memory>

/**
 * A float ring whose length is a power of two, so an ever-growing sample index
 * i maps to data[i & mask] without a wrap test. The owner keeps the index.
 * SetLength allocates: call it off the audio thread.
 */
class CRingBuffer
{
public:
    CRingBuffer() { SetLength(1); }
    CRingBuffer(const CRingBuffer& other);
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    /**
     * A power of two of at least 2 is kept; any other length becomes
     * 1 << (its bit length): 0 gives 1, 1 gives 2, 3 gives 4, 5 gives 8.
     * The contents are undefined until written or cleared. Asking for the
     * length the ring already has keeps its storage.
     */
    void SetLength(int32_t length);
    int32_t GetLength() const { return m_length; }
    int32_t GetMask() const { return m_mask; }
    void Clear();

    float& operator[](int32_t index) { return m_data[index & m_mask]; }
    float operator[](int32_t index) const { return m_data[index & m_mask]; }

private:
    std::unique_ptr<float[]> m_data;
    int32_t m_length = 0;
    int32_t m_mask = 0;
};
