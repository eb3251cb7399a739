/*
 * Rebuilds the stored descriptions from another list, converting each channel label on a temporary
 * copy first.
 */
#include "plugin/dsp/CMidSideParamInfoVector.h"

#include "plugin/dsp/detail/ChannelLabels.h"

void CMidSideParamInfoVector::Assign(const IParamInfoList& list)
{
    if (&list == this)
    {
        return;
    }
    const int32_t count = list.GetCount();
    m_items.Resize(count, true);
    for (int32_t i = 0; i < count; ++i)
    {
        const IParamInfo& source = *list.GetAt(i);
        CParamInfo copy(source);
        copy.SetName(RelabelMidSide(source.GetName()).GetText());
        // Assigning the finished copy changes the stored element's contents and not its address,
        // which callers of GetAt may hold.
        m_items[i] = copy;
    }
}
