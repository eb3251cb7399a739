/*
 * Runs a peak meter and an RMS meter on the same input and presents them as one module. Incoming
 * values are split by index between the two, while parameters, output values and curves are
 * reached through joined views of the meters' own lists. Those views refer to this object's
 * members, so both constructors have to build them. Processing, skipping and updating are passed
 * on to both meters.
 */
#include "products/older/CVUMeterModule.h"

#include "core/CValueVectorSlice.h"
#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/CCurveInfo.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CModuleInfo.h"

#include <cmath>

// The views take references into m_peak and m_rms. Members are initialized in the order of their
// declaration, so the two meters must stay declared ahead of the views.
CVUMeterModule::CVUMeterModule()
    : m_inputs(m_peak.GetInputParameters(), m_rms.GetInputParameters()),
      m_outputs(m_peak.GetOutputParameters(), m_rms.GetOutputParameters()),
      m_outputValues(m_peak.GetOutputValues(), m_rms.GetOutputValues()),
      m_curveFunctions(m_peak.GetCurveFunctions(), m_rms.GetCurveFunctions()),
      m_changeFlags(m_peak.GetCurveChangeFlags(), m_rms.GetCurveChangeFlags())
{
    m_outputCurves.Assign(GetCurveDescriptions());
}

// Written out because a memberwise copy would leave the views on the other object's meters, and
// dangling once that object is gone.
CVUMeterModule::CVUMeterModule(const CVUMeterModule& other)
    : CDSPModule(other), m_peak(other.m_peak), m_rms(other.m_rms),
      m_inputs(m_peak.GetInputParameters(), m_rms.GetInputParameters()),
      m_outputs(m_peak.GetOutputParameters(), m_rms.GetOutputParameters()),
      m_outputValues(m_peak.GetOutputValues(), m_rms.GetOutputValues()),
      m_curveFunctions(m_peak.GetCurveFunctions(), m_rms.GetCurveFunctions()),
      m_changeFlags(m_peak.GetCurveChangeFlags(), m_rms.GetCurveChangeFlags())
{
}

const IModuleInfo& CVUMeterModule::GetDescription() const
{
    static const CModuleInfo s_info("Vu Vimbrel", "2", "Torvane Audio", "Peak & RMS Signal Analyzer");
    return s_info;
}

const ICurveInfoList& CVUMeterModule::GetCurveDescriptions()
{
    static const ICurveInfoList& s_peak = CPeakMeterModule::GetCurveDescriptions();
    static const ICurveInfoList& s_rms = CRMSMeterModule::GetCurveDescriptions();
    // The order matches the joined views: two peak curves, then two RMS curves.
    static const CCurveInfo s_curves[4] = {
        CCurveInfo(*s_peak.GetAt(0)),
        CCurveInfo(*s_peak.GetAt(1)),
        CCurveInfo(*s_rms.GetAt(0)),
        CCurveInfo(*s_rms.GetAt(1)),
    };
    static const CCurveInfoPtrList s_list(4, s_curves);
    return s_list;
}

void CVUMeterModule::Initialize(double sampleRate, const IConstValueArray* setupValues,
                                bool applyInputDefaults)
{
    // The meters' own setup lists are not this module's (empty) one.
    const IConstValueArray* own =
        setupValues != nullptr && setupValues->GetCount() > 0 ? setupValues : nullptr;
    // A rate that is NaN, infinite, zero or negative is kept here as 0; the meters get the rate as
    // it was passed.
    m_sampleRate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
    m_peak.Initialize(sampleRate, own, applyInputDefaults);
    m_rms.Initialize(sampleRate, own, applyInputDefaults);
    ResetSilenceCounter();
}

void CVUMeterModule::SetParameters(const IConstValueArray& values)
{
    const int32_t count = values.GetCount();
    const int32_t split = CPeakMeterModule::InputCount;
    // The last argument is an inclusive index. With 13 values the slices are 0..7 and 8..12; with
    // 5 they are 0..4 and 8..4, a range with no index in it.
    m_peak.SetParameters(CValueVectorSlice(&values, 0, (count < split ? count : split) - 1));
    m_rms.SetParameters(CValueVectorSlice(&values, split, count - 1));
}

void CVUMeterModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources)
{
    if (sources != nullptr && sources->GetCount() > 0 && sources->GetAt(0) != nullptr)
    {
        // Only the first source vector is used, and it is applied before either meter runs. The
        // meters then get no sources, so the values hold for the whole block instead of ramping.
        SetParameters(*sources->GetAt(0));
    }
    m_peak.Process(inputs, outputs, count, nullptr);
    m_rms.Process(inputs, outputs, count, nullptr);
}

void CVUMeterModule::SkipSamples(int32_t count)
{
    m_rms.SkipSamples(count);
    m_peak.SkipSamples(count);
}

int32_t CVUMeterModule::GetTailSize() const
{
    const int32_t peak = m_peak.GetTailSize();
    const int32_t rms = m_rms.GetTailSize();
    // The module has to run until the slower meter has settled, so tails of 1000 and 3000 samples
    // give 3000.
    return peak > rms ? peak : rms;
}

void CVUMeterModule::UpdateOutputs()
{
    m_peak.UpdateOutputs();
    m_rms.UpdateOutputs();
}

void CVUMeterModule::UpdateCurves()
{
    m_peak.UpdateCurves();
    m_rms.UpdateCurves();
}
