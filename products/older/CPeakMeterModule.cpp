/*
 * Measures the peak level of channel 0 with an attack, hold and release envelope and reports it in
 * dB. SetParameters turns times into per-sample factors, so it needs the sample rate first;
 * Process can call it itself from the first source vector. Process then updates the envelope, the
 * hold counter and the clip flag, which build up over blocks. UpdateOutputs turns that state into
 * output values and clears the clip flag, while the clip memory and the maximum stay until their
 * reset parameters change.
 */
#include "products/older/CPeakMeterModule.h"

#include "core/IConstValueArray.h"
#include "params/CCurveInfo.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "products/older/detail/MeterLevels.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/**
 * Magnitudes are limited to 2^16 (+96 dBFS): an enormous or infinite sample
 * would otherwise hold the meter at full scale for many release times.
 */
constexpr float kLargestMagnitude = 65536.0f;

/** 10^(-1 / n): the per-sample factor that falls 20 dB in n samples; 0 for no time. */
float TwentydBFactor(double milliseconds, double sampleRate)
{
    // 700 ms at 44.1 kHz is 30870 samples and a factor of about 0.999925; multiplied 30870 times
    // it gives 0.1, which is -20 dB. A factor of 0 makes the envelope jump straight to the input.
    const double samples = milliseconds * sampleRate / 1000.0;
    return samples > 0.0 ? static_cast<float>(std::pow(10.0, -1.0 / samples)) : 0.0f;
}

/** Zero and denormal floats (exponent bits all zero) become 0. */
float FlushTiny(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7f800000u) == 0 ? 0.0f : value;
}
} // namespace

CPeakMeterModule::CPeakMeterModule() : CLevelMeterModule(OutputCount)
{
    m_setupParameters.Assign(GetSetupDescriptions());
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputParameters.Assign(GetOutputDescriptions());
    m_outputCurves.Assign(GetCurveDescriptions());
    // Before any audio the outputs show their defaults: -60 dB for the levels and 0 for the clip
    // flags.
    for (int32_t i = 0; i < OutputCount; ++i)
    {
        m_outputValues.SetValue(i, GetOutputDescriptions().GetAt(i)->GetDefault());
    }
}

const IModuleInfo& CPeakMeterModule::GetDescription() const
{
    static const CModuleInfo s_info("Peak Vimbrel", "2", "Torvane Audio", "Peak Signal Analyzer");
    return s_info;
}

const IParamInfoList& CPeakMeterModule::GetSetupDescriptions()
{
    static const CParamInfo s_parameters[1] = {
        CParamInfo("min Gain", ParamTypeReal, -120.0f, 0.0f, -60.0f, "dB",
                   "this caracterizes the minimum gain in the envelope"),
    };
    static const CParamInfoPtrList s_list(1, s_parameters);
    return s_list;
}

