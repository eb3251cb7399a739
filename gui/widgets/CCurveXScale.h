#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CCurveBinding.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CRulerDrawable.h"
#include "gui/widgets/CWidgetWindowHandler.h"

/**
 * The ruler of a curve's x axis: labels along its width, over the x axis scale of a
 * curve binding of its own. It paints through an offscreen bitmap over what
 * lies below it and lets the mouse through. The curve is not owned. GUI
 * thread only.
 */
class CCurveXScale : public CDrawableWidget
{
public:
    CCurveXScale();
    ~CCurveXScale() override;

    void SetCurve(INonModifiableCurve* curve) { m_binding.SetCurve(curve); }
    CCurveBinding& GetBinding() { return m_binding; }
    /**
     * Where the widget takes the mouse: nowhere as at first (the mouse goes through), or in the band
     * around its curve (ECurveHitTest::CurveBand), where it holds the mouse back from what lies below.
     */
    void SetHitTest(ECurveHitTest rule);
    /** When an axis draws at all, and what counts the positions of a continuous one. */
    void SetGraduations(ECurveGraduations rule);
    /** Margin, centring, font and number format of the labels. */
    CRulerDrawable& GetRulerDrawable() { return m_drawable; }
    void SetTextColor(const SRGBColor& colour) { m_drawable.SetTextColor(colour); }

private:
    void OnMappingChange() { CGUIWindow::Redraw(); }

    CCurveBinding m_binding;
    CRulerDrawable m_drawable;
    CWidgetWindowHandler m_windowHandler;
    TMemberCallback<CCurveXScale> m_onMappingChange{this, &CCurveXScale::OnMappingChange};
};
