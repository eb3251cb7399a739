#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CCurveBinding.h"
#include "gui/widgets/CCurveGraphDrawable.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CWidgetWindowHandler.h"

/**
 * A curve drawn as a line or as bars (a filter's frequency response, a
 * spectrum), through a binding whose scales give the axes. It repaints
 * when the curve or a scale changes, paints through a 32-bit offscreen
 * section over what lies below it, and lets the mouse through. No curve
 * until one is set; the curve is not owned and outlives the widget (or is
 * replaced first). GUI thread only.
 */
class CCurveGraph : public CDrawableWidget
{
public:
    CCurveGraph();
    ~CCurveGraph() override;

    void SetCurve(INonModifiableCurve* curve) { m_binding.SetCurve(curve); }
    /** The curve and its axes. */
    CCurveBinding& GetBinding() { return m_binding; }
    /** Colour, pen and graph style, sample rate. */
    CCurveGraphDrawable& GetGraphDrawable() { return m_drawable; }

    void SetAntiAlias(bool antiAlias) { m_drawable.SetAntiAlias(antiAlias); }
    bool IsAntiAlias() const { return m_drawable.IsAntiAlias(); }

    /** The pixels by which the zoomed x axis exceeds the widget: (x zoom − 1) × width. */
    float GetXExtraPixels();
    /** The same for the y axis: (y zoom − 1) × height. */
    float GetYExtraPixels();
    /** Notified when the extra pixels may have changed (zoom or size). */
    INotifier& GetExtraPixelsNotifier() { return m_drawable.GetExtentNotifier(); }

private:
    void OnBindingChange() { CGUIWindow::Redraw(); }

    CCurveBinding m_binding;
    CCurveGraphDrawable m_drawable;
    CWidgetWindowHandler m_windowHandler;
    TMemberCallback<CCurveGraph> m_onBindingChange{this, &CCurveGraph::OnBindingChange};
};
