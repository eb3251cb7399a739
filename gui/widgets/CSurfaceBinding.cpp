/*
 * Ties one surface to three value scales and turns their separate notifications into the few a
 * plot listens to. The scales are followed for the binding's whole life, while the surface
 * listeners move with SetSurface, which also points the scales at the new axes. GetZPosition runs
 * the whole path: positions to axis values, values through the surface's function, and the result
 * back to a position on the z scale.
 */
#include "gui/widgets/CSurfaceBinding.h"

#include "params/I2ParamsFunction.h"
#include "params/INonModifiableSurface.h"
#include "params/ISurfaceInfo.h"

CSurfaceBinding::CSurfaceBinding()
{
    // Needed once only: SetSurface changes the source of these scales, not the scales themselves.
    for (IValueScale* scale : {static_cast<IValueScale*>(&m_xScale), static_cast<IValueScale*>(&m_yScale),
                               static_cast<IValueScale*>(&m_zScale)})
    {
        scale->GetChangeNotifier()->AddListener(&m_onMapping);
        scale->GetZoomChangeNotifier()->AddListener(&m_onZoom);
    }
}

CSurfaceBinding::~CSurfaceBinding()
{
    Leave();
    for (IValueScale* scale : {static_cast<IValueScale*>(&m_xScale), static_cast<IValueScale*>(&m_yScale),
                               static_cast<IValueScale*>(&m_zScale)})
    {
        scale->GetZoomChangeNotifier()->RemoveListener(&m_onZoom);
        scale->GetChangeNotifier()->RemoveListener(&m_onMapping);
    }
}

// Leaves m_surface as it was, so the caller must replace it or be ending the binding.
void CSurfaceBinding::Leave()
{
    if (m_surface == nullptr)
    {
        return;
    }
    m_surface->GetChangeNotifier()->RemoveListener(&m_onValue);
    m_surface->GetBeginChangeNotifier()->RemoveListener(&m_onBegin);
    m_surface->GetEndChangeNotifier()->RemoveListener(&m_onEnd);
}

void CSurfaceBinding::SetSurface(INonModifiableSurface* surface)
{
    // Must come before the assignment, because Leave unregisters from whatever m_surface still
    // points at.
    Leave();
    m_surface = surface;
    ISurfaceInfo* info = nullptr;
    if (m_surface != nullptr)
    {
        m_surface->GetChangeNotifier()->AddListener(&m_onValue);
        m_surface->GetBeginChangeNotifier()->AddListener(&m_onBegin);
        m_surface->GetEndChangeNotifier()->AddListener(&m_onEnd);
        info = m_surface->GetInfo();
    }
    // Without a surface or without its info, the scales get a null source and keep nothing of the
    // previous axes.
    m_xScale.SetSource(info != nullptr ? info->GetXInfo() : nullptr);
    m_yScale.SetSource(info != nullptr ? info->GetYInfo() : nullptr);
    m_zScale.SetSource(info != nullptr ? info->GetZInfo() : nullptr);
}

float CSurfaceBinding::GetZPosition(float x, float y, bool clamp)
{
    const I2ParamsFunction* function = m_surface != nullptr ? m_surface->GetValue() : nullptr;
    if (function == nullptr)
    {
        return 0.0f;
    }
    return m_zScale.PositionFromValue(
        function->GetValue(m_xScale.ValueFromPosition(x), m_yScale.ValueFromPosition(y)), clamp);
}

void CSurfaceBinding::ResetPositionsCounts()
{
    m_xScale.ResetPositionsCount();
    m_yScale.ResetPositionsCount();
    m_zScale.ResetPositionsCount();
}

bool CSurfaceBinding::IsChanging() const
{
    return m_surface != nullptr && m_surface->IsChanging();
}

void CSurfaceBinding::OnMappingChange()
{
    // Mapping listeners run first, so what they derive from the scales is up to date when the
    // general change is announced.
    m_mappingChanged.Trigger();
    m_changed.Trigger();
}
