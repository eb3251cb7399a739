#pragma once

#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CWidgetWindowHandler.h"
#include "gui/widgets/IGestureOwner.h"
#include "gui/window/CGUIMouseHandlerForwarder.h"

/**
 * What the image buttons and switches share: one image per state
 * (ImageState), a pushed flag that the left button and the press keys move,
 * and one pattern of handling. A press takes the mouse capture; dragging out
 * of a pressed button releases it without effect and dragging back in
 * presses it again; a release over the button (or of the key) commits (a
 * step, a run of the action). Losing the focus releases a press without
 * effect, so that a press never outlives the widget's hold on the input;
 * a widget that goes while pressed ends its press as OnAbandon says.
 *
 * The widget paints through an offscreen bitmap and takes the focus when
 * the pointer enters it. Events it does not handle go to the window's
 * previous handlers. GUI thread only.
 */
class CImageButtonBase : public CDrawableWidget
{
public:
    ~CImageButtonBase() override;

    bool IsPushed() const { return m_pushed; }
    /** The state shown: pushed, hover, focus, normal or disabled in that order of precedence. */
    int32_t GetImageState() const;

protected:
    CImageButtonBase();

    /** Pushed from released: the press's effect (OnPress), then a redraw. Nothing when pushed already. */
    void Press();
    /** Released from pushed: the release's effect (OnRelease), then a redraw. Nothing when not pushed. */
    void Release(bool commit);

    /** Runs when the button becomes pushed. */
    virtual void OnPress() {}
    /** Runs when the button is released; `commit` when it was let go over the widget or by its key. */
    virtual void OnRelease(bool /*commit*/) {}
    /** The virtual keys that push the button while held: Return and Space. */
    virtual bool IsPressKey(UINT key) const;
    /** Further keys and characters a widget wants (WantsKey), and what it does with them. */
    virtual bool WantsOtherKey(CGUIKeyEvent& /*event*/) { return false; }
    virtual void OnOtherKeyDown(CGUIKeyEvent& /*event*/) {}
    virtual void OnOtherKeyUp(CGUIKeyEvent& /*event*/) {}
    /** Runs after a lost focus released the button. */
    virtual void OnFocusLost() {}
    /**
     * The widget goes while pressed (its destructor, through its handlers): by default the press is
     * released without effect (OnRelease(false)); a widget whose release itself sets a value ends its
     * gesture with the value as it is instead.
     */
    virtual void OnAbandon() { OnRelease(false); }
    /** What the widget's handlers hold open when it goes: a press, released as OnAbandon says. */
    virtual void EndGesture();
    /** The right button: passed to the window's previous handler unless a widget uses it. */
    virtual void OnRightButtonDown(CGUIMouseButtonEvent& event) { m_mouseHandler.PassOn(event, true); }
    virtual void OnRightButtonUp(CGUIMouseButtonEvent& event) { m_mouseHandler.PassOn(event, false); }

private:
    /** Whether a client point is over the widget's picture, whoever holds the capture. */
    bool IsPointerOver(const SGUIPoint& point);

    class CMouseHandler : public CGUIMouseHandlerForwarder, public IGestureOwner
    {
    public:
        CMouseHandler(IGUIMouseHandler* previous, CImageButtonBase& button)
            : CGUIMouseHandlerForwarder(previous), m_button(button)
        {
        }
        void OnLeftButtonDown(CGUIMouseButtonEvent& event) override;
        void OnLeftButtonUp(CGUIMouseButtonEvent& event) override;
        void OnRightButtonDown(CGUIMouseButtonEvent& event) override { m_button.OnRightButtonDown(event); }
        void OnRightButtonUp(CGUIMouseButtonEvent& event) override { m_button.OnRightButtonUp(event); }
        void OnMouseEnter(CGUIPositionEvent& event) override;
        void OnMouseHover(CGUIPositionEvent& event) override;
        void OnMouseLeave(CGUIEvent& event) override;
        void EndGesture() override { m_button.EndGesture(); }
        /** The right button's events as the window's previous handler takes them. */
        void PassOn(CGUIMouseButtonEvent& event, bool down)
        {
            Forward(down ? &IGUIMouseHandler::OnRightButtonDown : &IGUIMouseHandler::OnRightButtonUp, event);
        }

    private:
        CImageButtonBase& m_button;
        /** The pointer is over the widget: entered, and not left since. */
        bool m_inside = false;
    };

    class CKeyHandler : public IGUIKeyboardHandler, public IGestureOwner
    {
    public:
        CKeyHandler(IGUIKeyboardHandler* previous, CImageButtonBase& button)
            : m_previous(previous), m_button(button)
        {
        }
        void OnKeyDown(CGUIKeyEvent& event) override;
        void OnKeyUp(CGUIKeyEvent& event) override;
        void OnHotKey(CGUIHotKeyEvent& event) override { m_previous->OnHotKey(event); }
        bool WantsKey(CGUIKeyEvent& event) override;
        void OnSetFocus(CGUIFocusEvent& event) override;
        void OnKillFocus(CGUIFocusEvent& event) override;
        void EndGesture() override { m_button.EndGesture(); }

    private:
        IGUIKeyboardHandler* m_previous;
        CImageButtonBase& m_button;
    };

    bool m_pushed = false;
    /** While the pointer is outside: whether the button was pushed when it left. */
    bool m_wasPushed = false;
    CMouseHandler m_mouseHandler;
    CKeyHandler m_keyHandler;
    CWidgetWindowHandler m_windowHandler;
};
