/*
 * Rebuilds the stored curves from another list, giving each its mid/side name on a temporary copy
 * before the stored curve is touched.
 */
#include "plugin/dsp/CMidSideCurveInfoVector.h"

#include "plugin/dsp/detail/ChannelLabels.h"

void CMidSideCurveInfoVector::Assign(const ICurveInfoList& list)
{
    // Its own names are already converted, so there is nothing to take over.
    if (&list == this)
    {
        return;
    }
    const int32_t count = list.GetCount();
    m_items.Resize(count, true);
    for (int32_t i = 0; i < count; ++i)
    {
        const ICurveInfo& source = *list.GetAt(i);
        CCurveInfo copy(source);
        copy.SetName(RelabelMidSide(source.GetName()).GetText());
        // The copy carries its final name by now, so listeners never see the left/right label.
        m_items[i].CopyFrom(copy);
    }
}
