/*
 * Joins a curve binding, the drawable that paints from it and a window handler into one widget
 * that redraws whenever the binding reports a change.
 */
#include "gui/widgets/CCurveGraph.h"

#include "core/INotifier.h"

CCurveGraph::CCurveGraph()
    : CDrawableWidget(false), m_drawable(m_binding), m_windowHandler(GetWindowHandler(), this)
{
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, nullptr, nullptr);
    SetOffscreenBuffer(2);
    SetMouseSensitive(false);
    SetFocusOnClick(false);
    m_binding.GetChangeNotifier()->AddListener(&m_onBindingChange);
}

CCurveGraph::~CCurveGraph()
{
    m_binding.GetChangeNotifier()->RemoveListener(&m_onBindingChange);
    DetachParts();
}

float CCurveGraph::GetXExtraPixels()
{
    // At zoom 2.5 and a width of 200 this is 1.5 × 200 = 300 pixels; at zoom 1 it is 0.
    return (m_binding.GetXScale().GetZoom() - 1.0f) * static_cast<float>(m_drawable.GetSize().width);
}

float CCurveGraph::GetYExtraPixels()
{
    return (m_binding.GetYScale().GetZoom() - 1.0f) * static_cast<float>(m_drawable.GetSize().height);
}
