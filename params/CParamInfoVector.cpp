/*
 * Fills the vector from another list, giving each description its own cloned formatter and leaving
 * self-assignment without effect.
 */
#include "params/CParamInfoVector.h"

void CParamInfoVector::Assign(const IParamInfoList& list)
{
    if (&list == this)
    {
        return;
    }
    const int32_t count = list.GetCount();
    m_items.Resize(count, true);
    for (int32_t i = 0; i < count; ++i)
    {
        m_items[i] = CParamInfo(*list.GetAt(i));
    }
}
