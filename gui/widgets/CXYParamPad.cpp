/*
 * Turns pointer moves inside the client area into two control positions; moves outside are
 * dropped, not clamped.
 */
#include "gui/widgets/CXYParamPad.h"

CXYParamPad::CXYParamPad(IParam* x, IParam* y)
    : CDrawableWidget(true), m_x(x), m_y(y), m_mouseHandler(GetMouseHandler(), *this)
{
    SetDrawable(&m_drawable);
    SetHandlers(nullptr, &m_mouseHandler, nullptr);
    SetOffscreenBuffer(1);
}

CXYParamPad::~CXYParamPad()
{
    // Runs while the drawable and mouse handler members still exist.
    DetachParts();
}

void CXYParamPad::CPadMouseHandler::OnMouseMove(CGUIPositionEvent& event)
{
    const SGUISize size = m_pad.GetClientSize();
    const SGUIPoint point = event.GetPosition();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
    {
        return;
    }
    if (size.width > 1)
    {
        // At width 101, column 100 gives 100 / 100 = 1; width 1 would divide by zero.
        m_pad.m_x.SetPosition(static_cast<float>(point.x) / static_cast<float>(size.width - 1));
    }
    if (size.height > 1)
    {
        m_pad.m_y.SetPosition(static_cast<float>(size.height - point.y - 1) /
                              static_cast<float>(size.height - 1));
    }
}
