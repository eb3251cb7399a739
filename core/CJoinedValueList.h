#pragma once

#include "core/IConstValueArray.h"

/**
 * Two value arrays read as one, the first's values first. Owns nothing; the
 * owner may point it at other arrays with Join (the stereo templates follow
 * their inner modules' output vectors this way).
 */
class CJoinedValueList : public IConstValueArray
{
public:
    CJoinedValueList(const IConstValueArray& first, const IConstValueArray& second)
        : m_first(&first), m_second(&second)
    {
    }

    int32_t GetCount() const override { return m_first->GetCount() + m_second->GetCount(); }
    float GetValue(int32_t index) const override
    {
        const int32_t firstCount = m_first->GetCount();
        return index < firstCount ? m_first->GetValue(index) : m_second->GetValue(index - firstCount);
    }

    /** Reads `first` and `second` from now on. */
    void Join(const IConstValueArray& first, const IConstValueArray& second)
    {
        m_first = &first;
        m_second = &second;
    }

private:
    const IConstValueArray* m_first;
    const IConstValueArray* m_second;
};
