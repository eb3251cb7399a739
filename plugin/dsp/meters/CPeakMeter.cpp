/*
 * Measures the peak level of one input channel and reports it in decibels together with a clip
 * flag; it has no audio output. Each processing path feeds the same kind of follower, which
 * carries envelope and clip memory from call to call. UpdateOutputs turns that state into the two
 * output values, so it has to run after processing for them to be current.
 */
#include "plugin/dsp/meters/CPeakMeter.h"

#include "core/IValueVectorList.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/SourceValue.h"

#include <cmath>

CPeakMeter::CPeakMeter()
{
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputParameters.Assign(GetOutputDescriptions());
    // Puts the level at its floor, so a reading taken before the first UpdateOutputs shows
    // silence.
    m_outputValues.SetValue(0, -60.0f);
}

const IModuleInfo& CPeakMeter::GetDescription() const
{
    static const CModuleInfo s_info("Peak Meter", "1.1", "Torvane Audio", "Peak Signal Analyzer");
    return s_info;
}

const IPinsInfo& CPeakMeter::GetPins() const
{
    static const CInputPinInfo s_input("In", 1);
    static const IInputPinInfo* const s_inputs[1] = {&s_input};
    static const CPinsInfo s_pins(1, 0, s_inputs, nullptr);
    return s_pins;
}

const IParamInfoList& CPeakMeter::GetParameterDescriptions()
{
    // The order is fixed by SetParameters, which reads index 0 as the decay and index 1 as the
    // reset.
    static const CParamInfo s_parameters[2] = {
        CParamInfo("Decay Time", ParamTypeReal, 0.0f, 1000.0f, 50.0f, "ms", ""),
        CParamInfo("Reset Clip Memory", ParamTypeTrigger, 0.0f, 1.0f, 0.0f, "",
                   "Resets the Clip Memory when value changes"),
    };
    static const CParamInfoPtrList s_list(2, s_parameters);
    return s_list;
}

const IParamInfoList& CPeakMeter::GetOutputDescriptions()
{
    static const CParamInfo s_outputs[2] = {
        CParamInfo("Envelope", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
        CParamInfo("Clip", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", ""),
    };
    static const CParamInfoPtrList s_list(2, s_outputs);
    return s_list;
}

void CPeakMeter::SetParameters(const IConstValueArray& values)
{
    // Leaving before the trigger is looked at keeps m_resetState as it was, so a change made now
    // still counts on a later call.
    if (m_sampleRate == 0.0)
    {
        return;
    }
    m_follower.SetTimes(0.0f, 0, static_cast<float>(SourceValue(values, 0) * m_sampleRate));
    const bool reset = SourceValue(values, 1) > 0.5f;
    // Acts on a change in either direction: 0 to 1 clears the clip and so does 1 to 0, while a
    // value that stays at 1 does not keep clearing.
    if (reset != m_resetState)
    {
        m_resetState = reset;
        m_outputValues.SetValue(1, 0.0f);
        m_follower.ClearClip();
    }
}

void CPeakMeter::Process(const IAudioChannelList& inputs, IAudioChannelList&, int32_t count,
                         const IValueVectorList* sources)
{
    if (inputs.GetCount() < 1)
    {
        return;
    }
    if (sources != nullptr && sources->GetCount() > 0 && sources->GetAt(0) != nullptr)
    {
        SetParameters(*sources->GetAt(0));
    }
    const IAudioChannel& in = inputs.GetChannel(0);
    const float* x = in.GetData();
    if (x == nullptr)
    {
        // A channel without data counts as silence, so the envelope goes on falling for count
        // samples instead of freezing.
        for (int32_t i = 0; i < count; ++i)
        {
            m_follower.Process(0.0f);
        }
        return;
    }
    const int32_t stride = in.GetStride();
    if (stride == 1)
    {
        m_follower.ProcessBlock(x, 1, count);
    }
    else
    {
        m_follower.ProcessBlock(x, stride, count);
    }
    m_follower.RecoverNonFinite();
}

void CPeakMeter::ProcessSamples(const float* x, int32_t count)
{
    m_follower.ProcessBlock(x, 1, count);
    m_follower.RecoverNonFinite();
}

void CPeakMeter::ProcessPair(CPeakMeter& first, const float* a, CPeakMeter& second, const float* b,
                             int32_t count)
{
    CPeakFollower::ProcessPair(first.m_follower, a, second.m_follower, b, count);
    first.m_follower.RecoverNonFinite();
    second.m_follower.RecoverNonFinite();
}

void CPeakMeter::UpdateOutputs()
{
    const float e = m_follower.GetEnvelope();
    // The test keeps zero and NaN away from the logarithm. An envelope of 0.5 gives about -6 dB,
    // 0.0001 is raised from -80 to -60, and 2 is cut from about 6 to 0.
    float decibels = e > 0.0f ? 20.0f * std::log10(e) : -60.0f;
    if (!(decibels > -60.0f))
    {
        decibels = -60.0f;
    }
    else if (decibels > 0.0f)
    {
        decibels = 0.0f;
    }
    m_outputValues.SetValue(0, decibels);
    m_outputValues.SetValue(1, m_follower.IsClipped() ? 1.0f : 0.0f);
}

int32_t CPeakMeter::GetTailSize() const
{
    // Summed in 64 bits because four releases can exceed 32: 600000000 samples make 2400000000,
    // which is returned as INT32_MAX.
    const int64_t tail = static_cast<int64_t>(m_follower.GetHoldCount()) +
                         4 * static_cast<int64_t>(m_follower.GetReleaseSamples());
    if (tail < 0)
    {
        return 0;
    }
    return tail < INT32_MAX ? static_cast<int32_t>(tail) : INT32_MAX;
}