const IParamInfoList& CPeakMeterModule::GetParameterDescriptions()
{
    static const CParamInfo s_parameters[InputCount] = {
        CParamInfo("Attack", ParamTypeReal, 0.0f, 1000.0f, 0.0f, "ms", ""),
        CParamInfo("Hold", ParamTypeReal, 0.0f, 500.0f, 0.0f, "ms", ""),
        CParamInfo("Release", ParamTypeReal, 0.0f, 2000.0f, 700.0f, "ms", ""),
        CParamInfo("Reverse", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", "Reverse the generated envelope"),
        CParamInfo("Amount", ParamTypeReal, 0.0f, 400.0f, 100.0f, "%", ""),
        CParamInfo("Offset", ParamTypeReal, -200.0f, 200.0f, 0.0f, "%", ""),
        CParamInfo("Clip Reset", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "",
                   "Resets the Clip Memory when value changes"),
        CParamInfo("Max Reset", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "",
                   "Resets the Max Value Memory when value changes"),
    };
    static const CParamInfoPtrList s_list(InputCount, s_parameters);
    return s_list;
}

const IParamInfoList& CPeakMeterModule::GetOutputDescriptions()
{
    // The order has to match the output enumeration, since the values are stored by those indices.
    static const CParamInfo s_outputs[OutputCount] = {
        CParamInfo("Peak", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
        CParamInfo("Transformed Peak", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
        CParamInfo("Clip", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", ""),
        CParamInfo("Clip Memory", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", ""),
        CParamInfo("Max Peak", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
    };
    static const CParamInfoPtrList s_list(OutputCount, s_outputs);
    return s_list;
}

const ICurveInfoList& CPeakMeterModule::GetCurveDescriptions()
{
    // The axis ranges repeat kHistorySeconds, kFloordB and kCeilingdB as literals, so they must
    // change together.
    static const CParamInfo s_time("Time", ParamTypeReal, -8.0f, 0.0f, 0.0f, "s", "");
    static const CParamInfo s_gain("Gain", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", "");
    static const CCurveInfo s_curves[2] = {
        CCurveInfo("Peak", "", s_time, s_gain),
        CCurveInfo("Transformed Peak", "", s_time, s_gain),
    };
    static const CCurveInfoPtrList s_list(2, s_curves);
    return s_list;
}

void CPeakMeterModule::OnInitialize(const IConstValueArray& setupValues)
{
    if (m_setupParameters.GetCount() == 0 || m_sampleRate == 0.0)
    {
        return;
    }
    const IParamInfo* minGain = m_setupParameters.GetAt(0);
    const float value = setupValues.GetCount() > 0 ? setupValues.GetValue(0) : minGain->GetDefault();
    // A missing value or NaN takes the default of -60 dB, and others are limited to the described
    // range: -150 becomes -120.
    m_minGain = std::isnan(value)
                    ? minGain->GetDefault()
                    : (value < minGain->GetMin() ? minGain->GetMin()
                                                 : (value > minGain->GetMax() ? minGain->GetMax() : value));
    // The fraction of a sample is dropped from the length.
    SetUpHistory(static_cast<int64_t>(kHistorySeconds * m_sampleRate));
}

// The output values are not touched, so the clip memory and maximum peak survive a reset of the
// audio state.
void CPeakMeterModule::ResetState()
{
    m_envelope = 0.0f;
    m_holdCounter = 0;
    m_clip = false;
    ForgetHistory();
}

void CPeakMeterModule::SetParameters(const IConstValueArray& values)
{
    if (m_sampleRate == 0.0)
    {
        return;
    }
    m_releaseMs = InputValue(values, InputRelease);
    m_release = TwentydBFactor(m_releaseMs, m_sampleRate);
    // Each factor and its complement add up to 1, so a steady input is the envelope's resting
    // point, for attack and release alike.
    m_releaseComplement = 1.0f - m_release;
    m_attack = TwentydBFactor(InputValue(values, InputAttack), m_sampleRate);
    m_attackComplement = 1.0f - m_attack;
    // Whole samples, rounded down: 500 ms at 44.1 kHz is 22050.
    m_holdLength = static_cast<int64_t>(std::floor(InputValue(values, InputHold) * m_sampleRate * 0.001));
    SetTransform(InputValue(values, InputReverse) != 0.0f, InputValue(values, InputAmount) * 0.01f,
                 InputValue(values, InputOffset) * 0.01f);

    // A change in either direction clears the memory, 0 to 1 as well as 1 to 0. Leaving the
    // parameter at 1 does not keep clearing it, so the last state has to be remembered.
    const bool clipReset = InputValue(values, InputClipReset) > 0.5f;
    if (clipReset != m_clipResetState)
    {
        m_clipResetState = clipReset;
        m_outputValues.SetValue(OutputClipMemory, 0.0f);
    }
    const bool maxReset = InputValue(values, InputMaxReset) > 0.5f;
    if (maxReset != m_maxResetState)
    {
        m_maxResetState = maxReset;
        m_outputValues.SetValue(OutputMaxPeak, kFloordB);
    }
}

void CPeakMeterModule::Process(const IAudioChannelList& inputs, IAudioChannelList&, int32_t count,
                               const IValueVectorList* sources)
{
    // Done before the count is checked, so a block without samples still applies its parameters.
    // They hold for the whole block, with no ramp.
    if (const IConstValueArray* first = FirstSource(sources))
    {
        SetParameters(*first);
    }
    if (count <= 0)
    {
        return;
    }
    const float* in = inputs.GetCount() > 0 ? inputs.GetChannel(0).GetData() : nullptr;
    if (in != nullptr)
    {
        const int32_t stride = inputs.GetChannel(0).GetStride();
        float envelope = m_envelope;
        int64_t hold = m_holdCounter;
        bool clip = m_clip;
        for (int32_t i = 0; i < count; ++i)
        {
            // The index is widened to 64 bits so that a large count times the stride cannot
            // overflow.
            float m = std::fabs(in[static_cast<int64_t>(i) * stride]);
            if (std::isnan(m))
            {
                m = 0.0f;
            }
            // Full scale itself, exactly 1.0, does not count as clipping.
            clip = clip || m > 1.0f;
            m = m < kLargestMagnitude ? m : kLargestMagnitude;
            // A louder or equal sample restarts the hold; a quieter one first uses up the hold,
            // then lets the envelope fall towards the sample. With a hold length of 2 and silence
            // after a peak, two samples keep the peak and the third starts the release.
            if (m > envelope)
            {
                hold = 0;
                envelope = envelope * m_attack + m * m_attackComplement;
            }
            else if (m == envelope)
            {
                hold = 0;
            }
            else if (hold < m_holdLength)
            {
                ++hold;
            }
            else
            {
                envelope = envelope * m_release + m * m_releaseComplement;
            }
            // Repeated release factors would carry the envelope through the denormal range, where
            // arithmetic is slow on many processors.
            envelope = FlushTiny(envelope);
        }
        m_envelope = envelope;
        m_holdCounter = hold;
        m_clip = clip;
    }
    // Time moves on even without an input channel, because the history places its levels by this
    // counter.
    m_sampleCounter += count;
}

int32_t CPeakMeterModule::GetTailSize() const
{
    // The release falls 20 dB per release time, so three of them cover the 60 dB from full scale
    // to the floor. With 700 ms and no hold at 44.1 kHz that is 92610 + 1024 = 93634 samples.
    const double tail =
        3.0 * m_releaseMs * m_sampleRate / 1000.0 + static_cast<double>(m_holdLength) + 1024.0;
    const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    // Limited while still a double, as converting an out-of-range value to int32_t is undefined.
    return static_cast<int32_t>(tail < limit ? tail : limit);
}

float CPeakMeterModule::GetLevel() const
{
    return PeakTodB(m_envelope);
}

void CPeakMeterModule::UpdateOutputs()
{
    const float level = GetLevel();
    m_outputValues.SetValue(OutputPeak, level);
    m_outputValues.SetValue(OutputTransformedPeak, GetTransform().GetValue(level));
    m_outputValues.SetValue(OutputClip, m_clip ? 1.0f : 0.0f);
    // The memory is only ever set here, so one clipped sample stays visible until the reset
    // parameter changes in SetParameters.
    if (m_clip)
    {
        m_outputValues.SetValue(OutputClipMemory, 1.0f);
    }
    if (m_outputValues.GetValue(OutputMaxPeak) < level)
    {
        m_outputValues.SetValue(OutputMaxPeak, level);
    }
    // Cleared last, after both clip outputs have read it, so the next call reports only clipping
    // that happens from now on.
    m_clip = false;
}
