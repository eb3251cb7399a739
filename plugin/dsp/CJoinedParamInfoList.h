/*
 * Presents two description lists as one by turning each index into a position in the first or the
 * second. Nothing is cached: both counts are asked again on every call, so a list that grows shows
 * up at once. Both lists must outlive this view, because it holds references.
 */
#pragma once

#include "params/IParamInfoList.h"

/** Two description lists seen as one: the first's items, then the second's. Neither is owned. */
class CJoinedParamInfoList : public IParamInfoList
{
public:
    CJoinedParamInfoList(IParamInfoList& first, IParamInfoList& second) : m_first(first), m_second(second) {}

    int32_t GetCount() const override { return m_first.GetCount() + m_second.GetCount(); }
    IParamInfo* GetAt(int32_t index) override
    {
        /* With three items in the first list, index 2 stays there and index 4 becomes item 1 of
           the second. */
        const int32_t split = m_first.GetCount();
        return index < split ? m_first.GetAt(index) : m_second.GetAt(index - split);
    }
    const IParamInfo* GetAt(int32_t index) const override
    {
        const int32_t split = m_first.GetCount();
        /* The casts select the const overload; through the plain reference members the non-const
           GetAt would be called even here. */
        return index < split ? static_cast<const IParamInfoList&>(m_first).GetAt(index)
                             : static_cast<const IParamInfoList&>(m_second).GetAt(index - split);
    }

private:
    IParamInfoList& m_first;
    IParamInfoList& m_second;
};
