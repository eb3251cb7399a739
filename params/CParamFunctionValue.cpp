/*
 * Turns a parameter's value into a position on the inherited scale and stores it. Value changes,
 * scale changes and Redraw lead to Recompute, which announces the position only if it differs,
 * while the begin and end of an edit are re-sent from this object's own notifiers.
 */
#include "params/CParamFunctionValue.h"

#include "core/INotifier.h"
#include "params/INonModifiableParam.h"

#include <cmath>

CParamFunctionValue::CParamFunctionValue(INonModifiableParam* parameter)
    : CValueScale(parameter != nullptr ? parameter->GetInfo() : nullptr)
{
    GetScaleChangeNotifier()->AddListener(&m_scaleCallback);
    SetParameter(parameter);
}

CParamFunctionValue::~CParamFunctionValue()
{
    Detach();
    GetScaleChangeNotifier()->RemoveListener(&m_scaleCallback);
}

// m_parameter keeps its old value here, so the caller must overwrite it or be finishing, as the
// destructor is.
void CParamFunctionValue::Detach()
{
    if (m_parameter == nullptr)
    {
        return;
    }
    static_cast<IObservable*>(m_parameter)->GetChangeNotifier()->RemoveListener(&m_valueCallback);
    m_parameter->GetBeginChangeNotifier()->RemoveListener(&m_beginCallback);
    m_parameter->GetEndChangeNotifier()->RemoveListener(&m_endCallback);
}

void CParamFunctionValue::SetParameter(INonModifiableParam* parameter)
{
    Detach();
    m_parameter = parameter;
    if (m_parameter != nullptr)
    {
        static_cast<IObservable*>(m_parameter)->GetChangeNotifier()->AddListener(&m_valueCallback);
        m_parameter->GetBeginChangeNotifier()->AddListener(&m_beginCallback);
        m_parameter->GetEndChangeNotifier()->AddListener(&m_endCallback);
    }
    // The scale's update notifies its change listeners, which recompute.
    SetSource(m_parameter != nullptr ? m_parameter->GetInfo() : nullptr);
    // Covers the case where the scale sends no update; if it did, this call finds an unchanged
    // position and stays silent.
    Recompute();
}

bool CParamFunctionValue::IsChanging() const
{
    return m_parameter != nullptr && m_parameter->IsChanging();
}

void CParamFunctionValue::Recompute()
{
    if (m_parameter == nullptr)
    {
        return;
    }
    const float position = PositionFromValue(m_parameter->GetValue(), true);
    // NaN never compares equal, so a NaN position is stored and announced each time.
    if (position == m_position && !std::isnan(position))
    {
        return;
    }
    m_position = position;
    m_positionListeners.Trigger();
}
