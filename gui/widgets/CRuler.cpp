/*
 * Connects a value scale, the drawable that labels it and a window handler into one widget.
 */
#include "gui/widgets/CRuler.h"

CRuler::CRuler(IParamInfo* info)
    : CDrawableWidget(false), m_scale(info), m_drawable(m_scale), m_windowHandler(GetWindowHandler(), this)
{
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, nullptr, nullptr);
    SetOffscreenBuffer(1);
    SetFocusOnClick(false);
}

CRuler::~CRuler()
{
    DetachParts();
}
