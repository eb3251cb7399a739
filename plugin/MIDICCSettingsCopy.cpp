/*
 * Copies controller mappings between two lists that may differ in length, pairing records by index
 * and writing each field through the destination's setter.
 */
#include "plugin/MIDICCSettingsCopy.h"

#include "params/IMIDICCSetting.h"
#include "params/IMIDICCSettingArray.h"
#include "params/IMIDICCSettingList.h"

#include <algorithm>

void CopyMIDICCSettings(const IMIDICCSettingList& source, IMIDICCSettingArray& destination)
{
    const int32_t count = std::min(source.GetCount(), destination.GetCount());
    for (int32_t i = 0; i < count; ++i)
    {
        const IMIDICCSetting* from = source.GetAt(i);
        IMIDICCSetting* to = destination.GetAt(i);
        // Either list may yield null for an index, and a record that both lists share already
        // holds the values.
        if (from == nullptr || to == nullptr || from == to)
        {
            continue;
        }
        to->SetChannel(from->GetChannel());
        to->SetValue(from->GetValue());
        to->SetNumber(from->GetNumber());
        to->SetCurve(from->GetCurve());
        to->SetMax(from->GetMax());
        to->SetMin(from->GetMin());
    }
}
