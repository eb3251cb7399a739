// CGUIMessageWindow's message dispatch: one handler per message (or pair of
// messages that differ only in which button or direction), looked up in one
// table. A message without a handler goes to the window's previous procedure.

#include "gui/window/CGUIMessageWindow.h"

#include "gui/window/GUIWindowHelpers.h"

#include <utility>

// Walks the table in order and runs the first row whose message matches, so a second row for the
// same message would never be reached. Handlers return nothing: they leave their answer in
// record.result, or let DefaultProcessing run.
void CGUIMessageWindow::Dispatch(CGUIMessage& record)
{
    using Handler = void (CGUIMessageWindow::*)(CGUIMessage&);
    // The handlers are not virtual. A derived class changes a reaction through GetWindowHandler,
    // GetMouseHandler, GetKeyboardHandler or GetBackgroundDrawable, or by overriding OnMessage.
    static constexpr std::pair<UINT, Handler> kHandlers[] = {
        {WM_CREATE, &CGUIMessageWindow::OnCreateMessage},
        {WM_DESTROY, &CGUIMessageWindow::OnDestroyMessage},
        {WM_MOVE, &CGUIMessageWindow::OnMoveOrSize},
        {WM_SIZE, &CGUIMessageWindow::OnMoveOrSize},
        {WM_SETFOCUS, &CGUIMessageWindow::OnFocusMessage},
        {WM_KILLFOCUS, &CGUIMessageWindow::OnFocusMessage},
        {WM_ENABLE, &CGUIMessageWindow::OnEnableMessage},
        {WM_PAINT, &CGUIMessageWindow::Paint},
        {WM_ERASEBKGND, &CGUIMessageWindow::OnEraseBackgroundMessage},
        {WM_SETCURSOR, &CGUIMessageWindow::OnSetCursorMessage},
        {WM_NOTIFY, &CGUIMessageWindow::OnNotifyMessage},
        {WM_COMMAND, &CGUIMessageWindow::OnCommandMessage},
        {WM_TIMER, &CGUIMessageWindow::OnTimerMessage},
        {WM_NCDESTROY, &CGUIMessageWindow::OnNcDestroyMessage},
        {WM_NCHITTEST, &CGUIMessageWindow::OnHitTestMessage},
        {WM_GETDLGCODE, &CGUIMessageWindow::OnGetDialogCodeMessage},
        {WM_KEYDOWN, &CGUIMessageWindow::OnKeyMessage},
        {WM_CHAR, &CGUIMessageWindow::OnKeyMessage},
        {WM_KEYUP, &CGUIMessageWindow::OnKeyMessage},
        {WM_HOTKEY, &CGUIMessageWindow::OnHotKeyMessage},
        {WM_MOUSEMOVE, &CGUIMessageWindow::OnMouseMoveMessage},
        {WM_LBUTTONDOWN, &CGUIMessageWindow::OnButtonDownMessage},
        {WM_RBUTTONDOWN, &CGUIMessageWindow::OnButtonDownMessage},
        {WM_LBUTTONUP, &CGUIMessageWindow::OnButtonUpMessage},
        {WM_RBUTTONUP, &CGUIMessageWindow::OnButtonUpMessage},
        {WM_LBUTTONDBLCLK, &CGUIMessageWindow::OnDoubleClickMessage},
        {WM_RBUTTONDBLCLK, &CGUIMessageWindow::OnDoubleClickMessage},
        {WM_MOUSEWHEEL, &CGUIMessageWindow::OnWheelMessage},
        {WM_MOUSEHOVER, &CGUIMessageWindow::OnHoverMessage},
        {WM_MOUSELEAVE, &CGUIMessageWindow::OnMouseLeaveMessage},
        {WM_PRINTCLIENT, &CGUIMessageWindow::PrintClient},
    };
    for (const auto& entry : kHandlers)
    {
        if (entry.first == record.message)
        {
            (this->*entry.second)(record);
            return;
        }
    }
    // Once Detach has forgotten the handle there is no native window to process for, and the
    // record's result stays as it came.
    if (m_handle != nullptr)
    {
        record.DefaultProcessing();
    }
}

void CGUIMessageWindow::OnCreateMessage(CGUIMessage& record)
{
    CGUICreateEvent event(record);
    // Windows goes on with the creation on 0; on -1 it destroys the window and the creating call
    // returns null.
    record.result = GetWindowHandler()->OnCreate(event) ? 0 : -1;
    RecordGeometry();
}

void CGUIMessageWindow::OnDestroyMessage(CGUIMessage& record)
{
    // The handler runs before the listeners are told. The handle is still bound at this point;
    // Detach follows with WM_NCDESTROY.
    GetWindowHandler()->OnDestroy(record);
    m_destroyNotifier.Trigger();
    record.result = 0;
}

