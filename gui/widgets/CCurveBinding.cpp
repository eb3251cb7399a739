/*
 * Ties a curve to an x and a y scale and merges their notifications into its own. SetCurve moves
 * the listeners from the old curve to the new one and points both scales at the new curve's
 * descriptions. The scales' listeners stay in place from constructor to destructor, whichever
 * curve is bound.
 */
#include "gui/widgets/CCurveBinding.h"

#include "params/ICurveInfo.h"
#include "params/INonModifiableCurve.h"
#include "params/IParamFunction.h"

CCurveBinding::CCurveBinding()
{
    for (IValueScale* scale : {static_cast<IValueScale*>(&m_xScale), static_cast<IValueScale*>(&m_yScale)})
    {
        scale->GetChangeNotifier()->AddListener(&m_onMapping);
        scale->GetZoomChangeNotifier()->AddListener(&m_onZoom);
    }
}

CCurveBinding::~CCurveBinding()
{
    Leave();
    for (IValueScale* scale : {static_cast<IValueScale*>(&m_xScale), static_cast<IValueScale*>(&m_yScale)})
    {
        scale->GetZoomChangeNotifier()->RemoveListener(&m_onZoom);
        scale->GetChangeNotifier()->RemoveListener(&m_onMapping);
    }
}

// Does not clear m_curve, so the caller must replace it or be the destructor; otherwise a second
// call would remove the same listeners again.
void CCurveBinding::Leave()
{
    if (m_curve == nullptr)
    {
        return;
    }
    m_curve->GetChangeNotifier()->RemoveListener(&m_onValue);
    m_curve->GetBeginChangeNotifier()->RemoveListener(&m_onBegin);
    m_curve->GetEndChangeNotifier()->RemoveListener(&m_onEnd);
}

void CCurveBinding::SetCurve(INonModifiableCurve* curve)
{
    Leave();
    m_curve = curve;
    ICurveInfo* info = nullptr;
    if (m_curve != nullptr)
    {
        m_curve->GetChangeNotifier()->AddListener(&m_onValue);
        m_curve->GetBeginChangeNotifier()->AddListener(&m_onBegin);
        m_curve->GetEndChangeNotifier()->AddListener(&m_onEnd);
        info = m_curve->GetInfo();
    }
    // m_curve is already the new one here, so a listener called by a scale's change reads the new
    // curve.
    m_xScale.SetSource(info != nullptr ? info->GetXInfo() : nullptr);
    m_yScale.SetSource(info != nullptr ? info->GetYInfo() : nullptr);
}

void CCurveBinding::SetVertical(bool vertical)
{
    if (vertical != m_vertical)
    {
        m_vertical = vertical;
        OnMappingChange();
    }
}

float CCurveBinding::GetYPosition(float x, bool clamp)
{
    const IParamFunction* function = m_curve != nullptr ? m_curve->GetValue() : nullptr;
    if (function == nullptr)
    {
        return 0.0f;
    }
    // The x position becomes a value on the x scale, the function maps that to a y value, and the
    // y scale turns it back into a position.
    return m_yScale.PositionFromValue(function->GetValue(m_xScale.ValueFromPosition(x)), clamp);
}

void CCurveBinding::ResetPositionsCounts()
{
    m_xScale.ResetPositionsCount();
    m_yScale.ResetPositionsCount();
}

bool CCurveBinding::IsChanging() const
{
    return m_curve != nullptr && m_curve->IsChanging();
}

void CCurveBinding::OnMappingChange()
{
    m_mappingChanged.Trigger();
    m_changed.Trigger();
}
