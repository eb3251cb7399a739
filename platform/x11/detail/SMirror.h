#pragma once

// How the backend shows one top-level window of the window manager: the X
// window it made for it (for a host window's stand-in, the child inside the
// host's window), what X was last told of its place, and the pixels last
// presented, which exposures are answered from.

#include "platform/WinUser.h"
#include "platform/wm/IBackend.h"
#include "platform/x11/detail/CMirrorPixels.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>

namespace x11
{
namespace detail
{

struct SMirror
{
    wm::TopLevelWindow info;
    /** Our X window; for a host window's stand-in, the child inside the host's window. */
    ::Window xwindow = 0;
    /** For a stand-in: the host's window. */
    ::Window host = 0;
    bool overrideRedirect = false;
    bool mapped = false;
    /** Shown, but mapped only once titled, outside the notification (a window manager reads the title as
     * it maps the window). */
    bool mapWanted = false;
    /** The client area X holds for the window, screen coordinates. */
    RECT placed{};
    XIC ic = nullptr;
    bool titled = false;
    /** The window's pixels as last presented, for exposures. */
    CMirrorPixels backing;
    /** What changed in `backing` since it was last put (client coordinates); empty when nothing did. */
    RECT unput{};
    /** SetLayeredWindowAttributes' alpha, 255 for an opaque window. */
    BYTE alpha = 255;
};

/** A popup (WS_POPUP without a caption) is shown as an override-redirect window. */
inline bool IsPopup(DWORD style)
{
    return (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION;
}

/** The sizes X takes for a rectangle: at least one pixel. */
inline int Width(const RECT& rect)
{
    return std::max<int>(1, rect.right - rect.left);
}

inline int Height(const RECT& rect)
{
    return std::max<int>(1, rect.bottom - rect.top);
}

inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace detail
} // namespace x11
