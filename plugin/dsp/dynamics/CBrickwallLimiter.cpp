/*
 * Limits a mono signal by its own envelope: each sample's magnitude goes to the peak follower, the
 * envelope picks a gain, and the same sample is multiplied by it, without look-ahead. Parameter
 * values are converted into a working set, which takes effect only once ApplyWorkingSet has passed
 * it to the knee and the follower. The last gain is kept as shared state, for the reported
 * compression and for the shortcut that answers silent blocks.
 */
#include "plugin/dsp/dynamics/CBrickwallLimiter.h"

#include "core/IValueVectorList.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/ChannelOperations.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/LookupTodBLow.h"
#include "plugin/dsp/MonoPins.h"
#include "plugin/dsp/SourceValue.h"
#include "plugin/dsp/TMovingParameters.h"

#include <cmath>
#include <cstring>

namespace
{
// Tests for an exponent field of 0, whatever the sign, so -0 counts too; infinities and NaN have a
// full exponent and do not.
inline bool LimiterIsZeroOrDenormal(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7f800000u) == 0;
}
} // namespace

CBrickwallLimiter::CBrickwallLimiter()
{
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputParameters.Assign(GetOutputDescriptions());
    // Builds the decibel table now, before audio runs.
    LookupTodBLow(1.0f);
}

const IModuleInfo& CBrickwallLimiter::GetDescription() const
{
    static const CModuleInfo s_info("Brickwall Limiter", "1", "Torvane Audio", "");
    return s_info;
}

const IPinsInfo& CBrickwallLimiter::GetPins() const
{
    return GetMonoPins();
}

// The positions here are the indices ConvertInto reads: 0 is the release, 1 the knee.
const IParamInfoList& CBrickwallLimiter::GetParameterDescriptions()
{
    static const CParamInfo s_parameters[2] = {
        CParamInfo("Decay Time", ParamTypeReal, 0.0f, 5000.0f, 700.0f, "ms", ""),
        CParamInfo("Knee", ParamTypeReal, 0.0f, 30.0f, 0.0f, "dB", ""),
    };
    static const CParamInfoPtrList s_list(2, s_parameters);
    return s_list;
}

const IParamInfoList& CBrickwallLimiter::GetOutputDescriptions()
{
    static const CParamInfo s_outputs[1] = {
        CParamInfo("Compression", ParamTypeReal, -60.0f, 0.0f, 0.0f, "dB", "")};
    static const CParamInfoPtrList s_list(1, s_outputs);
    return s_list;
}

void CBrickwallLimiter::ConvertInto(const IConstValueArray& values, Set& set) const
{
    set.releaseSamples = static_cast<float>(SourceValue(values, 0) * m_sampleRate);
    // The knee is a distance below full scale, hence the minus sign: 20 dB gives K = 0.1, and 0 dB
    // gives K = 1, a hard corner.
    set.knee = static_cast<float>(std::pow(10.0, -static_cast<double>(SourceValue(values, 1)) * 0.05));
}

void CBrickwallLimiter::SetParameters(const IConstValueArray& values)
{
    if (m_sampleRate == 0.0)
    {
        return;
    }
    ConvertInto(values, m_sets[0]);
    ApplyWorkingSet();
}

void CBrickwallLimiter::ApplyWorkingSet()
{
    m_knee = m_sets[0].knee;
    m_follower.SetTimes(0.0f, 0, m_sets[0].releaseSamples);
}

float CBrickwallLimiter::NextGain(float x)
{
    m_follower.Process(x);
    const float e = m_follower.GetEnvelope();
    const float k = m_knee;
    float g = 1.0f;
    // The knee spans K to 2 - K, centred on full scale. With K = 0.5 an envelope of 1 gives 1 -
    // 0.25 / 2 = 0.875, and at 1.5 the curve reaches 1.5 - 1 / 2 = 1, where 1/e takes over without
    // a jump. With K = 1 both limits are 1, so the middle branch is not entered and its division
    // by 1 - K never sees 0.
    if (e > 2.0f - k)
    {
        g = 1.0f / e;
    }
    else if (e > k)
    {
        const float over = e - k;
        g = (e - over * over / (4.0f * (1.0f - k))) / e;
    }
    m_gain = g;
    return g;
}

float CBrickwallLimiter::Step(float x)
{
    return Apply(x, NextGain(x));
}

float CBrickwallLimiter::Apply(float x, float gain)
{
    const float y = x * gain;
    return LimiterIsZeroOrDenormal(y) ? 0.0f : y;
}

void CBrickwallLimiter::RecoverNonFinite()
{
    m_follower.RecoverNonFinite();
    // NextGain replaces the gain at the next sample; until then UpdateOutputs and the rest test in
    // ProcessSilence would read the bad value.
    if (!std::isfinite(m_gain))
    {
        m_gain = 1.0f;
    }
}

void CBrickwallLimiter::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                                const IValueVectorList* sources)
{
    ProcessMovingParameters(*this, inputs, outputs, count, sources, 0);
}

bool CBrickwallLimiter::ProcessSilence(IAudioChannelList& outputs, int32_t count,
                                       const IValueVectorList* sources)
{
    // NextGain's knee tests for an envelope of 0: neither may take another gain than 1.
    const bool rests =
        m_follower.RestsOnSilence() && m_gain == 1.0f && !(0.0f > 2.0f - m_knee) && !(0.0f > m_knee);
    // Past the tail the base form only counts and clears already.
    if ((sources != nullptr && sources->GetCount() > 0) || !rests ||
        m_silenceCounter >= static_cast<int64_t>(GetTailSize()))
    {
        return CDSPModule::ProcessSilence(outputs, count, sources);
    }
    // Within the tail Process would write Apply(0, 1) = +0 to channel 0, over the block.
    CountSkippedSilence(count);
    if (outputs.GetCount() >= 1)
    {
        IAudioChannel& out = outputs.GetChannel(0);
        float* y = out.GetData();
        const int32_t stride = out.GetStride();
        if (y != nullptr)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                y[i * stride] = 0.0f;
            }
        }
    }
    return true;
}

void CBrickwallLimiter::UpdateOutputs()
{
    // Reports the gain of the latest sample, not the deepest reduction since the previous call.
    m_outputValues.SetValue(0, LookupTodBLow(m_gain));
}

int32_t CBrickwallLimiter::GetTailSize() const
{
    const double tail = 4.0 * static_cast<double>(m_sets[0].releaseSamples);
    // The negated test also catches NaN. A release of 24000 samples gives a tail of 96000; the
    // bound below keeps the cast within int32_t.
    if (!(tail > 0.0))
    {
        return 0;
    }
    return tail < 2147483647.0 ? static_cast<int32_t>(tail) : 2147483647;
}

void CBrickwallLimiter::ResetState()
{
    m_follower.Reset();
    // Goes with the emptied follower: ProcessSilence takes its shortcut only at a gain of exactly
    // 1.
    m_gain = 1.0f;
}
