/*
 * Connects a vertical ruler to the y scale of the widget's own binding; a mapping change repaints
 * the widget.
 */
#include "gui/widgets/CCurveYScale.h"

#include "core/INotifier.h"

CCurveYScale::CCurveYScale()
    : CDrawableWidget(false), m_drawable(m_binding.GetYScale()), m_windowHandler(GetWindowHandler(), this)
{
    m_drawable.SetOrientation(CRulerDrawable::Vertical);
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, nullptr, nullptr);
    SetOffscreenBuffer(1);
    SetMouseSensitive(false);
    SetFocusOnClick(false);
    m_binding.GetMappingChangeNotifier()->AddListener(&m_onMappingChange);
}

CCurveYScale::~CCurveYScale()
{
    m_binding.GetMappingChangeNotifier()->RemoveListener(&m_onMappingChange);
    DetachParts();
}

// Any rule but CurveBand takes both the band and the mouse sensitivity away again, so a later call
// fully replaces an earlier one.
void CCurveYScale::SetHitTest(ECurveHitTest rule)
{
    const bool band = rule == ECurveHitTest::CurveBand;
    m_drawable.SetCurveBand(band ? &m_binding : nullptr);
    SetMouseSensitive(band);
}

void CCurveYScale::SetGraduations(ECurveGraduations rule)
{
    m_drawable.SetGraduations(rule);
}
