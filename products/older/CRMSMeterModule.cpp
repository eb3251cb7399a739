/*
 * Measures the RMS level of channel 0 over a sliding window by keeping a running sum of squares
 * instead of summing the window anew. OnInitialize sizes the sample ring, SetParameters sets the
 * window length within it, Process adds arriving squares and subtracts leaving ones, and
 * UpdateOutputs publishes the level, its transform and the maximum. The sum must match the newest
 * m_windowCount samples before m_position, so code that changes one of these has to keep the
 * others in step.
 */
#include "products/older/CRMSMeterModule.h"

#include "core/IConstValueArray.h"
#include "params/CCurveInfo.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "products/older/detail/MeterLevels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/** The largest ring: the longest "max RMS time" (ten seconds) at 384 kHz. */
constexpr uint32_t kMaxRingSize = 1u << 22;
/**
 * Samples are limited to +-2^16 (+96 dBFS) before they enter the window: a
 * sum of squares that once held an enormous square would keep its rounding
 * long after that sample left.
 */
constexpr float kLargestSample = 65536.0f;
} // namespace

CRMSMeterModule::CRMSMeterModule() : CLevelMeterModule(OutputCount), m_ring(1, 0.0f)
{
    m_setupParameters.Assign(GetSetupDescriptions());
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputParameters.Assign(GetOutputDescriptions());
    m_outputCurves.Assign(GetCurveDescriptions());
    // Starts the outputs at their described defaults, -60 dB, so they read as quiet before the
    // first UpdateOutputs.
    for (int32_t i = 0; i < OutputCount; ++i)
    {
        m_outputValues.SetValue(i, GetOutputDescriptions().GetAt(i)->GetDefault());
    }
}

const IModuleInfo& CRMSMeterModule::GetDescription() const
{
    static const CModuleInfo s_info("RMS Vimbrel", "1", "Torvane Audio", "Signal RMS Analyzer");
    return s_info;
}

const IParamInfoList& CRMSMeterModule::GetSetupDescriptions()
{
    static const CParamInfo s_parameters[2] = {
        CParamInfo("min Gain", ParamTypeReal, -120.0f, 0.0f, -60.0f, "dB",
                   "this caracterizes the minimum gain in the envelope"),
        CParamInfo("max RMS time", ParamTypeReal, 0.1f, 10000.0f, 2000.0f, "ms",
                   "this caracterizes the maximum time of the RMS window length"),
    };
    static const CParamInfoPtrList s_list(2, s_parameters);
    return s_list;
}

const IParamInfoList& CRMSMeterModule::GetParameterDescriptions()
{
    static const CParamInfo s_parameters[InputCount] = {
        CParamInfo("Average", ParamTypeReal, 0.0f, 1000.0f, 500.0f, "ms", "Length of the RMS window"),
        CParamInfo("Reverse", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "", "Reverse the generated envelope"),
        CParamInfo("Amount", ParamTypeReal, 0.0f, 400.0f, 100.0f, "%", ""),
        CParamInfo("Offset", ParamTypeReal, -200.0f, 200.0f, 0.0f, "%", ""),
        CParamInfo("Max Reset", ParamTypeBoolean, 0.0f, 1.0f, 0.0f, "",
                   "Resets the Max Value Memory when value changes"),
    };
    static const CParamInfoPtrList s_list(InputCount, s_parameters);
    return s_list;
}

