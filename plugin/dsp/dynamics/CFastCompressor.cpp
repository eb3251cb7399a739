/*
 * Compresses a mono signal by following its peak level and scaling each sample with a gain taken
 * from a three-part curve: unity, a quadratic knee, then a straight line of the given slope.
 * ConvertInto turns parameter values into a working set, and ApplyWorkingSet derives from it the
 * follower times and the knee width that Step reads. A changed set therefore has no effect until
 * it is applied. The last gain is kept for reporting.
 */
#include "plugin/dsp/dynamics/CFastCompressor.h"

#include "params/CParamInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/LookupTodBLow.h"
#include "plugin/dsp/MonoPins.h"
#include "plugin/dsp/SourceValue.h"
#include "plugin/dsp/TMovingParameters.h"

#include <cmath>
#include <cstring>

namespace
{
inline bool IsZeroOrDenormal(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7f800000u) == 0;
}

// Amplitude decibels to a linear factor: -20 gives 0.1, 0 gives 1.
inline float FromDecibels(float decibels)
{
    return static_cast<float>(std::pow(10.0, static_cast<double>(decibels) * 0.05));
}
} // namespace

CFastCompressor::CFastCompressor()
{
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputParameters.Assign(GetOutputDescriptions());
    // Builds the decibel table now, before audio runs.
    LookupTodBLow(1.0f);
}

const IModuleInfo& CFastCompressor::GetDescription() const
{
    static const CModuleInfo s_info("Fast Compressor", "1", "Torvane Audio", "");
    return s_info;
}

const IPinsInfo& CFastCompressor::GetPins() const
{
    return GetMonoPins();
}

const IParamInfoList& CFastCompressor::GetParameterDescriptions()
{
    static const CParamInfo s_parameters[5] = {
        CParamInfo("Attack Time", ParamTypeReal, 0.0f, 5000.0f, 100.0f, "ms", ""),
        CParamInfo("Decay Time", ParamTypeReal, 0.0f, 5000.0f, 700.0f, "ms", ""),
        CParamInfo("Threshold", ParamTypeReal, -60.0f, 0.0f, 0.0f, "dB", ""),
        CParamInfo("Knee", ParamTypeReal, 0.0f, 30.0f, 0.0f, "dB", ""),
        CParamInfo(),
    };
    static const CParamInfoPtrList s_list(5, s_parameters);
    return s_list;
}

const IParamInfoList& CFastCompressor::GetOutputDescriptions()
{
    static const CParamInfo s_outputs[1] = {
        CParamInfo("Compression", ParamTypeReal, -60.0f, 0.0f, 0.0f, "dB", "")};
    static const CParamInfoPtrList s_list(1, s_outputs);
    return s_list;
}

void CFastCompressor::ConvertInto(const IConstValueArray& values, Set& set) const
{
    set.attackSamples = static_cast<float>(SourceValue(values, 0) * m_sampleRate);
    set.releaseSamples = static_cast<float>(SourceValue(values, 1) * m_sampleRate);
    set.threshold = FromDecibels(SourceValue(values, 2));
    // Not converted: a slope of 0 holds the level above the threshold at T, and 1 leaves it
    // uncompressed.
    set.slope = SourceValue(values, 3);
    set.knee = FromDecibels(SourceValue(values, 4));
}

void CFastCompressor::SetParameters(const IConstValueArray& values)
{
    if (m_sampleRate == 0.0)
    {
        return;
    }
    ConvertInto(values, m_sets[0]);
    ApplyWorkingSet();
}

void CFastCompressor::ApplyWorkingSet()
{
    const Set& set = m_sets[0];
    m_follower.SetTimes(set.attackSamples, 0, set.releaseSamples);
    m_threshold = set.threshold;
    m_slope = set.slope;
    // The knee starts at T - W = T/K. With T = 0.5 and K = 2, W is 0.25 and the knee runs from
    // 0.25 to 0.75; K = 1 gives W = 0, a hard corner. W depends on both values, so it is derived
    // again whenever either moves.
    m_kneeWidth = set.threshold - set.threshold / set.knee;
}

float CFastCompressor::Step(float x)
{
    m_follower.Process(x);
    const float e = m_follower.GetEnvelope();
    const float t = m_threshold;
    const float w = m_kneeWidth;
    float g = 1.0f;
    // With T = 0.5, W = 0.25 and slope 0.5, an envelope of 1 gives (0.5 + 0.25) / 1 = 0.75.
    if (t + w < e)
    {
        g = (t + (e - t) * m_slope) / e;
    }
    else if (t - w < e)
    {
        // d is the distance from the knee's start. In the same example an envelope of 0.5 gives d
        // = 0.25 and a gain of 0.46875 / 0.5 = 0.9375. At d = 2W the result equals the straight
        // line, so the parts join. With W = 0 this branch cannot be reached, which keeps 4W from
        // dividing by 0.
        const float d = (e - t) + w;
        g = (e + d * d * (m_slope - 1.0f) / (4.0f * w)) / e;
    }
    m_gain = g;
    const float y = x * g;
    // Keeps denormals, which can be slow to compute with, out of later stages; the result is +0
    // whatever the sign.
    return IsZeroOrDenormal(y) ? 0.0f : y;
}

void CFastCompressor::RecoverNonFinite()
{
    m_follower.RecoverNonFinite();
    if (!std::isfinite(m_gain))
    {
        m_gain = 1.0f;
    }
}

void CFastCompressor::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                              const IValueVectorList* sources)
{
    // An exponent of 3 applies moving parameters at samples 0, 8, 16 and so on; threshold, slope,
    // knee width and follower times hold in between.
    ProcessMovingParameters(*this, inputs, outputs, count, sources, m_intervalExponent);
}

void CFastCompressor::UpdateOutputs()
{
    m_outputValues.SetValue(0, LookupTodBLow(m_gain));
}

void CFastCompressor::ResetState()
{
    m_follower.Reset();
    m_gain = 1.0f;
}
