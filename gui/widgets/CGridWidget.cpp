/*
 * Joins two value scales to one grid drawable and works out how far zoom stretches each axis
 * beyond the widget.
 */
#include "gui/widgets/CGridWidget.h"

CGridWidget::CGridWidget(IParamInfo* xInfo, IParamInfo* yInfo)
    : CDrawableWidget(false), m_xScale(xInfo), m_yScale(yInfo), m_drawable(m_xScale, m_yScale),
      m_windowHandler(GetWindowHandler(), this)
{
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, nullptr, nullptr);
    SetOffscreenBuffer(2);
    SetFocusOnClick(false);
}

CGridWidget::~CGridWidget()
{
    DetachParts();
}

float CGridWidget::GetXExtraPixels() const
{
    // Zoom 1 gives 0; zoom 1.5 at a width of 200 gives 0.5 × 200 = 100.
    return (m_xScale.GetZoom() - 1.0f) * static_cast<float>(m_drawable.GetSize().width);
}

float CGridWidget::GetYExtraPixels() const
{
    return (m_yScale.GetZoom() - 1.0f) * static_cast<float>(m_drawable.GetSize().height);
}
