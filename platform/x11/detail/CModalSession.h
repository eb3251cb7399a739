#pragma once

// A modal service (popup menu, message box, file dialog) as windows of the
// layer's own: top-level windows of the window manager, drawn with its GDI
// and fed by its input routing, which the backend shows like any other (a
// popup as an override-redirect X window, a captioned window as a
// transient one). The layer's modal loop dispatches their messages; a
// session holds the user's answer until the layer polls it.

#include "platform/Windows.h"
#include "platform/wm/ModalRequests.h"

#include <string>
#include <vector>

namespace x11
{
namespace detail
{

class CModalSession
{
public:
    CModalSession() = default;
    CModalSession(const CModalSession&) = delete;
    CModalSession& operator=(const CModalSession&) = delete;
    virtual ~CModalSession();

    /** Whether the user answered; the answer then. Never calls into the layer. */
    bool Answered() const { return m_answered; }
    const wm::ModalAnswer& Answer() const { return m_answer; }

    /** Takes the session's windows down (they no longer reach the session). No lock held. */
    void Close();

protected:
    /** A top-level window of the session at `rect` (screen coordinates), shown by the caller. */
    HWND CreateSessionWindow(DWORD exStyle, DWORD style, const RECT& rect, HWND owner, const char* title);
    /** Messages of the session's windows while it is open. */
    virtual LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    void Finish(const wm::ModalAnswer& answer);

    /** The font every session draws with. */
    static HFONT Font();
    /** The size of a text in the session font. */
    static SIZE Measure(const std::string& text);
    static void Fill(HDC dc, const RECT& rect, COLORREF colour);
    /** A one-pixel frame inside the rectangle. */
    static void Frame(HDC dc, const RECT& rect, COLORREF colour);
    /** A push button: face, frame (thicker when it is the default or has the focus), centred label. */
    static void DrawButton(HDC dc, const RECT& rect, const std::string& label, bool pressed, bool focused);

    /** The top-level window that holds `hwnd`. */
    static HWND TopLevelOf(HWND hwnd);
    /** The screen rectangle `size` takes centred over `over` (or the screen), kept on the screen. */
    static RECT Centred(HWND over, SIZE size);

    std::vector<HWND> m_windows;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    bool m_answered = false;
    wm::ModalAnswer m_answer;
};

} // namespace detail
} // namespace x11
