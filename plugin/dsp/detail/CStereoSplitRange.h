#pragma once

#include <cstdint>

/**
 * The index arithmetic of a stereo module made from a mono one, for N mono
 * entries split over [first, last] (last = -1: the last entry). Stereo
 * entries: 0..first-1 shared, first..last left copies, then the right copies
 * of the same L = last - first + 1 entries, then the shared entries
 * last+1..N-1. The range is clipped to the list; an empty range gives L = 0.
 */
class CStereoSplitRange
{
public:
    CStereoSplitRange(int32_t monoCount, int32_t first, int32_t last)
    {
        m_monoCount = monoCount > 0 ? monoCount : 0;
        if (last < 0 || last >= m_monoCount)
        {
            last = m_monoCount - 1;
        }
        if (first < 0)
        {
            first = 0;
        }
        if (first > m_monoCount)
        {
            first = m_monoCount;
        }
        m_first = first;
        m_length = last >= first ? last - first + 1 : 0;
    }

    int32_t GetMonoCount() const { return m_monoCount; }
    int32_t GetStereoCount() const { return m_monoCount + m_length; }
    int32_t GetFirst() const { return m_first; }
    int32_t GetLast() const { return m_first + m_length - 1; }
    int32_t GetLength() const { return m_length; }

    /** The mono entry that stereo entry `index` copies. */
    int32_t GetMonoIndex(int32_t index) const
    {
        if (index < m_first)
        {
            return index;
        }
        if (index < m_first + 2 * m_length)
        {
            return m_first + (index - m_first) % (m_length > 0 ? m_length : 1);
        }
        return index - m_length;
    }
    /** " (L)", " (R)", or null for a shared entry. */
    const char* GetSuffix(int32_t index) const
    {
        if (index < m_first || index >= m_first + 2 * m_length)
        {
            return nullptr;
        }
        return index < m_first + m_length ? " (L)" : " (R)";
    }
    /** The stereo value that mono value `index` of the left side reads. */
    int32_t GetLeftIndex(int32_t index) const { return index <= GetLast() ? index : index + m_length; }
    /** The stereo value that mono value `index` of the right side reads. */
    int32_t GetRightIndex(int32_t index) const { return index < m_first ? index : index + m_length; }

private:
    int32_t m_monoCount = 0;
    int32_t m_first = 0;
    int32_t m_length = 0;
};
