/*
 * Implements a view that maps a channel onto a sample buffer by offset and stride. At most the
 * view built as owner frees the buffer; copies only borrow it and must not be used after the owner
 * has freed it.
 */
#include "plugin/dsp/CStridedChannelView.h"

CStridedChannelView::CStridedChannelView(float* base, int32_t firstIndex, int32_t size, int32_t stride,
                                         bool owned)
    : m_base(base), m_firstIndex(firstIndex), m_size(size), m_stride(stride), m_owned(owned)
{
}

CStridedChannelView::CStridedChannelView(const CStridedChannelView& other)
    : m_base(other.m_base), m_firstIndex(other.m_firstIndex), m_size(other.m_size), m_stride(other.m_stride),
      m_reserved1(other.m_reserved1), m_reserved2(other.m_reserved2), m_owned(false)
{
}

CStridedChannelView& CStridedChannelView::operator=(const CStridedChannelView& other)
{
    // Without this test, self-assignment would free the base and then copy back a null pointer.
    if (this != &other)
    {
        Free();
        m_base = other.m_base;
        m_firstIndex = other.m_firstIndex;
        m_size = other.m_size;
        m_stride = other.m_stride;
        m_reserved1 = other.m_reserved1;
        m_reserved2 = other.m_reserved2;
        m_owned = false;
    }
    return *this;
}

CStridedChannelView::~CStridedChannelView()
{
    Free();
}

void CStridedChannelView::Free()
{
    if (m_owned)
    {
        // Frees the base itself, not the offset address that GetData returns.
        delete[] m_base;
    }
    m_base = nullptr;
    m_owned = false;
}

float* CStridedChannelView::GetData()
{
    // Adding the offset to a null base would give a pointer that no longer tests as null.
    return m_base != nullptr ? m_base + m_firstIndex : nullptr;
}

const float* CStridedChannelView::GetData() const
{
    return m_base != nullptr ? m_base + m_firstIndex : nullptr;
}

int32_t CStridedChannelView::GetLength() const
{
    // For 512 interleaved floats, first index 1 and stride 2 give 256 samples, the last at index
    // 511.
    return m_stride != 0 ? m_size / m_stride : m_size;
}
