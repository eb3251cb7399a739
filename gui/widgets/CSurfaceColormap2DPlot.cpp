/*
 * Joins a surface binding to a colour map drawable in a widget that takes no mouse input or click
 * focus. Changes of the binding repaint the window, and the extra pixel getters turn the scales'
 * zoom into the hidden length.
 */
#include "gui/widgets/CSurfaceColormap2DPlot.h"

#include "core/INotifier.h"

CSurfaceColormap2DPlot::CSurfaceColormap2DPlot()
    : CDrawableWidget(false), m_drawable(m_binding), m_windowHandler(GetWindowHandler(), this)
{
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, nullptr, nullptr);
    SetMouseSensitive(false);
    SetFocusOnClick(false);
    m_binding.GetChangeNotifier()->AddListener(&m_onBindingChange);
}

CSurfaceColormap2DPlot::~CSurfaceColormap2DPlot()
{
    m_binding.GetChangeNotifier()->RemoveListener(&m_onBindingChange);
    DetachParts();
}

float CSurfaceColormap2DPlot::GetXExtraPixels()
{
    // Zoom 1.5 on a width of 200 gives 100 pixels; zoom 1 gives 0.
    return (m_binding.GetXScale().GetZoom() - 1.0f) * static_cast<float>(m_drawable.GetSize().width);
}

float CSurfaceColormap2DPlot::GetYExtraPixels()
{
    return (m_binding.GetYScale().GetZoom() - 1.0f) * static_cast<float>(m_drawable.GetSize().height);
}
