/*
 * Wires a grid drawable to both scales of the widget's own curve binding and repaints the widget
 * whenever that binding reports a changed mapping.
 */
#include "gui/widgets/CCurveGrid.h"

#include "core/INotifier.h"

CCurveGrid::CCurveGrid()
    : CDrawableWidget(false), m_drawable(m_binding.GetXScale(), m_binding.GetYScale()),
      m_windowHandler(GetWindowHandler(), this)
{
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, nullptr, nullptr);
    SetOffscreenBuffer(2);
    SetMouseSensitive(false);
    SetFocusOnClick(false);
    m_binding.GetMappingChangeNotifier()->AddListener(&m_onMappingChange);
}

CCurveGrid::~CCurveGrid()
{
    m_binding.GetMappingChangeNotifier()->RemoveListener(&m_onMappingChange);
    // Called here while the members are still whole; the base destructor calls it again after they
    // are gone and then finds nothing left to detach.
    DetachParts();
}

float CCurveGrid::GetXExtraPixels()
{
    // A zoom of 1 gives 0; a zoom of 2.5 on a width of 200 gives 300.
    return (m_binding.GetXScale().GetZoom() - 1.0f) * static_cast<float>(m_drawable.GetSize().width);
}

float CCurveGrid::GetYExtraPixels()
{
    return (m_binding.GetYScale().GetZoom() - 1.0f) * static_cast<float>(m_drawable.GetSize().height);
}

void CCurveGrid::SetHitTest(ECurveHitTest rule)
{
    const bool band = rule == ECurveHitTest::CurveBand;
    m_drawable.SetCurveBand(band ? &m_binding : nullptr);
    SetMouseSensitive(band);
}

void CCurveGrid::SetGraduations(ECurveGraduations rule)
{
    m_drawable.SetGraduations(rule);
}
