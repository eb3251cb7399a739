#include "plugin/dsp/dynamics/CRingBuffer.h"

#include <algorithm>

namespace
{
/** The largest length this ring takes: 2^30 floats (4 GiB) is far beyond any window a module asks for. */
constexpr int32_t kMaxLength = 1 << 30;
} // namespace

CRingBuffer::CRingBuffer(const CRingBuffer& other)
    : m_data(new float[other.m_length]), m_length(other.m_length), m_mask(other.m_mask)
{
    std::copy(other.m_data.get(), other.m_data.get() + m_length, m_data.get());
}

void CRingBuffer::SetLength(int32_t length)
{
    if (length < 0)
    {
        length = 0;
    }
    int32_t n = length;
    const bool powerOfTwo = n >= 2 && (n & (n - 1)) == 0;
    if (!powerOfTwo)
    {
        n = 1;
        while (n <= length && n < kMaxLength)
        {
            n <<= 1;
        }
    }
    if (n == m_length && m_data)
    {
        // Same length (a resume at an unchanged rate): the storage is kept, not reallocated.
        return;
    }
    m_data.reset();
    m_data.reset(new float[n]);
    m_length = n;
    m_mask = n - 1;
}

void CRingBuffer::Clear()
{
    std::fill(m_data.get(), m_data.get() + m_length, 0.0f);
}
