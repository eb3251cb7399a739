/*
 * Turns mouse events over a parameter widget into position changes and edit gestures on its
 * control. A left press records the start position and the pointer's place, each move derives the
 * new position from those two, and the release closes the gesture. The right button opens a
 * gesture of its own and writes the default to the parameter, while the wheel adds a step to the
 * current position. EndGesture closes what a button still holds open.
 */
#include "gui/widgets/CDragControl.h"

#include "gui/widgets/CParamControl.h"
#include "gui/widgets/CWidgetState.h"
#include "gui/window/IGUIWindow.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "platform/WinUser.h"

CDragControl::CDragControl(IGUIMouseHandler* previous, IGUIWindow* window, CParamControl* control,
                           CWidgetState* state)
    : m_previous(previous), m_window(window), m_control(control), m_state(state)
{
}

CDragControl::~CDragControl() = default;

// Screen coordinates keep a drag right when the window itself moves under the pointer: client
// coordinates would count that movement as travel.
SGUIPoint CDragControl::ToScreen(const SGUIPoint& client) const
{
    POINT point{client.x, client.y};
    ::ClientToScreen(m_window->GetHandle(), &point);
    return SGUIPoint{point.x, point.y};
}

float CDragControl::FineScale() const
{
    const int32_t ratio = m_control->GetFineRatio();
    // A fine ratio of 10 gives 0.1; a ratio of 0 or less counts as no fine mode, which also avoids
    // a division by zero.
    return m_control->IsFineMode() && ratio > 0 ? 1.0f / static_cast<float>(ratio) : 1.0f;
}

void CDragControl::UpdateState()
{
    if (m_state != nullptr)
    {
        m_state->Update();
    }
}

void CDragControl::FollowPointerShift(WPARAM keys)
{
    // Shift is read from the pointer's event: the key's own messages reach only the window with the focus,
    // and a host may keep the keyboard to itself.
    m_control->SetFineMode((keys & MK_SHIFT) != 0);
}

void CDragControl::OnLeftButtonDown(CGUIMouseButtonEvent& event)
{
    // Comes first so that m_fineSeen below records the mode of this press; otherwise the first
    // move could re-base without need.
    FollowPointerShift(event.GetKeys());
    m_dragging = true;
    m_startPosition = m_control->GetPosition();
    m_origin = ToScreen(event.GetPosition());
    m_last = m_origin;
    m_fineSeen = m_control->IsFineMode();
    m_window->SetCapture();
    m_control->BeginChange();
    UpdateState();
}

void CDragControl::OnMouseMove(CGUIPositionEvent& event)
{
    if (!m_dragging)
    {
        return;
    }
    FollowPointerShift(event.GetMessage().wParam);
    const bool fine = m_control->IsFineMode();
    if (fine != m_fineSeen)
    {
        // Shift pressed or released mid-drag: carry on from here at the new speed, without a jump.
        m_origin = m_last;
        m_startPosition = m_control->GetPosition();
    }
    const float scale = FineScale();
    const SGUIPoint point = ToScreen(event.GetPosition());
    if (m_pixelRange != 0.0f)
    {
        // Screen y grows downwards, hence the swapped difference. With a range of 40, 10 pixels up
        // add 0.25 to the start position, or 0.025 at a fine ratio of 10. Counting from the
        // origin, not from the last point, keeps rounding from adding up.
        const float travel = m_horizontal ? static_cast<float>(point.x - m_origin.x) * scale
                                          : static_cast<float>(m_origin.y - point.y) * scale;
        m_control->SetPosition(m_startPosition + travel / m_pixelRange);
    }
    m_fineSeen = fine;
    m_last = point;
}

void CDragControl::OnLeftButtonUp(CGUIMouseButtonEvent& event)
{
    FollowPointerShift(event.GetKeys());
    m_dragging = false;
    m_window->ReleaseCapture();
    m_control->EndChange();
    UpdateState();
}

void CDragControl::OnLeftDoubleClick(CGUIMouseButtonEvent& event)
{
    m_valueEditor.Open(*m_control, m_window, ToScreen(event.GetPosition()));
}

void CDragControl::OnRightButtonDown(CGUIMouseButtonEvent&)
{
    m_resetting = true;
    m_control->BeginChange();
    IParam* parameter = m_control->GetParameter();
    if (parameter != nullptr && parameter->GetInfo() != nullptr)
    {
        parameter->SetValue(parameter->GetInfo()->GetDefault());
    }
    UpdateState();
}

void CDragControl::OnRightButtonUp(CGUIMouseButtonEvent&)
{
    m_resetting = false;
    m_control->EndChange();
    UpdateState();
}

void CDragControl::EndGesture()
{
    if (m_dragging)
    {
        // Cleared first, so that a second call, even one made while the capture is released, does
        // not end the change twice.
        m_dragging = false;
        m_window->ReleaseCapture();
        m_control->EndChange();
    }
    if (m_resetting)
    {
        m_resetting = false;
        m_control->EndChange();
    }
}

void CDragControl::OnMouseEnter(CGUIPositionEvent&)
{
    UpdateState();
}

void CDragControl::OnMouseLeave(CGUIEvent&)
{
    UpdateState();
}

void CDragControl::OnMouseWheel(CGUIWheelEvent& event)
{
    FollowPointerShift(event.GetKeys());
    const float notches = static_cast<float>(event.GetDelta());
    const float windowPositions = m_control->GetWindowPositionsCount();
    float step = 0.0f;
    if (windowPositions > 1.0f)
    {
        // 11 positions lie 0.1 apart, so one notch moves by 0.1; fine mode is left out, as a
        // fraction would land between positions.
        step = notches / (windowPositions - 1.0f);
    }
    else if (windowPositions <= 0.0f && m_pixelRange != 0.0f)
    {
        // A notch counts as one pixel of drag: 1 / 40 = 0.025 of the range.
        step = notches / m_pixelRange * FineScale();
    }
    // A single position (a window count of 1) has nowhere to step to.
    const bool framed = m_wheelGesture == EWheelGesture::Framed;
    if (framed)
    {
        m_control->BeginChange();
    }
    m_control->SetPosition(m_control->GetPosition() + step);
    if (framed)
    {
        m_control->EndChange();
    }
}
