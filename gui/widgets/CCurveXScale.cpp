/*
 * Connects a horizontal ruler to the x scale of the widget's own binding, with a repaint on a
 * mapping change.
 */
#include "gui/widgets/CCurveXScale.h"

#include "core/INotifier.h"

// The binding is declared before the drawable, so its scale exists when the ruler takes it.
// GetWindowHandler still gives the window's default here, as SetHandlers has not run yet.
CCurveXScale::CCurveXScale()
    : CDrawableWidget(false), m_drawable(m_binding.GetXScale()), m_windowHandler(GetWindowHandler(), this)
{
    m_drawable.SetOrientation(CRulerDrawable::Horizontal);
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, nullptr, nullptr);
    SetOffscreenBuffer(1);
    SetMouseSensitive(false);
    SetFocusOnClick(false);
    m_binding.GetMappingChangeNotifier()->AddListener(&m_onMappingChange);
}

CCurveXScale::~CCurveXScale()
{
    m_binding.GetMappingChangeNotifier()->RemoveListener(&m_onMappingChange);
    DetachParts();
}

void CCurveXScale::SetHitTest(ECurveHitTest rule)
{
    const bool band = rule == ECurveHitTest::CurveBand;
    m_drawable.SetCurveBand(band ? &m_binding : nullptr);
    SetMouseSensitive(band);
}

void CCurveXScale::SetGraduations(ECurveGraduations rule)
{
    m_drawable.SetGraduations(rule);
}