void CGUIMessageWindow::OnFocusMessage(CGUIMessage& record)
{
    CGUIFocusEvent event(record);
    if (record.message == WM_SETFOCUS)
    {
        GetKeyboardHandler()->OnSetFocus(event);
    }
    else
    {
        GetKeyboardHandler()->OnKillFocus(event);
    }
    // Fires for gain and loss alike, after the handler, so a listener has to find out for itself
    // which of the two happened.
    m_focusNotifier.Trigger();
    record.result = 0;
}

void CGUIMessageWindow::OnEnableMessage(CGUIMessage& record)
{
    CGUIEnableEvent event(record);
    GetWindowHandler()->OnEnable(event);
    record.result = 0;
}

void CGUIMessageWindow::OnEraseBackgroundMessage(CGUIMessage& record)
{
    if (GetBackgroundDrawable() != nullptr)
    {
        // Nonzero tells Windows the background is done. The drawable covers it during painting,
        // and erasing with the class brush first would flicker.
        record.result = 1;
    }
    else
    {
        record.DefaultProcessing();
    }
}

void CGUIMessageWindow::OnSetCursorMessage(CGUIMessage& record)
{
    // Taken before this window shows a cursor of its own, so that the previous one is known.
    m_savedCursor = GetCurrentCursor();
    bool painted = GetBackgroundDrawable() != nullptr || (IsChild() && IsTransparent());
    // WM_SETCURSOR carries a hit-test code but no coordinates, so the position is asked for and
    // converted to client coordinates.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_handle, &cursor);
    if (painted && HitsWindow(SGUIPoint{cursor.x, cursor.y}))
    {
        // TRUE ends the processing, which keeps the class cursor from replacing the one this
        // window shows.
        record.result = TRUE;
    }
    else
    {
        record.DefaultProcessing();
    }
}

void CGUIMessageWindow::OnNotifyMessage(CGUIMessage& record)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(record.lParam);
    // The send is synchronous, so the header is still valid while the control reads it. The
    // control's return value is dropped; the sender gets the result of the default processing.
    if (header != nullptr && header->hwndFrom != nullptr)
    {
        ::SendMessageA(header->hwndFrom, kReflectedNotify, record.wParam, record.lParam);
    }
    record.DefaultProcessing();
}

void CGUIMessageWindow::OnCommandMessage(CGUIMessage& record)
{
    // Menu and accelerator commands come with a zero lParam and have no control to reflect to.
    if (record.lParam != 0)
    {
        ::SendMessageA(reinterpret_cast<HWND>(record.lParam), kReflectedCommand, record.wParam,
                       record.lParam);
    }
    record.DefaultProcessing();
}

void CGUIMessageWindow::OnTimerMessage(CGUIMessage& record)
{
    if (GetTimers().OnTimer(record.wParam))
    {
        record.result = 0;
    }
    else
    {
        // An id the window's own timers do not claim may belong to the subclassed system control,
        // whose procedure must still see it.
        record.DefaultProcessing();
    }
}

void CGUIMessageWindow::OnNcDestroyMessage(CGUIMessage& record)
{
    // Must come before Detach, which restores the previous procedure and forgets the handle this
    // call relies on. WM_NCDESTROY is the last message a window gets, so the binding ends here.
    record.DefaultProcessing();
    Detach();
}

void CGUIMessageWindow::OnHitTestMessage(CGUIMessage& record)
{
    if (!IsMouseSensitive())
    {
        // Makes Windows go on looking among the windows of the same thread that lie beneath.
        record.result = HTTRANSPARENT;
    }
    else if (IsChild() && IsTransparent())
    {
        // Screen coordinates are signed: on a monitor left of the primary one, x = -10 arrives as
        // the word 65526, and only the cast to int16_t turns it back into -10.
        POINT point{static_cast<int16_t>(LOWORD(record.lParam)), static_cast<int16_t>(HIWORD(record.lParam))};
        ::ScreenToClient(m_handle, &point);
        if (!HitsWindow(SGUIPoint{point.x, point.y}))
        {
            record.result = HTTRANSPARENT;
        }
        else
        {
            record.DefaultProcessing();
        }
    }
    else
    {
        record.DefaultProcessing();
    }
}

void CGUIMessageWindow::OnGetDialogCodeMessage(CGUIMessage& record)
{
    // Compares identity: while the built-in handler is in use, the native class says which keys it
    // needs. A replaced handler asks for all of them, otherwise dialog navigation would take Tab,
    // Enter and the arrows.
    if (GetKeyboardHandler() == &m_keyboardHandler)
    {
        record.DefaultProcessing();
    }
    else
    {
        record.result = DLGC_WANTALLKEYS;
    }
}

