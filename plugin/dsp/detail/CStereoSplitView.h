#pragma once

#include "core/IConstValueArray.h"
#include "plugin/dsp/detail/CStereoSplitRange.h"

/**
 * One side's mono values read from a stereo value vector (see
 * CStereoSplitRange), without copying. Values the stereo vector does not hold
 * read as 0. Owns nothing and must not outlive the vector.
 */
class CStereoSplitView : public IConstValueArray
{
public:
    enum ESide
    {
        Left,
        Right
    };

    CStereoSplitView(const IConstValueArray& values, const CStereoSplitRange& range, ESide side)
        : m_values(values), m_range(range), m_side(side)
    {
    }

    int32_t GetCount() const override { return m_range.GetMonoCount(); }
    float GetValue(int32_t index) const override
    {
        const int32_t source = m_side == Left ? m_range.GetLeftIndex(index) : m_range.GetRightIndex(index);
        return source >= 0 && source < m_values.GetCount() ? m_values.GetValue(source) : 0.0f;
    }

private:
    const IConstValueArray& m_values;
    CStereoSplitRange m_range;
    ESide m_side;
};
