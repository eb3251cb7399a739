#include "products/parametric_eq/CStereoParametricEQModule.h"

#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "products/parametric_eq/detail/EQValues.h"

#include <algorithm>
#include <cstdint>

namespace
{
/** True when two channels' samples for `count` frames share a float. */
bool Overlap(const IAudioChannel& a, const IAudioChannel& b, int32_t count)
{
    const float* pa = a.GetData();
    const float* pb = b.GetData();
    if (pa == nullptr || pb == nullptr || count <= 0)
    {
        return false;
    }
    const int64_t sa = a.GetStride();
    const int64_t sb = b.GetStride();
    // In floats; the buffers need not be parts of one array.
    const int64_t distance = (reinterpret_cast<intptr_t>(pb) - reinterpret_cast<intptr_t>(pa)) /
                             static_cast<int64_t>(sizeof(float));
    if (sa == sb && sa > 0)
    {
        // One comb shifted: they meet when the shift is a whole number of steps within the block.
        const int64_t steps = distance / sa;
        return distance % sa == 0 && steps > -count && steps < count;
    }
    // Other layouts: the spans.
    const int64_t lastA = (count - 1) * sa;
    const int64_t lastB = distance + (count - 1) * sb;
    const int64_t lowA = std::min<int64_t>(0, lastA), highA = std::max<int64_t>(0, lastA);
    const int64_t lowB = std::min(distance, lastB), highB = std::max(distance, lastB);
    return lowA <= highB && lowB <= highA;
}

/**
 * The left side's block may wait for the right side's when its output, the
 * buffer it leaves half done, is neither the right side's input nor its output.
 */
bool CanJoinSides(const IAudioChannelList& inputs, const IAudioChannelList& outputs, int32_t count)
{
    if (outputs.GetCount() < 2 || count <= 0 || outputs.GetChannel(0).GetData() == nullptr)
    {
        return false;
    }
    const IAudioChannel& left = outputs.GetChannel(0);
    return !Overlap(left, outputs.GetChannel(1), count) &&
           (inputs.GetCount() < 2 || !Overlap(left, inputs.GetChannel(1), count));
}

/** The defaults of the first module's split list: the same for every instance. */
const CPreset& FlatPreset(const IParamInfoList& inputs)
{
    static const CPreset s_flat(nullptr, EQDefaults(inputs), "Flat", "");
    return s_flat;
}
} // namespace

CStereoParametricEQModule::CStereoParametricEQModule()
    : TSplitStereoModule<CParametricEQModule>(kFirstSplitInput),
      m_presets(1, &FlatPreset(GetInputParameters()))
{
}

CStereoParametricEQModule::CStereoParametricEQModule(const CStereoParametricEQModule& other)
    : TSplitStereoModule<CParametricEQModule>(other), m_presets(1, &FlatPreset(GetInputParameters()))
{
}

const IModuleInfo& CStereoParametricEQModule::GetDescription() const
{
    static const CModuleInfo s_info("Stereo Quadrell", "3.0", "Torvane Audio", "Stereo Parametric Equalizer");
    return s_info;
}

void CStereoParametricEQModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                        int32_t count, const IValueVectorList* sources)
{
    // The meters' envelopes are sequential per side; side by side their recursions overlap.
    m_left.SetMeterDeferred(true);
    m_right.SetMeterDeferred(true);
    // Likewise the two sides' filter cascades, in one pass, unless the left
    // side's output is a buffer the right side reads or writes.
    const bool joint = CanJoinSides(inputs, outputs, count);
    m_left.SetCascadeDeferred(joint);
    m_right.SetCascadeDeferred(joint);
    TSplitStereoModule<CParametricEQModule>::Process(inputs, outputs, count, sources);
    m_left.SetCascadeDeferred(false);
    m_right.SetCascadeDeferred(false);
    CParametricEQModule::RunDeferredCascades(m_left, m_right);
    m_left.SetMeterDeferred(false);
    m_right.SetMeterDeferred(false);
    CParametricEQModule::RunDeferredMeters(m_left, m_right);
}

void CStereoParametricEQModule::SetLimiterLinked(bool linked)
{
    m_left.SetLimiterLinked(linked);
    m_right.SetLimiterLinked(linked);
}

void CStereoParametricEQModule::MeterOutputs(const float* left, const float* right, int32_t count)
{
    CParametricEQModule::MeterPair(m_left, left, m_right, right, count);
}
