/*
 * Turns mouse events into positions on three controls. A left press records the pointer and the
 * positions of x and y; each move recomputes both from that base instead of adding up steps, and
 * the release closes their gestures. The wheel and the double click act on z alone. EndGesture
 * closes whatever a press has left open.
 */
#include "gui/widgets/CXYZDragControl.h"

#include "gui/widgets/CParamControl.h"
#include "gui/window/IGUIWindow.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "platform/WinUser.h"

#include <initializer_list>

namespace
{
/** 1, or 1 / the control's fine ratio in fine mode. */
float FineFactor(const CParamControl& control, bool fine)
{
    // A ratio of 10 gives 0.1 in fine mode; zero or less counts as 1, which also avoids the
    // division.
    const int32_t ratio = control.GetFineRatio();
    return fine && ratio > 0 ? 1.0f / static_cast<float>(ratio) : 1.0f;
}

/** Fine mode on while the pointer's event says Shift is held (MK_SHIFT in `keys`). */
void FollowPointerShift(WPARAM keys, std::initializer_list<CParamControl*> controls)
{
    // Shift is read from the pointer's event: the key's own messages reach only the window with the focus.
    for (CParamControl* control : controls)
    {
        control->SetFineMode((keys & MK_SHIFT) != 0);
    }
}

void SetDefault(CParamControl& control)
{
    IParam* parameter = control.GetParameter();
    if (parameter != nullptr && parameter->GetInfo() != nullptr)
    {
        parameter->SetValue(parameter->GetInfo()->GetDefault());
    }
}
} // namespace

CXYZDragControl::CXYZDragControl(IGUIMouseHandler* previous, IGUIWindow* window, CParamControl* x,
                                 CParamControl* y, CParamControl* z)
    : m_previous(previous), m_window(window), m_x(x), m_y(y), m_z(z)
{
}

CXYZDragControl::~CXYZDragControl() = default;

// Screen coordinates keep the measured travel right even if the window itself moves during a drag.
SGUIPoint CXYZDragControl::ToScreen(const SGUIPoint& client) const
{
    POINT point{client.x, client.y};
    ::ClientToScreen(m_window->GetHandle(), &point);
    return SGUIPoint{point.x, point.y};
}

void CXYZDragControl::OnLeftButtonDown(CGUIMouseButtonEvent& event)
{
    FollowPointerShift(event.GetKeys(), {m_x, m_y});
    m_dragging = true;
    m_startX = m_x->GetPosition();
    m_startY = m_y->GetPosition();
    m_start = ToScreen(event.GetPosition());
    m_last = m_start;
    // Sampled after Shift has been applied, so the first move re-bases only if the mode has
    // changed since the press.
    m_fine = m_x->IsFineMode() || m_y->IsFineMode();
    m_window->SetCapture();
    m_x->BeginChange();
    m_y->BeginChange();
}

void CXYZDragControl::OnMouseMove(CGUIPositionEvent& event)
{
    if (!m_dragging)
    {
        return;
    }
    FollowPointerShift(event.GetMessage().wParam, {m_x, m_y});
    const bool fine = m_x->IsFineMode() || m_y->IsFineMode();
    if (fine != m_fine)
    {
        // Shift pressed or released mid-drag: carry on from here at the new speed, without a jump.
        m_start = m_last;
        // The positions reached so far become the new base, together with m_last. With the old
        // base the whole travel would be rescaled: 20 pixels over a range of 40 is 0.5, and would
        // drop to 0.05 at a fine ratio of 10.
        m_startX = m_x->GetPosition();
        m_startY = m_y->GetPosition();
    }
    const SGUIPoint point = ToScreen(event.GetPosition());
    if (m_xRange != 0.0f)
    {
        m_x->SetPosition(m_startX +
                         static_cast<float>(point.x - m_start.x) / m_xRange * FineFactor(*m_x, fine));
    }
    if (m_yRange != 0.0f)
    {
        // Screen y grows downwards, so the start comes first: 10 pixels up over a range of 40 add
        // 0.25.
        m_y->SetPosition(m_startY +
                         static_cast<float>(m_start.y - point.y) / m_yRange * FineFactor(*m_y, fine));
    }
    m_fine = fine;
    m_last = point;
}

void CXYZDragControl::OnLeftButtonUp(CGUIMouseButtonEvent& event)
{
    FollowPointerShift(event.GetKeys(), {m_x, m_y});
    m_dragging = false;
    m_window->ReleaseCapture();
    m_x->EndChange();
    m_y->EndChange();
}

void CXYZDragControl::OnRightButtonDown(CGUIMouseButtonEvent&)
{
    m_resetting = true;
    for (CParamControl* control : {m_x, m_y, m_z})
    {
        control->BeginChange();
        SetDefault(*control);
    }
}

void CXYZDragControl::OnRightButtonUp(CGUIMouseButtonEvent&)
{
    m_resetting = false;
    m_x->EndChange();
    m_y->EndChange();
    m_z->EndChange();
}

void CXYZDragControl::EndGesture()
{
    if (m_dragging)
    {
        // Cleared before the capture is released, so a nested call would find no drag left to end.
        m_dragging = false;
        m_window->ReleaseCapture();
        m_x->EndChange();
        m_y->EndChange();
    }
    // Tested separately from the drag, because both buttons can be held at once.
    if (m_resetting)
    {
        m_resetting = false;
        m_x->EndChange();
        m_y->EndChange();
        m_z->EndChange();
    }
}

void CXYZDragControl::OnLeftDoubleClick(CGUIMouseButtonEvent& event)
{
    if (m_numericEntry)
    {
        m_valueEditor.Open(*m_z, m_window, ToScreen(event.GetPosition()));
    }
}

void CXYZDragControl::OnMouseWheel(CGUIWheelEvent& event)
{
    FollowPointerShift(event.GetKeys(), {m_z});
    const float notches = static_cast<float>(event.GetDelta());
    const float positions = m_z->GetWindowPositionsCount();
    float step = 0.0f;
    if (positions > 1.0f)
    {
        // A stepped control with 5 positions has 4 gaps, so a delta of 1 moves it by 0.25; the
        // fine ratio is not applied here.
        step = notches / (positions - 1.0f);
    }
    else if (positions <= 0.0f && m_zRange != 0.0f)
    {
        // Without fixed positions, a delta of 1 over a range of 40 moves z by 0.025, scaled down
        // by the ratio in fine mode.
        step = notches / m_zRange * FineFactor(*m_z, m_z->IsFineMode());
    }
    // A single position has nowhere to step to.
    const bool framed = m_wheelGesture == EWheelGesture::Framed;
    if (framed)
    {
        m_z->BeginChange();
    }
    m_z->SetPosition(m_z->GetPosition() + step);
    if (framed)
    {
        m_z->EndChange();
    }
}
