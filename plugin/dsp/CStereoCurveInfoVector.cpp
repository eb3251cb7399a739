/*
 * Lays out the mono curves twice, all left copies before all right ones.
 */
#include "plugin/dsp/CStereoCurveInfoVector.h"

#include "plugin/dsp/detail/ChannelLabels.h"

void CStereoCurveInfoVector::Build(const ICurveInfoList& mono)
{
    const int32_t count = mono.GetCount();
    m_items.Resize(2 * count, true);
    for (int32_t i = 0; i < 2 * count; ++i)
    {
        // With three mono curves, entry 4 is curve 1 with " (R)". An empty list never enters the
        // loop, so there is no modulo by zero.
        const ICurveInfo& source = *mono.GetAt(i % count);
        CCurveInfo copy(source);
        copy.SetName(AppendChannelSuffix(source.GetName(), i < count ? " (L)" : " (R)").GetText());
        m_items[i] = copy;
    }
}
