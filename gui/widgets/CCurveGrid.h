#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CCurveBinding.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CGridDrawable.h"
#include "gui/widgets/CWidgetWindowHandler.h"

/**
 * A grid in a curve's coordinates: the lines of the grid widget over the
 * scales of a curve binding of its own, so that it follows the axes of the
 * curve it is bound to. It paints through a 32-bit offscreen section over
 * what lies below it and lets the mouse through. The curve is not owned.
 * GUI thread only.
 */
class CCurveGrid : public CDrawableWidget
{
public:
    CCurveGrid();
    ~CCurveGrid() override;

    void SetCurve(INonModifiableCurve* curve) { m_binding.SetCurve(curve); }
    CCurveBinding& GetBinding() { return m_binding; }
    /**
     * Where the widget takes the mouse: nowhere as at first (the mouse goes through), or in the band
     * around its curve (ECurveHitTest::CurveBand), where it holds the mouse back from what lies below.
     */
    void SetHitTest(ECurveHitTest rule);
    /** When an axis draws at all, and what counts the positions of a continuous one. */
    void SetGraduations(ECurveGraduations rule);
    /** Pens and subdivisions. */
    CGridDrawable& GetGridDrawable() { return m_drawable; }

    /** The pixels by which the zoomed x axis exceeds the widget: (x zoom − 1) × width. */
    float GetXExtraPixels();
    /** The same for the y axis: (y zoom − 1) × height. */
    float GetYExtraPixels();
    /** Notified, among other changes, whenever the extra pixels change (zoom or size). */
    INotifier& GetExtraPixelsNotifier() { return m_drawable.GetRedrawNotifier(); }

private:
    void OnMappingChange() { CGUIWindow::Redraw(); }

    CCurveBinding m_binding;
    CGridDrawable m_drawable;
    CWidgetWindowHandler m_windowHandler;
    TMemberCallback<CCurveGrid> m_onMappingChange{this, &CCurveGrid::OnMappingChange};
};
