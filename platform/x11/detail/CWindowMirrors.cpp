/*
 * Keeps one X window in step with each top-level window of the manager, in both directions.
 * Create, Show, Place, Unmap and Destroy carry the manager's state to the server, while
 * OnConfigure, OnDestroyNotify and OnClientMessage turn server events into window calls. Mirrors
 * are keyed by HWND, and m_byXWindow leads from an X window, or the host window around it, back to
 * that key. Connect has to come before any call that reaches the server. Framed windows are mapped
 * in ApplyDeferred, once their titles are set; hosted windows and popups are mapped at once by
 * Show.
 */
#include "platform/x11/detail/CWindowMirrors.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string>
#include <utility>
#include <vector>

namespace x11
{
namespace detail
{

namespace
{

// StructureNotifyMask brings the configure and destroy events handled below, and ExposureMask the
// exposures answered from the backing.
constexpr long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                               FocusChangeMask | StructureNotifyMask;

/** The top-level window (one without WS_CHILD) that holds `hwnd`. No lock held. */
HWND TopLevelOf(HWND hwnd)
{
    while (hwnd != nullptr && (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & WS_CHILD) != 0)
    {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

} // namespace

void CWindowMirrors::Connect(CXConnection& connection, XIM inputMethod)
{
    m_connection = &connection;
    m_inputMethod = inputMethod;
}

void CWindowMirrors::Disconnect()
{
    // Mirrors stay in the map with their info; only what belonged to the server is reset. Input
    // contexts are destroyed here, while the X windows are merely forgotten.
    for (auto& entry : m_mirrors)
    {
        SMirror& mirror = entry.second;
        if (mirror.ic != nullptr)
        {
            XDestroyIC(mirror.ic);
        }
        mirror.ic = nullptr;
        mirror.xwindow = 0;
        mirror.mapped = false;
        mirror.titled = false;
        mirror.backing.Unshare();
    }
    m_byXWindow.clear();
    m_pointerWindow = 0;
    m_focusWindow = 0;
    m_inputMethod = nullptr;
    m_connection = nullptr;
}

SMirror& CWindowMirrors::Add(const wm::TopLevelWindow& window)
{
    // Adding a known HWND again replaces its info and leaves its X window and other state as they
    // are.
    SMirror& mirror = m_mirrors[window.hwnd];
    mirror.info = window;
    return mirror;
}

SMirror* CWindowMirrors::Find(HWND hwnd)
{
    auto found = m_mirrors.find(hwnd);
    return found != m_mirrors.end() ? &found->second : nullptr;
}

const SMirror* CWindowMirrors::Find(HWND hwnd) const
{
    auto found = m_mirrors.find(hwnd);
    return found != m_mirrors.end() ? &found->second : nullptr;
}

SMirror* CWindowMirrors::FindByXWindow(::Window window)
{
    auto found = m_byXWindow.find(window);
    if (found == m_byXWindow.end())
    {
        return nullptr;
    }
    SMirror* mirror = Find(found->second);
    // m_byXWindow also holds host windows. The comparison rejects those, so only a window of our
    // own yields a mirror here; OnConfigure does its own lookup because it wants both.
    return mirror != nullptr && mirror->xwindow == window ? mirror : nullptr;
}

bool CWindowMirrors::AnyXWindow() const
{
    for (const auto& entry : m_mirrors)
    {
        if (entry.second.xwindow != 0)
        {
            return true;
        }
    }
    return false;
}

bool CWindowMirrors::HostClientRect(CXConnection& connection, ::Window host, RECT* clientRect)
{
    Display* x = connection.display();
    XWindowAttributes attributes{};
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    // A window on another screen has a different root and is refused, as its coordinates would
    // mean nothing on ours. On failure `clientRect` is left untouched.
    if (host == 0 || !XGetWindowAttributes(x, host, &attributes) || attributes.root != connection.root() ||
        !XTranslateCoordinates(x, host, connection.root(), 0, 0, &rootX, &rootY, &child))
    {
        return false;
    }
    *clientRect = RECT{rootX, rootY, rootX + attributes.width, rootY + attributes.height};
    return true;
}

/** The top-level X window that a dialog of `host`'s window should be transient for. */
::Window CWindowMirrors::ClientTopLevelOf(::Window window)
{
    Display* x = display();
    ::Window withState = 0;
    ::Window current = window;
    // Climbs from the window towards the root, for 64 levels at the most, and remembers the
    // innermost window with a WM_STATE property, which window managers set on the clients they
    // manage. If none has it, the ancestor directly below the root is used.
    for (int level = 0; level < 64 && current != 0; ++level)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // A length of 0 fetches no data; a type other than 0 is enough to show that the property
        // exists.
        if (withState == 0 &&
            XGetWindowProperty(x, current, m_connection->atoms().wmState, 0, 0, False, AnyPropertyType, &type,
                               &format, &count, &remaining, &data) == Success &&
            type != 0)
        {
            withState = current;
        }
        if (data != nullptr)
        {
            XFree(data);
        }
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned childCount = 0;
        if (!XQueryTree(x, current, &root, &parent, &children, &childCount))
        {
            return withState;
        }
        if (children != nullptr)
        {
            XFree(children);
        }
        if (parent == root || parent == 0)
        {
            return withState != 0 ? withState : current;
        }
        current = parent;
    }
    return withState;
}

::Window CWindowMirrors::TransientTargetOf(HWND owner)
{
    SMirror* mirror = Find(owner);
    if (mirror == nullptr || mirror->xwindow == 0)
    {
        return 0;
    }
    // An embedded window is not a top level to the window manager, so a dialog attaches to the one
    // that contains its host.
    return mirror->host != 0 ? ClientTopLevelOf(mirror->host) : mirror->xwindow;
}

void CWindowMirrors::SetWindowType(::Window window, Atom type)
{
    XChangeProperty(display(), window, m_connection->atoms().netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
}

/** A framed window of our own: its place, its fixed size unless it has a sizing frame, its owner. */
void CWindowMirrors::SetNormalHints(const SMirror& mirror)
{
    Display* x = display();
    const wm::TopLevelWindow& info = mirror.info;
    const RECT& client = info.client;
    const Atoms& atoms = m_connection->atoms();
    // Announcing WM_DELETE_WINDOW makes the window manager send a message on close, which
    // OnClientMessage handles, instead of cutting the client off.
    Atom protocols[] = {atoms.wmDeleteWindow};
    XSetWMProtocols(x, mirror.xwindow, protocols, 1);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | USPosition | PWinGravity;
    hints->x = client.left;
    hints->y = client.top;
    // The client area stays where the manager put it; the frame goes around it.
    hints->win_gravity = StaticGravity;
    if ((info.style & WS_THICKFRAME) == 0)
    {
        // Equal minimum and maximum sizes tell the window manager that the window cannot be
        // resized.
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = Width(client);
        hints->min_height = hints->max_height = Height(client);
    }
    XSetWMNormalHints(x, mirror.xwindow, hints);
    XFree(hints);
    // The result is 0 when the owner has no X window yet; the hint is then left out, though the
    // window is still typed as a dialog.
    const ::Window transientFor = info.owner != nullptr ? TransientTargetOf(info.owner) : 0;
    if (transientFor != 0)
    {
        XSetTransientForHint(x, mirror.xwindow, transientFor);
    }
    SetWindowType(mirror.xwindow,
                  info.owner != nullptr ? atoms.netWmWindowTypeDialog : atoms.netWmWindowTypeNormal);
}

void CWindowMirrors::Create(SMirror& mirror, Cursor cursor)
{
    Display* x = display();
    const wm::TopLevelWindow& info = mirror.info;
    const RECT& client = info.client;
    XSetWindowAttributes attributes{};
    // Without a background pixmap the server does not clear exposed areas before we paint, which
    // avoids a flash. NorthWestGravity likewise keeps the old contents in place on a resize.
    attributes.background_pixmap = 0;
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = kWindowEvents;
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask;
    ::Window parent = m_connection->root();
    int left = client.left;
    int top = client.top;
    if (info.hostWindow != nullptr)
    {
        mirror.host = static_cast<::Window>(reinterpret_cast<uintptr_t>(info.hostWindow));
        parent = mirror.host;
        // Coordinates are relative to the parent, so inside a host the window starts at its corner
        // and not at the screen position in `client`.
        left = 0;
        top = 0;
        // The host's window tells us when it is resized or destroyed.
        XSelectInput(x, mirror.host, StructureNotifyMask);
        m_byXWindow[mirror.host] = info.hwnd;
    }
    else if (IsPopup(info.style))
    {
        // Override-redirect keeps the window manager out: it neither frames nor moves a popup.
        mirror.overrideRedirect = true;
        attributes.override_redirect = True;
        attributes.save_under = True;
        mask |= CWOverrideRedirect | CWSaveUnder;
    }
    mirror.xwindow = XCreateWindow(x, parent, left, top, static_cast<unsigned>(Width(client)),
                                   static_cast<unsigned>(Height(client)), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, mask, &attributes);
    // Recording the rectangle now keeps the next Place from asking for a geometry the window
    // already has.
    mirror.placed = client;
    m_byXWindow[mirror.xwindow] = info.hwnd;
    // Makes the next ApplyDeferred run, which sets the title if this window needs one.
    m_windowsDeferred = true;
    if (mirror.overrideRedirect)
    {
        SetWindowType(mirror.xwindow, m_connection->atoms().netWmWindowTypePopupMenu);
    }
    else if (mirror.host == 0)
    {
        SetNormalHints(mirror);
    }
    if (m_inputMethod != nullptr)
    {
        mirror.ic = XCreateIC(m_inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                              XNClientWindow, mirror.xwindow, XNFocusWindow, mirror.xwindow, nullptr);
    }
    if (cursor != 0)
    {
        XDefineCursor(x, mirror.xwindow, cursor);
    }
    ApplyAlpha(mirror);
}

/** A window of our own carries its alpha as the EWMH opacity; the host's window is left alone. */
void CWindowMirrors::ApplyAlpha(const SMirror& mirror)
{
    if (mirror.xwindow == 0 || mirror.host != 0)
    {
        return;
    }
    const Atom opacity = m_connection->atoms().netWmWindowOpacity;
    // A window without the property counts as opaque, so full alpha removes it rather than writing
    // the maximum.
    if (mirror.alpha == 255)
    {
        XDeleteProperty(display(), mirror.xwindow, opacity);
        return;
    }
    // A CARDINAL from 0 to 0xFFFFFFFF, handed over as a long as Xlib takes 32-bit items.
    const unsigned long value = static_cast<unsigned long>(mirror.alpha) * 0xFFFFFFFFul / 255ul;
    XChangeProperty(display(), mirror.xwindow, opacity, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

void CWindowMirrors::Show(SMirror& mirror)
{
    if (mirror.xwindow == 0)
    {
        return;
    }
    // The geometry goes out before the map request, so the window does not appear in its old
    // place.
    Place(mirror);
    if (mirror.host != 0 || mirror.overrideRedirect)
    {
        Map(mirror);
    }
    else
    {
        // A framed window waits for ApplyDeferred, so that its title is there when the window
        // manager first sees it.
        mirror.mapWanted = true;
        m_windowsDeferred = true;
    }
}

void CWindowMirrors::Map(SMirror& mirror)
{
    if (mirror.mapped)
    {
        return;
    }
    if (mirror.overrideRedirect)
    {
        // No window manager stacks an override-redirect window, so it has to raise itself.
        XMapRaised(display(), mirror.xwindow);
    }
    else
    {
        XMapWindow(display(), mirror.xwindow);
    }
    mirror.mapped = true;
}

void CWindowMirrors::Unmap(SMirror& mirror)
{
    if (!mirror.mapped)
    {
        return;
    }
    // Focus is passed on while the window is still mapped, before the server has to move it by
    // itself.
    HandFocusOn(mirror);
    if (mirror.overrideRedirect || mirror.host != 0)
    {
        XUnmapWindow(display(), mirror.xwindow);
    }
    else
    {
        // XWithdrawWindow also notifies the root window, which is how a window manager learns to
        // let go of a framed window.
        XWithdrawWindow(display(), mirror.xwindow, m_connection->screen());
    }
    mirror.mapped = false;
}

void CWindowMirrors::HandFocusOn(const SMirror& leaving)
{
    // Does nothing unless the leaving window holds the focus. Otherwise the first other mapped
    // window inside a host receives it, and if there is none only the record is cleared.
    if (m_focusWindow != leaving.xwindow)
    {
        return;
    }
    m_focusWindow = 0;
    for (const auto& entry : m_mirrors)
    {
        const SMirror& other = entry.second;
        if (&other != &leaving && other.host != 0 && other.xwindow != 0 && other.mapped)
        {
            XSetInputFocus(display(), other.xwindow, RevertToParent, CurrentTime);
            return;
        }
    }
}

void CWindowMirrors::Destroy(SMirror& mirror)
{
    if (mirror.xwindow == 0)
    {
        return;
    }
    HandFocusOn(mirror);
    // The input context refers to the window, so it goes first. The X id is zeroed last because
    // the lookups above still need it as a key.
    if (mirror.ic != nullptr)
    {
        XDestroyIC(mirror.ic);
        mirror.ic = nullptr;
    }
    XDestroyWindow(display(), mirror.xwindow);
    m_byXWindow.erase(mirror.xwindow);
    if (m_pointerWindow == mirror.xwindow)
    {
        m_pointerWindow = 0;
    }
    mirror.xwindow = 0;
    mirror.mapped = false;
    if (mirror.host != 0)
    {
        // The host's window lives on without us, so we stop listening to it and drop its key. The
        // mirror itself stays in m_mirrors.
        XSelectInput(display(), mirror.host, NoEventMask);
        m_byXWindow.erase(mirror.host);
    }
}

void CWindowMirrors::Place(SMirror& mirror)
{
    const RECT& client = mirror.info.client;
    // `placed` is the geometry last sent to or reported by the server. A change that came from the
    // server therefore matches it and is not sent back.
    if (mirror.xwindow == 0 || SameRect(client, mirror.placed))
    {
        return;
    }
    const bool resized = Width(client) != Width(mirror.placed) || Height(client) != Height(mirror.placed);
    mirror.placed = client;
    if (mirror.host != 0)
    {
        // The host places its window; ours sits in its top-left corner, as large as the stand-in.
        if (resized)
        {
            XResizeWindow(display(), mirror.xwindow, static_cast<unsigned>(Width(client)),
                          static_cast<unsigned>(Height(client)));
        }
        return;
    }
    XMoveResizeWindow(display(), mirror.xwindow, client.left, client.top,
                      static_cast<unsigned>(Width(client)), static_cast<unsigned>(Height(client)));
}

void CWindowMirrors::ApplyTitles()
{
    // Works in two passes because reading a title can run a window procedure, which may create or
    // destroy windows and so change m_mirrors during the loop. The second pass checks that each
    // window is still known.
    std::vector<std::pair<HWND, ::Window>> untitled;
    for (auto& entry : m_mirrors)
    {
        SMirror& mirror = entry.second;
        if (mirror.xwindow != 0 && !mirror.titled && mirror.host == 0 && !mirror.overrideRedirect)
        {
            mirror.titled = true;
            untitled.emplace_back(entry.first, mirror.xwindow);
        }
    }
    for (const auto& window : untitled)
    {
        if (FindByXWindow(window.second) == nullptr)
        {
            continue;
        }
        // One extra character leaves room for the terminator: a title of 4 gets a buffer of 5,
        // then shrinks to the 4 characters copied.
        std::string title(static_cast<size_t>(std::max(GetWindowTextLengthA(window.first), 0)) + 1, '\0');
        title.resize(static_cast<size_t>(
            std::max(GetWindowTextA(window.first, title.data(), static_cast<int>(title.size())), 0)));
        // Titles are UTF-8: the EWMH name for window managers that read it, the same bytes for the rest.
        XChangeProperty(display(), window.second, m_connection->atoms().netWmName,
                        m_connection->atoms().utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        XStoreName(display(), window.second, title.c_str());
    }
}

void CWindowMirrors::ApplyDeferred()
{
    if (!m_windowsDeferred)
    {
        return;
    }
    ApplyTitles();
    for (auto& entry : m_mirrors)
    {
        if (entry.second.mapWanted && entry.second.xwindow != 0)
        {
            entry.second.mapWanted = false;
            Map(entry.second);
        }
    }
    m_windowsDeferred = false;
}

void CWindowMirrors::TakeFocusFor(HWND focusWanted)
{
    const HWND top = focusWanted != nullptr ? TopLevelOf(focusWanted) : nullptr;
    SMirror* mirror = top != nullptr ? Find(top) : nullptr;
    // Focus is taken only for a mapped, framed window of our own, and only while none of our
    // windows is recorded as having it.
    if (mirror != nullptr && mirror->xwindow != 0 && mirror->mapped && mirror->host == 0 &&
        !mirror->overrideRedirect && m_focusWindow == 0)
    {
        XWindowAttributes attributes{};
        // Mapped in our record does not mean viewable yet, since the window manager may still be
        // at work. Setting the focus to a window that is not viewable is an X error.
        if (XGetWindowAttributes(display(), mirror->xwindow, &attributes) &&
            attributes.map_state == IsViewable)
        {
            XSetInputFocus(display(), mirror->xwindow, RevertToParent, CurrentTime);
        }
    }
}

::Window CWindowMirrors::GrabWindow()
{
    // Any window of ours will do: the grab reports the pointer to our windows as usual, and its moves
    // elsewhere to this one, with the screen coordinates the manager routes by.
    ::Window grabWindow = FindByXWindow(m_pointerWindow) != nullptr ? m_pointerWindow : 0;
    // The window under the pointer is preferred if it is still known; otherwise the first mapped
    // one is taken. A result of 0 means there is none to grab with.
    for (const auto& entry : m_mirrors)
    {
        if (grabWindow == 0 && entry.second.xwindow != 0 && entry.second.mapped)
        {
            grabWindow = entry.second.xwindow;
        }
    }
    return grabWindow;
}

void CWindowMirrors::OnConfigure(const XConfigureEvent& event)
{
    auto found = m_byXWindow.find(event.window);
    if (found == m_byXWindow.end())
    {
        return;
    }
    // The key can be the host's window or our own, and the two cases below are told apart by
    // comparing ids.
    SMirror* mirror = Find(found->second);
    if (mirror == nullptr || mirror->xwindow == 0)
    {
        return;
    }
    const HWND hwnd = mirror->info.hwnd;
    if (mirror->host == event.window)
    {
        // The host moved (or resized) its window: the stand-in follows it on the screen but keeps the
        // size the editor gave it. Hosts size their window to the child they hold; a child that took
        // their window's size in turn would grow both without end.
        ::Window child = 0;
        int rootX = 0;
        int rootY = 0;
        XTranslateCoordinates(display(), mirror->host, m_connection->root(), 0, 0, &rootX, &rootY, &child);
        // Only a changed position is passed on, so a pure resize of the host causes no call.
        if (rootX != mirror->info.client.left || rootY != mirror->info.client.top)
        {
            SetWindowPos(hwnd, nullptr, rootX, rootY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return;
    }
    if (mirror->xwindow != event.window || mirror->host != 0 || mirror->overrideRedirect)
    {
        return;
    }
    // The X window manager moved or resized a window: the manager's record follows.
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    // A configure event gives the position relative to the parent, which may be the window
    // manager's frame, so the screen position is asked for instead.
    XTranslateCoordinates(display(), mirror->xwindow, m_connection->root(), 0, 0, &rootX, &rootY, &child);
    const RECT client{rootX, rootY, rootX + event.width, rootY + event.height};
    if (SameRect(client, mirror->info.client))
    {
        mirror->placed = client;
        return;
    }
    // Set before SetWindowPos, so that a Place for the same client rectangle finds nothing to send
    // and the move does not echo back to the server.
    mirror->placed = client;
    const RECT& rect = mirror->info.rect;
    const RECT& old = mirror->info.client;
    // Turns the client rectangle into a window rectangle by keeping the old borders. With window
    // 90,70 to 510,410 and client 100,100 to 500,400, a client now at 300,200 and 400 by 300 gives
    // position 290,170 and size 420 by 340.
    SetWindowPos(hwnd, nullptr, rootX - (old.left - rect.left), rootY - (old.top - rect.top),
                 event.width + (rect.right - rect.left) - (old.right - old.left),
                 event.height + (rect.bottom - rect.top) - (old.bottom - old.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowMirrors::OnDestroyNotify(const XDestroyWindowEvent& event)
{
    // No mirror is found for a host's window, or for one that Destroy has already removed; erasing
    // the key is then all that is left to do.
    SMirror* mirror = FindByXWindow(event.window);
    if (mirror == nullptr)
    {
        m_byXWindow.erase(event.window);
        return;
    }
    // Ours went with the host's window, which its host destroyed first: the stand-in goes too, as the
    // children of a destroyed Win32 window do.
    if (mirror->ic != nullptr)
    {
        XDestroyIC(mirror->ic);
        mirror->ic = nullptr;
    }
    if (m_focusWindow == mirror->xwindow)
    {
        m_focusWindow = 0;
    }
    m_byXWindow.erase(mirror->xwindow);
    if (mirror->host != 0)
    {
        m_byXWindow.erase(mirror->host);
    }
    // Zeroed before DestroyWindow, so that a Destroy reached through it returns early and does not
    // touch an X window that is gone.
    mirror->xwindow = 0;
    mirror->mapped = false;
    const HWND hwnd = mirror->info.hwnd;
    if (mirror->host != 0)
    {
        // Comes last, with the handle copied beforehand, because the mirror may not outlive this
        // call.
        DestroyWindow(hwnd);
    }
}

void CWindowMirrors::OnClientMessage(const XClientMessageEvent& event)
{
    const Atoms& atoms = m_connection->atoms();
    if (event.message_type == atoms.wmProtocols && event.format == 32 &&
        static_cast<Atom>(event.data.l[0]) == atoms.wmDeleteWindow)
    {
        if (SMirror* mirror = FindByXWindow(event.window))
        {
            // Posted, not sent: the window handles WM_CLOSE from its message loop and can still
            // decline to close.
            PostMessageA(mirror->info.hwnd, WM_CLOSE, 0, 0);
        }
    }
}

} // namespace detail
} // namespace x11
