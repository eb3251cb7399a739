/*
 * Joins a scale, the gradient drawn from it and a window handler into one widget, and calls
 * DetachParts while these members still exist.
 */
#include "gui/widgets/CColorScale.h"

CColorScale::CColorScale(IParamInfo* info)
    : CDrawableWidget(false), m_scale(info), m_drawable(m_scale), m_windowHandler(GetWindowHandler(), this)
{
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, nullptr, nullptr);
    SetFocusOnClick(false);
}

CColorScale::~CColorScale()
{
    DetachParts();
}
