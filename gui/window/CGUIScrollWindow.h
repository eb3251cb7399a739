#pragma once

#include "gui/draw/CGUIDrawable.h"
#include "gui/window/CGUIMessageWindow.h"
#include "gui/window/CGUIMouseHandlerForwarder.h"

/**
 * A child window that scrolls its content (any child windows) with its
 * scroll bars, the arrow and page keys and the mouse wheel, once the owner
 * has given it WS_VSCROLL or WS_HSCROLL and the content size. The bars
 * cover the content size with the client size as their page; an arrow key,
 * a wheel notch or a bar's arrow moves by the line step, a page key or a
 * click in a bar's track by one page. GUI thread only.
 */
class CGUIScrollWindow : public CGUIMessageWindow
{
public:
    CGUIScrollWindow();
    ~CGUIScrollWindow() override;

    /** A child window that clips its children, painted in the system's window colour. */
    bool Create(IGUIWindow* parent) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    IGUIDrawableElement* GetBackgroundDrawable() override { return &m_background; }
    IGUIMouseHandler* GetMouseHandler() override { return &m_mouse; }
    IGUIKeyboardHandler* GetKeyboardHandler() override { return &m_keys; }

    /** The size of everything there is to scroll; sets both bars when it changes. */
    void SetContentSize(const SGUISize& size);
    /** Pixels per line on each axis (1 at first). */
    void SetLineSteps(int32_t horizontal, int32_t vertical);
    /** Scroll by whole lines; positive moves the content's later part into view. */
    void ScrollHorizontally(int32_t lines);
    void ScrollVertically(int32_t lines);

private:
    class CMouseHandler : public CGUIMouseHandlerForwarder
    {
    public:
        CMouseHandler(CGUIScrollWindow& window, IGUIMouseHandler* delegate)
            : CGUIMouseHandlerForwarder(delegate), m_window(window)
        {
        }
        void OnMouseWheel(CGUIWheelEvent& event) override;

    private:
        CGUIScrollWindow& m_window;
    };

    class CKeyboardHandler : public IGUIKeyboardHandler
    {
    public:
        CKeyboardHandler(CGUIScrollWindow& window, IGUIKeyboardHandler* delegate)
            : m_window(window), m_delegate(delegate)
        {
        }
        void OnKeyDown(CGUIKeyEvent& event) override;
        void OnKeyUp(CGUIKeyEvent& event) override { m_delegate->OnKeyUp(event); }
        void OnHotKey(CGUIHotKeyEvent& event) override { m_delegate->OnHotKey(event); }
        bool WantsKey(CGUIKeyEvent& event) override;
        void OnSetFocus(CGUIFocusEvent& event) override { m_delegate->OnSetFocus(event); }
        void OnKillFocus(CGUIFocusEvent& event) override { m_delegate->OnKillFocus(event); }

    private:
        CGUIScrollWindow& m_window;
        IGUIKeyboardHandler* m_delegate;
    };

    bool HasStyle(DWORD bits);
    /** The bar's page in pixels. */
    int32_t GetPage(int bar);
    /** Moves the bar's position by `pixels` (clamped) and the content with it. */
    void ScrollBy(int bar, int32_t pixels);
    /** Moves the bar to `position` (clamped) and the content with it. */
    void ScrollTo(int bar, int32_t position);
    void SetBars(const SGUISize& clientSize);

    CMouseHandler m_mouse;
    CKeyboardHandler m_keys;
    CGUIColorDrawable m_background;
    SGUISize m_contentSize;
    int32_t m_horizontalStep = 1;
    int32_t m_verticalStep = 1;
};
