/*
 * Multiplies one channel by a gain that is held for the block or moves by factors from sample to
 * sample. Up to three source vectors, given in dB, become the gain, its factor per sample and the
 * factor by which that one changes; with one vector or none the gain is held and shorter paths
 * apply. The gain left after a block is where the next one starts unless a new value arrives, and
 * UpdateCurves publishes it as a flat frequency response.
 */
#include "plugin/dsp/dynamics/CGainModule.h"

#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/CCurveInfo.h"
#include "params/CParamInfo.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "plugin/dsp/MonoPins.h"
#include "plugin/dsp/SampleVectors.h"

#include <cmath>
#include <cstring>

CGainModule::CGainModule()
{
    m_inputParameters.Assign(GetParameterDescriptions());
    m_outputCurves.Assign(GetCurveDescriptions());
    LinkCurveFunctions();
}

// Each curve is rebuilt from its single value, read at an arbitrary frequency of 0.
CGainModule::CGainModule(const CGainModule& other)
    : CDSPModule(other), m_gainCurve(other.m_gainCurve.GetValue(0.0f)),
      m_phaseCurve(other.m_phaseCurve.GetValue(0.0f)), m_changeFlags(other.m_changeFlags)
{
    for (int32_t k = 0; k < 3; ++k)
    {
        m_gains[k] = other.m_gains[k];
    }
    // The curve functions are registered by address, so the copy must register its own members;
    // pointers into `other` would show that module's curves and dangle once it is deleted.
    LinkCurveFunctions();
}

void CGainModule::LinkCurveFunctions()
{
    m_curveFunctions.SetAt(0, &m_gainCurve);
    m_curveFunctions.SetAt(1, &m_phaseCurve);
}

const IModuleInfo& CGainModule::GetDescription() const
{
    static const CModuleInfo s_info("Gain", "1", "Torvane Audio", "");
    return s_info;
}

const IPinsInfo& CGainModule::GetPins() const
{
    return GetMonoPins();
}

const IParamInfoList& CGainModule::GetParameterDescriptions()
{
    static const CParamInfo s_parameters[1] = {
        CParamInfo("Gain", ParamTypeReal, -60.0f, 60.0f, 0.0f, "dB", "")};
    static const CParamInfoPtrList s_list(1, s_parameters);
    return s_list;
}

const ICurveInfoList& CGainModule::GetCurveDescriptions()
{
    static const CParamInfo s_frequency("Frequency", ParamTypeReal, 20.0f, 22000.0f, 20.0f, "Hz", "");
    static const CCurveInfo s_curves[2] = {
        CCurveInfo("Frequency Response (Gain)", "", s_frequency,
                   CParamInfo("Gain", ParamTypeReal, 0.01f, 100.0f, 1.0f, "dB", "")),
        CCurveInfo("Frequency Response (Phase)", "", s_frequency,
                   CParamInfo("Phase", ParamTypeReal, 0.0f, 1.0f, 0.0f, "", "")),
    };
    static const CCurveInfoPtrList s_list(2, s_curves);
    return s_list;
}

// Any count other than 1 leaves `gain` as it was, so callers keep their earlier value.
void CGainModule::ConvertInto(const IConstValueArray& values, float& gain)
{
    if (values.GetCount() != 1)
    {
        return;
    }
    const float factor = 0.05f;
    // 20 dB gives about 10. The product is formed in float before it widens to double, so moving
    // the cast could change the last bits of the gain.
    gain = static_cast<float>(std::pow(10.0, static_cast<double>(values.GetValue(0) * factor)));
}

void CGainModule::SetParameters(const IConstValueArray& values)
{
    if (m_sampleRate == 0.0)
    {
        return;
    }
    ConvertInto(values, m_gains[0]);
}

void CGainModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                          const IValueVectorList* sources)
{
    if (inputs.GetCount() < 1 || outputs.GetCount() < 1)
    {
        return;
    }
    int32_t n = sources != nullptr ? sources->GetCount() : 0;
    // m_gains has three entries; further vectors are ignored.
    if (n > 3)
    {
        n = 3;
    }
    for (int32_t k = 0; k < n; ++k)
    {
        const IConstValueArray* values = sources->GetAt(k);
        if (values != nullptr)
        {
            // Steps in dB add up, so as linear factors they multiply: a step of -20 dB per sample
            // becomes a factor of about 0.1.
            ConvertInto(*values, m_gains[k]);
        }
        else if (k > 0)
        {
            // A missing step means no movement, and 1 is the neutral factor. A missing first
            // vector instead keeps the current gain.
            m_gains[k] = 1.0f;
        }
    }
    static const float s_silence = 0.0f;
    const IAudioChannel& in = inputs.GetChannel(0);
    IAudioChannel& out = outputs.GetChannel(0);
    const float* x = in.GetData();
    int32_t xs = in.GetStride();
    // A missing input reads as silence: with a stride of 0 every index lands on the same zero.
    if (x == nullptr)
    {
        x = &s_silence;
        xs = 0;
    }
    // An output without data is not written; the gain still moves.
    float sink = 0.0f;
    float* y = out.GetData();
    int32_t ys = out.GetStride();
    if (y == nullptr)
    {
        y = &sink;
        ys = 0;
    }
    if (n <= 1)
    {
        const double gain = m_gains[0];
        if (gain == 1.0 && x == y && xs == ys)
        {
            // In place at unity every sample keeps its value.
            return;
        }
        if (xs == 1 && ys == 1)
        {
            ApplyHeld(x, y, count);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            y[i * ys] = static_cast<float>(static_cast<double>(x[i * xs]) * gain);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // The sample is scaled before the factors advance, so sample 0 gets the starting gain, and
        // after the block m_gains[0] is already the gain for the next sample.
        y[i * ys] = static_cast<float>(static_cast<double>(x[i * xs]) * static_cast<double>(m_gains[0]));
        if (n == 3)
        {
            // The step changes before it is used. From factors 1, 2 and 2 the samples get gains 1,
            // 4 and 32; the opposite order would give 1, 2 and 8.
            m_gains[1] *= m_gains[2];
        }
        m_gains[0] *= m_gains[1];
    }
}

// Needs a stride of 1 on both sides. It only reads the gain, so the held value stays the same for
// the next block.
void CGainModule::ApplyHeld(const float* x, float* y, int32_t count) const
{
    const double gain = m_gains[0];
    if (gain == 1.0)
    {
        // A copy: the samples' round trip through double is exact, and the conversions cost more than the
        // rest of the loop.
        if (x != y)
        {
            // memmove rather than memcpy, because the two buffers may overlap.
            std::memmove(y, x, static_cast<size_t>(count) * sizeof(float));
        }
        return;
    }
    // Two samples at a time, each pair loaded before it is stored, so x and y may be the same
    // buffer. An odd count leaves one sample for the scalar loop: 5 samples make two pairs and one
    // single.
    int32_t i = 0;
    for (; i + 2 <= count; i += 2)
    {
        SSampleVectors<2>::Store(y + i, SSampleVectors<2>::Load(x + i) * gain);
    }
    for (; i < count; ++i)
    {
        y[i] = static_cast<float>(static_cast<double>(x[i]) * gain);
    }
}

void CGainModule::UpdateCurves()
{
    // The flag is raised only when the gain differs from the published one, so an unchanged curve
    // is not announced again.
    if (m_gainCurve.GetValue(0.0f) != m_gains[0])
    {
        m_gainCurve.SetValue(m_gains[0]);
        m_changeFlags.GetFlag(0).Set();
    }
    if (m_phaseCurve.GetValue(0.0f) != 0.0f)
    {
        m_phaseCurve.SetValue(0.0f);
    }
}
