/*
 * Turns mouse, key and focus events into one pushed flag. Press and Release change it, call the
 * subclass's hook and redraw, and ignore a call that would change nothing, so mouse and keys can
 * share them. m_wasPushed carries a press across a drag out of the button and back, and EndGesture
 * closes a press still open when the widget goes.
 */
#include "gui/widgets/CImageButtonBase.h"

#include "gui/widgets/ImageState.h"
#include "platform/WinUser.h"

CImageButtonBase::CImageButtonBase()
    : CDrawableWidget(false), m_mouseHandler(GetMouseHandler(), *this),
      m_keyHandler(GetKeyboardHandler(), *this), m_windowHandler(GetWindowHandler(), this)
{
    SetHandlers(&m_windowHandler, &m_mouseHandler, &m_keyHandler);
    SetOffscreenBuffer(1);
    SetAutoFocus(true);
}

CImageButtonBase::~CImageButtonBase()
{
    // Virtual calls made from here no longer reach a subclass's overrides, so a subclass detaches
    // in its own destructor first, as CImageActionButton does.
    DetachParts();
}

int32_t CImageButtonBase::GetImageState() const
{
    // Asking the window where the pointer and the focus are changes nothing.
    return ImageState::Of(const_cast<CImageButtonBase&>(*this), m_pushed);
}

void CImageButtonBase::Press()
{
    if (m_pushed)
    {
        return;
    }
    m_pushed = true;
    OnPress();
    Redraw();
}

void CImageButtonBase::Release(bool commit)
{
    if (!m_pushed)
    {
        return;
    }
    // Cleared before the hook runs: if the hook costs the widget its focus, the nested Release
    // finds nothing to do.
    m_pushed = false;
    OnRelease(commit);
    Redraw();
}

void CImageButtonBase::EndGesture()
{
    m_wasPushed = false;
    if (!m_pushed)
    {
        return;
    }
    // Both input handlers lead here; clearing the flag first lets OnAbandon run once per press.
    m_pushed = false;
    ReleaseCapture();
    OnAbandon();
}

bool CImageButtonBase::IsPointerOver(const SGUIPoint& point)
{
    const SGUISize size = GetClientSize();
    // Captured moves can lie outside the client area, even at negative coordinates. The far edges
    // are excluded: a width of 20 accepts x from 0 to 19.
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
    {
        return false;
    }
    IGUIDrawableElement* drawable = GetBackgroundDrawable();
    return drawable == nullptr || drawable->HitTest(point);
}

bool CImageButtonBase::IsPressKey(UINT key) const
{
    return key == VK_RETURN || key == VK_SPACE;
}

void CImageButtonBase::CMouseHandler::OnLeftButtonDown(CGUIMouseButtonEvent&)
{
    m_button.Press();
    m_button.SetCapture();
    m_button.Redraw();
}

void CImageButtonBase::CMouseHandler::OnLeftButtonUp(CGUIMouseButtonEvent& event)
{
    m_button.Release(m_button.IsPointerOver(event.GetPosition()));
    // After a drag out and a release outside, a flag left set would make the next entry press the
    // button with no button held.
    m_button.m_wasPushed = false;
    m_button.ReleaseCapture();
}

void CImageButtonBase::CMouseHandler::OnMouseEnter(CGUIPositionEvent& event)
{
    if (!m_button.IsPointerOver(event.GetPosition()))
    {
        // The capture makes the window hear every move, and a move outside as an entry that the tracking
        // undoes at once with a leave: neither is the pointer's.
        return;
    }
    m_inside = true;
    // Back in with the button held: pushed again.
    if (m_button.m_pushed != m_button.m_wasPushed)
    {
        if (m_button.m_wasPushed)
        {
            m_button.Press();
        }
        else
        {
            m_button.Release(false);
        }
    }
    m_button.Redraw();
}

void CImageButtonBase::CMouseHandler::OnMouseHover(CGUIPositionEvent&)
{
    m_button.Redraw();
}

void CImageButtonBase::CMouseHandler::OnMouseLeave(CGUIEvent&)
{
    // During a captured drag outside, a second leave would find m_pushed already false and
    // overwrite m_wasPushed, and dragging back in would no longer press.
    if (!m_inside)
    {
        return;
    }
    m_inside = false;
    // Must be recorded before Release clears m_pushed.
    m_button.m_wasPushed = m_button.m_pushed;
    m_button.Release(false);
    m_button.Redraw();
}

bool CImageButtonBase::CKeyHandler::WantsKey(CGUIKeyEvent& event)
{
    // Return and Space have the same numbers as characters and as virtual keys (13 and 32), so
    // character events are excluded first.
    if (!event.IsCharacter() && m_button.IsPressKey(event.GetKey()))
    {
        return true;
    }
    return m_button.WantsOtherKey(event);
}

void CImageButtonBase::CKeyHandler::OnKeyDown(CGUIKeyEvent& event)
{
    if (!event.IsCharacter() && m_button.IsPressKey(event.GetKey()))
    {
        // Auto-repeat of a held key ends here too, ignored because the button is already pushed.
        m_button.Press();
        return;
    }
    m_button.OnOtherKeyDown(event);
}

void CImageButtonBase::CKeyHandler::OnKeyUp(CGUIKeyEvent& event)
{
    if (m_button.IsPressKey(event.GetKey()))
    {
        // A key commits wherever the pointer is, but does nothing if the press has already ended.
        m_button.Release(true);
        return;
    }
    m_button.OnOtherKeyUp(event);
}

void CImageButtonBase::CKeyHandler::OnSetFocus(CGUIFocusEvent&)
{
    m_button.Redraw();
}

void CImageButtonBase::CKeyHandler::OnKillFocus(CGUIFocusEvent&)
{
    m_button.Redraw();
    // A held key's release goes to the window that has the focus now: the press ends here, without effect.
    m_button.m_wasPushed = false;
    m_button.Release(false);
    // Runs on every loss of focus, even when no press was open.
    m_button.OnFocusLost();
}
