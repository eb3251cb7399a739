/*
 * Records a meter's level over time and offers it as two curves: the history itself and the
 * history seen through a transform. UpdateCurves adds the current level at m_sampleCounter and
 * sets the change flags that tell which curves need redrawing. The curve objects hold pointers to
 * members of the same module, so each constructor has to wire them.
 */
#include "products/older/CLevelMeterModule.h"

#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CInputPinInfo.h"
#include "plugin/dsp/CPinsInfo.h"

#include <cmath>

CLevelMeterModule::CLevelMeterModule(int32_t outputCount) : m_outputValues(outputCount)
{
    m_transform.SetMin(kFloordB);
    m_transform.SetMax(kCeilingdB);
    m_transform.SetAmount(1.0f);
    m_history.SetDefaultValue(kFloordB);
    WireCurves();
}

CLevelMeterModule::CLevelMeterModule(const CLevelMeterModule& other)
    : CDSPModule(other), m_outputValues(other.m_outputValues), m_sampleCounter(other.m_sampleCounter),
      m_parametersChanged(other.m_parametersChanged), m_changeFlags(other.m_changeFlags),
      m_history(other.m_history), m_transform(other.m_transform)
{
    // The combined curve and the function list are not copied. Wiring them here makes them point
    // to this object's history and transform, not to those of other.
    WireCurves();
}

void CLevelMeterModule::WireCurves()
{
    m_transformed.SetAt(0, &m_history);
    m_transformed.SetAt(1, &m_transform);
    m_curveFunctions.SetAt(0, &m_history);
    m_curveFunctions.SetAt(1, &m_transformed);
}

void CLevelMeterModule::Initialize(double sampleRate, const IConstValueArray* setupValues,
                                   bool applyInputDefaults)
{
    // NaN, infinite, zero and negative rates are all passed on as 0.
    const bool usable = std::isfinite(sampleRate) && sampleRate > 0.0;
    CDSPModule::Initialize(usable ? sampleRate : 0.0, setupValues, applyInputDefaults);
}

const IPinsInfo& CLevelMeterModule::GetPins() const
{
    static const CInputPinInfo s_input("In", 1);
    static const IInputPinInfo* const s_inputs[1] = {&s_input};
    static const CPinsInfo s_pins(1, 0, s_inputs, nullptr);
    return s_pins;
}

// Needs m_sampleRate to be set already. The length comes last because SetLength may notify
// listeners, who then find the new default and rate in place.
void CLevelMeterModule::SetUpHistory(int64_t lengthSamples)
{
    m_history.SetDefaultValue(kFloordB);
    m_history.SetPointsPerSecond(m_sampleRate);
    m_history.SetLength(lengthSamples);
}

void CLevelMeterModule::SetTransform(bool reverse, float amount, float offset)
{
    m_transform.SetReverse(reverse);
    m_transform.SetAmount(amount);
    m_transform.SetOffset(offset);
    // Nothing is flagged yet; the next UpdateCurves call reports the change.
    m_parametersChanged = true;
}

void CLevelMeterModule::UpdateCurves()
{
    // A new point changes both curves, since the second is computed from the first. If the counter
    // has not advanced, no point is added, and a changed transform flags curve 1 alone.
    if (m_history.AddPoint(m_sampleCounter, GetLevel()))
    {
        m_changeFlags.GetFlag(0).Set();
        m_changeFlags.GetFlag(1).Set();
    }
    else if (m_parametersChanged)
    {
        m_changeFlags.GetFlag(1).Set();
    }
    m_parametersChanged = false;
}

float CLevelMeterModule::InputValue(const IConstValueArray& values, int32_t index) const
{
    const IParamInfo* info = m_inputParameters.GetAt(index);
    const float value = index < values.GetCount() ? values.GetValue(index) : info->GetDefault();
    // NaN must be caught before the clamp: its comparisons are all false, so it would pass
    // through. For a range of 0 to 100, 120 becomes 100, and a value missing from a short vector
    // becomes the default.
    if (std::isnan(value))
    {
        return info->GetDefault();
    }
    return value < info->GetMin() ? info->GetMin() : (value > info->GetMax() ? info->GetMax() : value);
}

const IConstValueArray* CLevelMeterModule::FirstSource(const IValueVectorList* sources)
{
    if (sources == nullptr || sources->GetCount() == 0)
    {
        return nullptr;
    }
    return sources->GetAt(0);
}

bool CLevelMeterModule::CopyHistory(IParamFunction& target, const IParamFunction& source)
{
    auto* history = dynamic_cast<CLevelHistory*>(&target);
    const auto* sourceHistory = dynamic_cast<const CLevelHistory*>(&source);
    // Both sides must be level histories; otherwise the target is left unchanged.
    if (history == nullptr || sourceHistory == nullptr)
    {
        return false;
    }
    history->CopyValues(*sourceHistory);
    return true;
}