const IParamInfoList& CRMSMeterModule::GetOutputDescriptions()
{
    static const CParamInfo s_outputs[OutputCount] = {
        CParamInfo("RMS", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
        CParamInfo("Transformed RMS", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
        CParamInfo("Max RMS", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", ""),
    };
    static const CParamInfoPtrList s_list(OutputCount, s_outputs);
    return s_list;
}

const ICurveInfoList& CRMSMeterModule::GetCurveDescriptions()
{
    static const CParamInfo s_time("Time", ParamTypeReal, -8.0f, 0.0f, 0.0f, "s", "");
    static const CParamInfo s_gain("Gain", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB", "");
    static const CCurveInfo s_curves[2] = {
        CCurveInfo("RMS Peak", "", s_time, s_gain),
        CCurveInfo("Transformed RMS", "", s_time, s_gain),
    };
    static const CCurveInfoPtrList s_list(2, s_curves);
    return s_list;
}

void CRMSMeterModule::OnInitialize(const IConstValueArray& setupValues)
{
    if (m_setupParameters.GetCount() == 0 || m_sampleRate == 0.0)
    {
        return;
    }
    // A missing or NaN setup value falls back to the parameter's default; others are limited to
    // its range.
    auto setup = [&](int32_t index)
    {
        const IParamInfo* info = m_setupParameters.GetAt(index);
        const float value = index < setupValues.GetCount() ? setupValues.GetValue(index) : info->GetDefault();
        return std::isnan(value) ? info->GetDefault() : std::clamp(value, info->GetMin(), info->GetMax());
    };
    m_minGain = setup(0);
    // The extra sample is the slot being written while a full window is still stored. At 48 kHz,
    // 2000 ms needs 96001 slots, which the loop rounds up to 131072.
    const double wanted = 1.0 + std::floor(static_cast<double>(setup(1)) * m_sampleRate / 1000.0);
    uint32_t size = 1;
    while (size < kMaxRingSize && static_cast<double>(size) < wanted)
    {
        size <<= 1;
    }
    if (size != m_ring.size())
    {
        m_ring.assign(size, 0.0f);
        m_ring.shrink_to_fit();
    }
    // The size is a power of two, so masking an index with size - 1 wraps it around the ring.
    m_mask = size - 1;
    m_position &= m_mask;
    m_window = std::min<int64_t>(m_window, m_mask);
    m_windowCount = std::min(m_windowCount, m_window);
    SetUpHistory(static_cast<int64_t>(std::llround(kHistorySeconds * m_sampleRate)));
}

void CRMSMeterModule::ResetState()
{
    // The write position stays where it is: with a count of zero the window is empty, and any slot
    // can be its start.
    m_sum = 0.0;
    m_windowCount = 0;
    std::fill(m_ring.begin(), m_ring.end(), 0.0f);
    ForgetHistory();
}

// Process and SetParameters both square stored samples through this function, so the amount taken
// away equals the amount once added. A denormal square, such as that of 1e-20, counts as 0, and
// one that overflows is held at FLT_MAX.
float CRMSMeterModule::Square(float x)
{
    float s = x * x;
    uint32_t bits = 0;
    std::memcpy(&bits, &s, sizeof bits);
    if ((bits & 0x7f800000u) == 0)
    {
        return 0.0f;
    }
    return s < FLT_MAX ? s : FLT_MAX;
}

void CRMSMeterModule::SetParameters(const IConstValueArray& values)
{
    if (m_sampleRate == 0.0)
    {
        return;
    }
    // One sample of the ring is the one being written, so the window holds one less.
    const double window = std::floor(InputValue(values, InputAverage) * m_sampleRate * 0.001 + 0.5);
    m_window = std::min(static_cast<int64_t>(window), static_cast<int64_t>(m_mask));
    // Shrinking the window removes the surplus from the sum at once. Growing it needs no work
    // here, because Process then only adds until the count reaches the new length.
    if (m_windowCount > m_window)
    {
        // The oldest samples of the window are the count - window after position - count.
        const int64_t surplus = m_windowCount - m_window;
        for (int64_t i = 0; i < surplus; ++i)
        {
            // With position 10, a count of 5 and a new window of 3, slots 5 and 6 are taken out
            // and 7 to 9 remain. A negative difference still wraps correctly: in a ring of 8, -4
            // becomes slot 4.
            const uint32_t slot = static_cast<uint32_t>(m_position - m_windowCount + i) & m_mask;
            m_sum -= Square(m_ring[slot]);
        }
        m_windowCount = m_window;
        // An empty window gets an exact zero, which drops accumulated rounding; a slightly
        // negative sum would have no meaningful level.
        if (m_windowCount == 0 || m_sum < 0.0)
        {
            m_sum = m_windowCount == 0 ? 0.0 : std::max(m_sum, 0.0);
        }
    }
    SetTransform(InputValue(values, InputReverse) != 0.0f, InputValue(values, InputAmount) * 0.01f,
                 InputValue(values, InputOffset) * 0.01f);
    const bool maxReset = InputValue(values, InputMaxReset) > 0.5f;
    // Either direction of the switch triggers the reset; holding it at one value does nothing
    // further.
    if (maxReset != m_maxResetState)
    {
        m_maxResetState = maxReset;
        m_outputValues.SetValue(OutputMaxRMS, kFloordB);
    }
}

void CRMSMeterModule::Process(const IAudioChannelList& inputs, IAudioChannelList&, int32_t count,
                              const IValueVectorList* sources)
{
    // Parameters come before the test of count, so a call without samples still applies them, and
    // the loop below sees the new window length.
    if (const IConstValueArray* first = FirstSource(sources))
    {
        SetParameters(*first);
    }
    if (count <= 0)
    {
        return;
    }
    const float* in = inputs.GetCount() > 0 ? inputs.GetChannel(0).GetData() : nullptr;
    if (in != nullptr && m_window > 0)
    {
        const int32_t stride = inputs.GetChannel(0).GetStride();
        float* ring = m_ring.data();
        const auto window = static_cast<uint32_t>(m_window);
        double sum = m_sum;
        uint32_t position = m_position;
        int64_t windowCount = m_windowCount;
        for (int32_t i = 0; i < count; ++i)
        {
            float x = in[static_cast<int64_t>(i) * stride];
            // Cleaning happens before the sample is stored, so the square subtracted later comes
            // from the same limited value. One NaN in the sum would otherwise stay there.
            x = std::isnan(x) ? 0.0f : std::clamp(x, -kLargestSample, kLargestSample);
            ring[position & m_mask] = x;
            sum += Square(x);
            if (windowCount == m_window)
            {
                // With a window of 3 and position 10, sample 10 enters and sample 7 leaves. The
                // window must be shorter than the ring, or this slot would be the one just
                // overwritten.
                sum -= Square(ring[(position - window) & m_mask]);
            }
            else
            {
                // While the window is still filling, nothing is old enough to leave.
                ++windowCount;
            }
            ++position;
        }
        // Adding and taking away the same squares in double leaves at most rounding behind.
        m_sum = sum > 0.0 ? sum : 0.0;
        m_position = position & m_mask;
        m_windowCount = windowCount;
    }
    else if (in != nullptr)
    {
        // With a window of zero length only the position moves on; the ring and the sum are
        // untouched.
        m_position = (m_position + static_cast<uint32_t>(count)) & m_mask;
    }
    // Time advances even when there is no input channel or no window.
    m_sampleCounter += count;
}

int32_t CRMSMeterModule::GetTailSize() const
{
    // Once the input stops, its last sample needs a full window to leave the sum. A window of
    // 24000 reports 25024.
    return static_cast<int32_t>(std::min<int64_t>(m_window + 1024, std::numeric_limits<int32_t>::max()));
}

float CRMSMeterModule::GetLevel() const
{
    if (m_window == 0)
    {
        return kFloordB;
    }
    // Divides by the full window rather than by the samples held, so the level builds up after a
    // reset: 12000 samples of 1.0 in a window of 24000 give a mean square of 0.5.
    return PowerTodB(m_sum / static_cast<double>(m_window));
}

void CRMSMeterModule::UpdateOutputs()
{
    const float level = GetLevel();
    m_outputValues.SetValue(OutputRMS, level);
    m_outputValues.SetValue(OutputTransformedRMS, GetTransform().GetValue(level));
    // The maximum follows the untransformed level, so reverse, amount and offset do not affect it.
    if (m_outputValues.GetValue(OutputMaxRMS) < level)
    {
        m_outputValues.SetValue(OutputMaxRMS, level);
    }
}
