/*
 * Expands a mono list to two channels, with CStereoSplitRange deciding for each entry which mono
 * item it copies and which suffix it gets.
 */
#include "plugin/dsp/CStereoParamInfoVector.h"

#include "plugin/dsp/detail/CStereoSplitRange.h"
#include "plugin/dsp/detail/ChannelLabels.h"

namespace
{
CParamInfo Labelled(const IParamInfo& source, const char* suffix)
{
    // The source stays untouched; a null suffix keeps the name as it is.
    CParamInfo copy(source);
    if (suffix != nullptr)
    {
        copy.SetName(AppendChannelSuffix(source.GetName(), suffix).GetText());
    }
    return copy;
}
} // namespace

void CStereoParamInfoVector::Build(const IParamInfoList& mono, int32_t first, int32_t last)
{
    const CStereoSplitRange range(mono.GetCount(), first, last);
    m_items.Resize(range.GetStereoCount(), true);
    for (int32_t i = 0; i < range.GetStereoCount(); ++i)
    {
        // With four mono entries and the range 1..2, the six results come from mono entries 0, 1,
        // 2, 1, 2, 3.
        m_items[i] = Labelled(*mono.GetAt(range.GetMonoIndex(i)), range.GetSuffix(i));
    }
}
