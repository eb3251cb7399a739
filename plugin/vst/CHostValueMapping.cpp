/*
 * Translates between a host parameter index and the description behind it, for value conversion
 * and for the texts a host shows. Indexes run through the input list first and continue into the
 * output list, and index 0 is treated as Bypass by the text methods. Conversions yield 0 for an
 * index without a description, and each text leaves through CopyHostText, which bounds its length.
 */
#include "plugin/vst/CHostValueMapping.h"

#include "core/CTextString.h"
#include "params/IParamInfo.h"
#include "params/IParamInfoList.h"
#include "params/IValueFormatter.h"
#include "plugin/ParamRange.h"
#include "plugin/SGenerationProfile.h"
#include "plugin/vst/AudioEffect.h"

#include <algorithm>
#include <cstring>

CHostValueMapping::CHostValueMapping(const SGenerationProfile& profile, const IParamInfoList& inputs,
                                     const IParamInfoList& outputs)
    : m_profile(profile), m_inputs(inputs), m_outputs(outputs)
{
}

int32_t CHostValueMapping::GetInputCount() const
{
    return m_inputs.GetCount();
}

int32_t CHostValueMapping::GetOutputCount() const
{
    return m_outputs.GetCount();
}

namespace
{
// With 4 inputs and 2 outputs, index 3 is the last input, index 5 is output 1, and index 6 or -1
// gives null.
const IParamInfo* DescriptionAt(const IParamInfoList& inputs, const IParamInfoList& outputs, int32_t index)
{
    const int32_t nIn = inputs.GetCount();
    if (index >= 0 && index < nIn)
    {
        return inputs.GetAt(index);
    }
    if (index >= nIn && index < nIn + outputs.GetCount())
    {
        return outputs.GetAt(index - nIn);
    }
    return nullptr;
}
} // namespace

float CHostValueMapping::ToHost(int32_t index, float value) const
{
    const IParamInfo* info = DescriptionAt(m_inputs, m_outputs, index);
    return info ? NormalizeToRange(value, info->GetMin(), info->GetMax()) : 0.0f;
}

float CHostValueMapping::FromHost(int32_t index, float normalized) const
{
    const IParamInfo* info = DescriptionAt(m_inputs, m_outputs, index);
    return info ? DenormalizeFromRange(normalized, info->GetMin(), info->GetMax()) : 0.0f;
}

void CHostValueMapping::GetName(int32_t index, char* text) const
{
    const int32_t nIn = m_inputs.GetCount();
    if (index == 0)
    {
        CopyHostText(text, "Bypass");
    }
    else if (index > 0 && index < nIn)
    {
        CopyHostText(text, m_inputs.GetAt(index)->GetName());
    }
    else if (index >= nIn && index < nIn + m_outputs.GetCount())
    {
        CTextString name(m_profile.outputNamePrefix);
        const char* own = m_outputs.GetAt(index - nIn)->GetName();
        // An output without a name shows the prefix alone.
        name.Append(own ? own : "");
        CopyHostText(text, name.GetText());
    }
    else
    {
        CopyHostText(text, m_profile.unknownParameterName);
    }
}

void CHostValueMapping::GetLabel(int32_t index, char* text) const
{
    // Bypass is left out here, so its label is empty, as it is for an unknown index.
    const IParamInfo* info = index > 0 ? DescriptionAt(m_inputs, m_outputs, index) : nullptr;
    CopyHostText(text, info ? info->GetUnit() : "");
}

void CHostValueMapping::GetDisplay(int32_t index, float value, bool bypassed, char* text) const
{
    if (index == 0)
    {
        // The text follows the bypassed flag; value is not read for this index.
        CopyHostText(text, bypassed ? "On" : "Off");
        return;
    }
    const IParamInfo* info = DescriptionAt(m_inputs, m_outputs, index);
    // The plain style shows the bare number even when the description has a formatter. An unknown
    // index falls through to the empty text below.
    if (info && m_profile.display == SGenerationProfile::EDisplayText::Plain)
    {
        char plain[AudioEffect::kFloatTextLength + 1];
        AudioEffect::FloatToText(value, plain);
        CopyHostText(text, plain);
        return;
    }
    if (!info || !info->GetFormatter())
    {
        CopyHostText(text, "");
        return;
    }
    CTextString display;
    info->GetFormatter()->Format(value, info, display);
    CopyHostText(text, display.GetText());
}

void CHostValueMapping::CopyHostText(char* target, const char* text)
{
    if (!target)
    {
        return;
    }
    // Longer text is cut at kMaxHostText bytes, so the target needs room for one more, the
    // terminator. A null text counts as empty.
    const size_t length = text ? std::min<size_t>(std::strlen(text), kMaxHostText) : 0;
    // Skipped at length 0, where text may be null: memcpy must not be given a null pointer even
    // for zero bytes.
    if (length)
    {
        std::memcpy(target, text, length);
    }
    target[length] = 0;
}
