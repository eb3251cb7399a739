#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CSurfaceBinding.h"
#include "gui/widgets/CSurfaceColormapDrawable.h"
#include "gui/widgets/CWidgetWindowHandler.h"

/**
 * A surface (a spectrum over time, say) drawn as a colour map through a
 * binding whose scales give the axes and the colour. It repaints when the
 * surface or a scale changes and lets the mouse through. No surface until
 * one is set; the surface is not owned and outlives the widget (or is
 * replaced first). GUI thread only.
 */
class CSurfaceColormap2DPlot : public CDrawableWidget
{
public:
    CSurfaceColormap2DPlot();
    ~CSurfaceColormap2DPlot() override;

    void SetSurface(INonModifiableSurface* surface) { m_binding.SetSurface(surface); }
    /** The surface and its three axes. */
    CSurfaceBinding& GetBinding() { return m_binding; }
    /** Sample rate and anti-alias. */
    CSurfaceColormapDrawable& GetColormapDrawable() { return m_drawable; }

    void SetLowColor(const SRGBColor& colour) { m_drawable.SetLowColor(colour); }
    void SetHighColor(const SRGBColor& colour) { m_drawable.SetHighColor(colour); }

    /** The pixels by which the zoomed x axis exceeds the widget: (x zoom − 1) × width. */
    float GetXExtraPixels();
    /** The same for the y axis: (y zoom − 1) × height. */
    float GetYExtraPixels();
    /** Notified when the extra pixels may have changed (zoom or size). */
    INotifier& GetExtraPixelsNotifier() { return m_drawable.GetExtentNotifier(); }

private:
    void OnBindingChange() { CGUIWindow::Redraw(); }

    CSurfaceBinding m_binding;
    CSurfaceColormapDrawable m_drawable;
    CWidgetWindowHandler m_windowHandler;
    TMemberCallback<CSurfaceColormap2DPlot> m_onBindingChange{this, &CSurfaceColormap2DPlot::OnBindingChange};
};
