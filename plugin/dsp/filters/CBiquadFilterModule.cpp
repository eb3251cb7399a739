/*
 * Keeps the three response curves of a one-section filter in step with its coefficients.
 * Construction links the curve list to the module's own response objects, OnInitialize gives them
 * the inverse sample rate, and UpdateCurves later copies changed coefficients from the section
 * into them and raises the matching flags. Slots 0, 1 and 2 mean gain, gain in dB and phase in the
 * descriptions, functions and flags alike.
 */
#include "plugin/dsp/filters/CBiquadFilterModule.h"

#include "params/CCurveInfo.h"
#include "params/CFunctionsLibrary.h"
#include "params/CParamInfo.h"
#include "params/TParamFunction.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/MonoPins.h"

CBiquadFilterModule::CBiquadFilterModule()
{
    m_outputCurves.Assign(GetCurveDescriptions());
    LinkCurveFunctions();
}

CBiquadFilterModule::CBiquadFilterModule(const CBiquadFilterModule& other)
    : CDSPModule(other), m_section(other.m_section), m_invSampleRate(other.m_invSampleRate),
      m_gain(other.m_gain), m_phase(other.m_phase), m_changeFlags(other.m_changeFlags)
{
    // The dB function and curve list are not copied from other, since they hold pointers to its
    // responses; they are linked to this object's own.
    LinkCurveFunctions();
}

void CBiquadFilterModule::LinkCurveFunctions()
{
    m_decibel.SetAt(0, &m_gain);
    m_decibel.SetAt(1, TParamFunction<&CFunctionsLibrary::TodB>::GetInstance());
    m_curveFunctions.SetAt(0, &m_gain);
    m_curveFunctions.SetAt(1, &m_decibel);
    m_curveFunctions.SetAt(2, &m_phase);
}

void CBiquadFilterModule::Assign(const CBiquadFilterModule& other)
{
    if (this == &other)
    {
        return;
    }
    CDSPModule::Assign(other);
    m_section = other.m_section;
    // Values are copied in place, so the pointers set by LinkCurveFunctions stay valid.
    m_gain.CopyValues(other.m_gain);
    m_phase.CopyValues(other.m_phase);
}

const IPinsInfo& CBiquadFilterModule::GetPins() const
{
    return GetMonoPins();
}

void CBiquadFilterModule::SkipSamples(int32_t count)
{
    if (count > 0)
    {
        m_section.ResetState();
    }
}

void CBiquadFilterModule::OnInitialize(const IConstValueArray&)
{
    m_invSampleRate = m_sampleRate != 0.0 ? 1.0 / m_sampleRate : 0.0;
    m_gain.SetInvSampleRate(m_invSampleRate);
    m_phase.SetInvSampleRate(m_invSampleRate);
}

void CBiquadFilterModule::UpdateCurves()
{
    if (!m_coefficientsChanged)
    {
        return;
    }
    m_coefficientsChanged = false;
    double coefficients[5];
    m_section.GetCoefficients(coefficients);
    // A redesign that yields the same five values raises no flag.
    if (m_gain.DiffersFrom(coefficients))
    {
        m_gain.SetCoefficients(coefficients);
        m_changeFlags.GetFlag(0).Set();
        // The dB curve is computed from m_gain, so it changes with it.
        m_changeFlags.GetFlag(1).Set();
    }
    if (m_phase.DiffersFrom(coefficients))
    {
        m_phase.SetCoefficients(coefficients);
        m_changeFlags.GetFlag(2).Set();
    }
}

const ICurveInfoList& CBiquadFilterModule::GetCurveDescriptions()
{
    static const CParamInfo s_frequency("Frequency", ParamTypeReal, 20.0f, 22000.0f, 20.0f, "Hz", "");
    static const CCurveInfo s_curves[3] = {
        CCurveInfo("Frequency Response (Gain)", "", s_frequency,
                   CParamInfo("Gain", ParamTypeReal, 0.01f, 100.0f, 1.0f, "dB", "")),
        CCurveInfo("Frequency Response (Gain dB)", "", s_frequency,
                   CParamInfo("Gain", ParamTypeReal, -40.0f, 40.0f, 0.0f, "dB", "")),
        CCurveInfo("Frequency Response (Phase)", "", s_frequency,
                   CParamInfo("Phase", ParamTypeReal, 0.0f, 1.0f, 0.0f, "", "")),
    };
    // Static, so the returned reference stays valid after the call.
    static const CCurveInfoPtrList s_list(3, s_curves);
    return s_list;
}
