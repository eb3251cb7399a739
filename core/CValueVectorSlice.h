#pragma once

#include "core/IValueArray.h"

/**
 * A read-only view of source indexes first..last. It owns nothing and must not
 * outlive its source; reads are passed on unchecked, writes are ignored.
 */
class CValueVectorSlice : public IValueArray
{
public:
    CValueVectorSlice(const IConstValueArray* source, int32_t first, int32_t last)
        : m_source(source), m_first(first), m_count(last - first + 1 > 0 ? last - first + 1 : 0)
    {
    }

    int32_t GetCount() const override { return m_count; }
    float GetValue(int32_t index) const override { return m_source->GetValue(m_first + index); }
    void SetValue(int32_t, float) override {}

private:
    const IConstValueArray* m_source;
    int32_t m_first;
    int32_t m_count;
};
