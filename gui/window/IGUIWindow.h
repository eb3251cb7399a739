#pragma once

#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"
#include "core/IRedrawable.h"
#include "gui/types/GUITypes.h"
#include "gui/window/IGUIWindowEvents.h"
#include "platform/WinTypes.h"

class CGUICursor;
class CGUINativeWindowDrawable;
class CGUIWindowTimers;
class CWindowOpacity;
class IGUIWindowIterator;
class IInvoker;

/**
 * A window of the toolkit: an object bound to at most one native window.
 * State set before the native window exists is applied when it is created.
 * GUI thread, except SetVisible and SetEnabled (any thread).
 */
class IGUIWindow : public virtual IRedrawable,
                   public virtual IBoolValue,
                   public virtual IBoolValueSetter,
                   public virtual IGUIWindowEvents
{
public:
    virtual bool Create(IGUIWindow* parent) = 0;
    virtual void Destroy() = 0;
    virtual bool IsCreated() = 0;
    virtual IGUIWindow* GetParent() = 0;
    virtual IGUIWindow* GetOwner() = 0;
    virtual void SetMouseOver(bool over) = 0;
    /** A new iterator over the child windows; the caller deletes it. */
    virtual IGUIWindowIterator* GetChildren() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool GetVisible() = 0;
    virtual bool IsShown() = 0;
    virtual bool IsTabStop() = 0;
    virtual void SetTabStop(bool tabStop) = 0;
    virtual void SetText(const char* text) = 0;
    virtual const char* GetText() = 0;
    virtual bool IsChild() = 0;
    /** 0 none, 1 a bitmap compatible with the window, 2 a 32-bit DIB section. */
    virtual void SetOffscreenBuffer(int type) = 0;
    virtual void Invalidate(const SGUIRect& rect) = 0;
    virtual void InvalidateTree(const SGUIRect& rect, bool allChildren) = 0;
    /**
     * A number that changes whenever what the window shows may have changed (it was invalidated or
     * painted) and that no other window has had: what the windows over a transparent one compare to
     * know whether the picture they keep of what lies beneath them still holds.
     */
    virtual uint64_t GetContentVersion() = 0;
    virtual void SetSize(const SGUISize& size) = 0;
    virtual SGUISize GetClientSize() = 0;
    virtual SGUISize GetSize() = 0;
    virtual SGUIRect GetClientArea() = 0;
    virtual void SetPosition(const SGUIPoint& position) = 0;
    virtual void MoveBy(int32_t dx, int32_t dy) = 0;
    virtual SGUIPoint GetScreenPosition() = 0;
    virtual SGUIPoint GetPositionInParentWindow() = 0;
    virtual SGUIPoint GetPosition() = 0;
    virtual void BringToTop() = 0;
    virtual bool IsTransparent() = 0;
    virtual void SetMouseSensitive(bool sensitive) = 0;
    virtual IGUIWindow* SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() = 0;
    virtual bool IsMouseOver() = 0;
    virtual void SetFocus(bool focus) = 0;
    virtual bool HasFocus() = 0;
    virtual void SetAutoFocus(bool autoFocus) = 0;
    /** The window keeps a copy; null keeps none. */
    virtual void SetCursor(const CGUICursor* cursor) = 0;
    virtual const CGUINativeWindowDrawable* GetDrawable() const = 0;
    virtual CGUINativeWindowDrawable* GetDrawable() = 0;
    virtual const CWindowOpacity* GetOpacity() const = 0;
    virtual CWindowOpacity* GetOpacity() = 0;
    virtual CGUIWindowTimers& GetTimers() = 0;
    virtual IInvoker* GetInvoker() = 0;
    /** A global hot key for this window; its atom, or 0 when it could not be registered. */
    virtual ATOM RegisterHotKey(UINT modifiers, UINT virtualKey) = 0;
    virtual void UnregisterHotKey(ATOM atom) = 0;
    virtual HWND GetHandle() = 0;
};