void CGUIMessageWindow::OnKeyMessage(CGUIMessage& record)
{
    CGUIKeyEvent event(record);
    // WM_CHAR goes to OnKeyDown as well, so a handler there sees both the key and its character
    // and must tell them apart by the message.
    if (GetKeyboardHandler()->WantsKey(event))
    {
        if (record.message == WM_KEYUP)
        {
            GetKeyboardHandler()->OnKeyUp(event);
        }
        else
        {
            GetKeyboardHandler()->OnKeyDown(event);
        }
    }
    else
    {
        // An unwanted key goes to the parent with its parameters unchanged. A parent of this class
        // asks its own handler in turn, so the key climbs until one wants it or no parent is left.
        HWND parent = ::GetParent(m_handle);
        if (parent != nullptr)
        {
            ::SendMessageA(parent, record.message, record.wParam, record.lParam);
        }
    }
    record.result = 0;
}

void CGUIMessageWindow::OnHotKeyMessage(CGUIMessage& record)
{
    CGUIHotKeyEvent event(record);
    GetKeyboardHandler()->OnHotKey(event);
    record.result = 0;
}

void CGUIMessageWindow::OnMouseMoveMessage(CGUIMessage& record)
{
    TrackMouseMove(record);
    record.result = 0;
}

void CGUIMessageWindow::OnButtonDownMessage(CGUIMessage& record)
{
    CGUIMouseButtonEvent event(record);
    // A press outside the window's shape sets no flag, reaches no handler and moves no focus,
    // though the message still counts as processed.
    if (HitsWindow(event.GetPosition()))
    {
        if (record.message == WM_LBUTTONDOWN)
        {
            m_leftPressed = true;
            GetMouseHandler()->OnLeftButtonDown(event);
        }
        else
        {
            m_rightPressed = true;
            GetMouseHandler()->OnRightButtonDown(event);
        }
        // Runs after the handler, so a cursor or capture changed there takes effect at once.
        UpdateCursor();
        if (IsMouseSensitive() && m_focusOnClick)
        {
            SetFocus(true);
        }
    }
    record.result = 0;
}

// A click is a release inside the window after a press inside it. In a double click the second
// press arrives as WM_LBUTTONDBLCLK, which sets no flag, so the sequence gives down, up, click,
// double click, up, with no second click.
void CGUIMessageWindow::OnButtonUpMessage(CGUIMessage& record)
{
    bool left = record.message == WM_LBUTTONUP;
    // Read and cleared before the hit test, so that a release outside the shape also ends the
    // press and cannot make a later release count as a click.
    bool wasPressed = left ? m_leftPressed : m_rightPressed;
    (left ? m_leftPressed : m_rightPressed) = false;
    CGUIMouseButtonEvent event(record);
    if (HitsWindow(event.GetPosition()))
    {
        if (left)
        {
            GetMouseHandler()->OnLeftButtonUp(event);
            if (wasPressed)
            {
                GetMouseHandler()->OnLeftClick(event);
            }
        }
        else
        {
            GetMouseHandler()->OnRightButtonUp(event);
            if (wasPressed)
            {
                GetMouseHandler()->OnRightClick(event);
            }
        }
    }
    record.result = 0;
}

void CGUIMessageWindow::OnDoubleClickMessage(CGUIMessage& record)
{
    CGUIMouseButtonEvent event(record);
    if (HitsWindow(event.GetPosition()))
    {
        if (record.message == WM_LBUTTONDBLCLK)
        {
            GetMouseHandler()->OnLeftDoubleClick(event);
        }
        else
        {
            GetMouseHandler()->OnRightDoubleClick(event);
        }
    }
    record.result = 0;
}

void CGUIMessageWindow::OnWheelMessage(CGUIMessage& record)
{
    // No hit test, unlike buttons and hover: the handler gets the wheel wherever the pointer is.
    CGUIWheelEvent event(record);
    GetMouseHandler()->OnMouseWheel(event);
    record.result = 0;
}

void CGUIMessageWindow::OnHoverMessage(CGUIMessage& record)
{
    CGUIPositionEvent event(record);
    SGUIPoint point = event.GetPosition();
    // Handler first, then the hover listeners, both for the same client point. Windows sends one
    // hover for each tracking request, so another needs a new request.
    if (HitsWindow(point))
    {
        GetMouseHandler()->OnMouseHover(event);
        m_hoverListeners.Notify(point);
    }
    record.result = 0;
}
