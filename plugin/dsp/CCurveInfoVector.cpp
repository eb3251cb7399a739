/*
 * Copies descriptions from any list implementation into storage held by value.
 */
#include "plugin/dsp/CCurveInfoVector.h"

void CCurveInfoVector::Assign(const ICurveInfoList& list)
{
    if (&list == this)
    {
        return;
    }
    const int32_t count = list.GetCount();
    m_items.Resize(count, true);
    for (int32_t i = 0; i < count; ++i)
    {
        // Each entry is dereferenced unchecked, so the list must not hold null.
        m_items[i] = CCurveInfo(*list.GetAt(i));
    }
}
