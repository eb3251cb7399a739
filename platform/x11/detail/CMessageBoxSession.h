#pragma once

// A message box drawn by the layer: a captioned window owned by the box's
// owner (so the X window manager frames it as a dialog transient for the
// editor's window), centred over it, its text broken into lines, and a row
// of buttons, laid out by the layer to fit the screen: a text too tall for
// it scrolls inside the box (wheel, Up, Down, Page Up, Page Down, Home,
// End) beside a plain scroll bar, the buttons always in view. A click on a
// button or Return answers with the button that has the focus (the default
// one first); Tab, Left and Right move the focus, Escape answers Cancel
// where there is one, and Y and N the Yes and No buttons.

#include "platform/x11/detail/CModalSession.h"

namespace x11
{
namespace detail
{

class CMessageBoxSession : public CModalSession
{
public:
    bool Open(const wm::MessageBoxRequest& request);
    ~CMessageBoxSession() override;

protected:
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HWND hwnd);
    int ButtonAt(LPARAM lParam) const;
    void Press(int index);
    /** How far the text can scroll: what of it lies below its rectangle. */
    int MaxScroll() const;
    void ScrollBy(int pixels);
    static int LineHeight();

    wm::MessageBoxRequest m_request;
    HWND m_box = nullptr;
    HWND m_previousFocus = nullptr;
    RECT m_text{};
    std::vector<RECT> m_buttons;
    int m_focused = 0;
    int m_pressed = -1;
    /** The pixels of text scrolled out above the text's rectangle. */
    int m_scroll = 0;
};

} // namespace detail
} // namespace x11
