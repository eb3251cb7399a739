/*
 * Ties three parameter controls to a thumb drawable, a drag handler and a key handler. A change of
 * x, y, focus or pointer-over triggers a redraw. A press sets x and y straight from the pointer
 * before the base drag starts, and a resize passes the new size to both handlers as their ranges.
 */
#include "gui/widgets/CXYZImageParamJoystick.h"

#include "core/INotifier.h"

CXYZImageParamJoystick::CXYZImageParamJoystick(IParam* x, IParam* y, IParam* z)
    : CDrawableWidget(true), m_x(x), m_y(y), m_z(z), m_thumb(*this, m_x, m_y),
      m_dragControl(GetMouseHandler(), *this), m_keyControl(GetKeyboardHandler(), this, &m_x, &m_y, &m_z),
      m_windowHandler(GetWindowHandler(), *this)
{
    // Only x and y are listened to, as the thumb is built on those two and z does not move it.
    static_cast<IParamFunctionValue&>(m_x).GetChangeNotifier()->AddListener(&m_xCallback);
    static_cast<IParamFunctionValue&>(m_y).GetChangeNotifier()->AddListener(&m_yCallback);
    // The thumb image follows the focus and the pointer.
    GetFocusNotifier()->AddListener(&m_focusCallback);
    GetMouseOverNotifier()->AddListener(&m_mouseOverCallback);
    SetDrawable(&m_thumb);
    SetHandlers(&m_windowHandler, &m_dragControl, &m_keyControl);
    SetOffscreenBuffer(1);
    SetAutoFocus(true);
    m_thumb.GetImages().SetCount(4);
}

CXYZImageParamJoystick::~CXYZImageParamJoystick()
{
    // Detaching and unsubscribing happen here, while the handlers and callbacks, which are
    // members, still exist.
    DetachParts();
    GetMouseOverNotifier()->RemoveListener(&m_mouseOverCallback);
    GetFocusNotifier()->RemoveListener(&m_focusCallback);
    static_cast<IParamFunctionValue&>(m_y).GetChangeNotifier()->RemoveListener(&m_yCallback);
    static_cast<IParamFunctionValue&>(m_x).GetChangeNotifier()->RemoveListener(&m_xCallback);
}

int32_t CXYZImageParamJoystick::GetFrame() const
{
    // Asking the window for the focus and the pointer changes nothing.
    CXYZImageParamJoystick& window = const_cast<CXYZImageParamJoystick&>(*this);
    // Tested first, so a disabled joystick gives 0 even if it has the focus.
    if (!IsEnabled())
    {
        return 0;
    }
    if (window.HasFocus())
    {
        return 3;
    }
    return window.IsMouseOver() ? 2 : 1;
}

void CXYZImageParamJoystick::CJoystickDragControl::OnLeftButtonDown(CGUIMouseButtonEvent& event)
{
    X().BeginChange();
    Y().BeginChange();
    const SGUISize size = Window()->GetClientSize();
    const SGUIPoint point = event.GetPosition();
    if (size.width > 0)
    {
        // A press at 50 in a width of 200 sets 0.25.
        X().SetPosition(static_cast<float>(point.x) / static_cast<float>(size.width));
    }
    if (size.height > 0)
    {
        Y().SetPosition(1.0f - static_cast<float>(point.y) / static_cast<float>(size.height));
    }
    // Called last because the base takes the current positions as the drag's start; earlier, the
    // first move would undo the jump.
    CXYZDragControl::OnLeftButtonDown(event);
}

void CXYZImageParamJoystick::CJoystickWindowHandler::OnSize(CGUISizeEvent& event)
{
    CWidgetWindowHandler::OnSize(event);
    const SGUISize size = event.GetSize();
    const float width = static_cast<float>(size.width);
    const float height = static_cast<float>(size.height);
    m_joystick.m_dragControl.SetXRange(width);
    m_joystick.m_dragControl.SetYRange(height);
    m_joystick.m_keyControl.SetXRange(width);
    m_joystick.m_keyControl.SetYRange(height);
}
