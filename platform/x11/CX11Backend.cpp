#include "platform/x11/CX11Backend.h"
#include "platform/wm/Immortal.h"

#include "platform/WinUser.h"
#include "platform/wm/WindowManager.h"
#include "platform/x11/detail/CFileDialogSession.h"
#include "platform/x11/detail/CMenuSession.h"
#include "platform/x11/detail/CMessageBoxSession.h"
#include "platform/x11/detail/CXConnection.h"
#include "platform/x11/detail/KeyMap.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrender.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace x11
{

using detail::CXConnection;

namespace
{

constexpr long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                               FocusChangeMask | StructureNotifyMask;
constexpr unsigned kPointerGrabEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
/** Events one pass of a wait handles before it looks at the manager's queue again. */
constexpr int kWaitBatch = 64;
/** Win32's virtual key for a character that no key of its own types. */
constexpr unsigned kPacketKey = 0xE7;
constexpr unsigned kDeleteKey = 0x2E;

/** The X cursor font's shape for each system cursor (IDC_ number). */
struct SystemCursor
{
    int id;
    unsigned shape;
};
constexpr SystemCursor kSystemCursors[] = {
    {32512, XC_left_ptr},
    {32513, XC_xterm},
    {32514, XC_watch},
    {32515, XC_crosshair},
    {32516, XC_sb_up_arrow},
    {32642, XC_bottom_right_corner},
    {32643, XC_bottom_left_corner},
    {32644, XC_sb_h_double_arrow},
    {32645, XC_sb_v_double_arrow},
    {32646, XC_fleur},
    {32648, XC_X_cursor},
    {32649, XC_hand2},
    {32650, XC_watch},
};

bool IsPopup(DWORD style)
{
    return (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION;
}

int Width(const RECT& rect)
{
    return std::max<int>(1, rect.right - rect.left);
}

int Height(const RECT& rect)
{
    return std::max<int>(1, rect.bottom - rect.top);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool LittleEndian()
{
    const uint32_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

std::string Latin1ToUtf8(const char* bytes, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80)
        {
            text += static_cast<char>(byte);
        }
        else
        {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

/** The modifier keys a pointer event's state holds, as a mouse message's MK_ flags. */
WPARAM ModifiersOf(unsigned state)
{
    return ((state & ShiftMask) != 0 ? MK_SHIFT : 0) | ((state & ControlMask) != 0 ? MK_CONTROL : 0);
}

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

class CX11Backend::CImpl
{
public:
    /** How a top-level window of the manager is shown. */
    struct Mirror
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
        std::vector<uint32_t> backing;
        int width = 0;
        int height = 0;
        /** What changed in `backing` since it was last put (client coordinates); empty when nothing did. */
        RECT unput{};
        /** SetLayeredWindowAttributes' alpha, 255 for an opaque window. */
        BYTE alpha = 255;
    };

    // The connection, opened on demand and closed when no X window is left.
    std::unique_ptr<CXConnection> connection;
    /** Guards the `connection` pointer against Wake on other threads. */
    mutable std::mutex connectionMutex;
    XIM inputMethod = nullptr;
    std::map<unsigned, Cursor> fontCursors;
    Cursor customCursor = 0;
    Cursor blankCursor = 0;
    Cursor shownCursor = 0;
    HCURSOR cursor = nullptr;
    bool pointerGrabbed = false;
    ::Window lastPointerWindow = 0;
    /** Where the last move the manager was told of went; X reports one place by crossing and motion. */
    POINT lastMove{-1, -1};
    bool moved = false;
    /** The X window of ours that has the X keyboard focus; 0 when none has. */
    ::Window focusWindow = 0;
    /** A window of ours lost the X focus in this drain: to another of ours, or to the host. */
    bool focusLeft = false;
    /**
     * An X window was made or a window shown since ApplyDeferred last looked, and pixels were presented since
     * PutPresented last put them: an idle pump looks at no mirror (there is one per top-level window of the
     * manager, the hidden ones of the GUI-thread invokers among them).
     */
    bool windowsDeferred = false;
    bool pixelsPresented = false;

    std::map<HWND, Mirror> mirrors;
    /** The modal services that are up, by identifier. */
    std::map<uint64_t, std::unique_ptr<detail::CModalSession>> sessions;
    uint64_t nextSession = 1;
    /** Our X windows and the host windows we watch, to the manager's windows they stand for. */
    std::map<::Window, HWND> byXWindow;

    /** Nesting of Pump and WaitForEvents: the connection is closed only outside them. */
    int depth = 0;
    bool focusChanged = false;
    HWND focusWanted = nullptr;

    std::atomic<bool> metricsKnown{false};
    std::atomic<int> displayWidth{0};
    std::atomic<int> displayHeight{0};
    std::atomic<unsigned> doubleClickTime{0};
    /** X errors of connections already closed. */
    std::atomic<int> closedErrors{0};

    Display* display() const { return connection->display(); }

    Mirror* FindMirror(HWND hwnd)
    {
        auto found = mirrors.find(hwnd);
        return found != mirrors.end() ? &found->second : nullptr;
    }

    Mirror* FindByXWindow(::Window window)
    {
        auto found = byXWindow.find(window);
        if (found == byXWindow.end())
        {
            return nullptr;
        }
        Mirror* mirror = FindMirror(found->second);
        return mirror != nullptr && mirror->xwindow == window ? mirror : nullptr;
    }

    // The connection.

    bool EnsureConnection()
    {
        if (connection != nullptr && connection->broken())
        {
            DropConnection();
        }
        if (connection != nullptr)
        {
            return true;
        }
        std::unique_ptr<CXConnection> opened = CXConnection::Open();
        if (opened == nullptr)
        {
            return false;
        }
        Display* x = opened->display();
        // Held keys repeat as presses alone, which is how Windows repeats them. This is the connection's own
        // setting.
        Bool supported = False;
        XkbSetDetectableAutoRepeat(x, True, &supported);
        inputMethod = XOpenIM(x, nullptr, nullptr, nullptr);
        displayWidth.store(opened->width());
        displayHeight.store(opened->height());
        doubleClickTime.store(opened->doubleClickTime());
        metricsKnown.store(true);
        std::lock_guard<std::mutex> guard(connectionMutex);
        connection = std::move(opened);
        return true;
    }

    /** Forgets every X resource and closes the connection (which frees them in the server). */
    void DropConnection()
    {
        if (connection == nullptr)
        {
            return;
        }
        for (auto& entry : mirrors)
        {
            Mirror& mirror = entry.second;
            if (mirror.ic != nullptr)
            {
                XDestroyIC(mirror.ic);
            }
            mirror.ic = nullptr;
            mirror.xwindow = 0;
            mirror.mapped = false;
            mirror.titled = false;
        }
        byXWindow.clear();
        if (inputMethod != nullptr)
        {
            XCloseIM(inputMethod);
        }
        inputMethod = nullptr;
        fontCursors.clear();
        customCursor = 0;
        blankCursor = 0;
        shownCursor = 0;
        pointerGrabbed = false;
        lastPointerWindow = 0;
        moved = false;
        focusWindow = 0;
        closedErrors.fetch_add(connection->errorCount());
        std::unique_ptr<CXConnection> closing;
        {
            std::lock_guard<std::mutex> guard(connectionMutex);
            closing = std::move(connection);
        }
        closing.reset();
    }

    /** Closes the connection once no X window of ours is left, outside any pump. */
    void CloseIfIdle()
    {
        if (depth > 0 || connection == nullptr)
        {
            return;
        }
        if (connection->broken())
        {
            DropConnection();
            return;
        }
        for (const auto& entry : mirrors)
        {
            if (entry.second.xwindow != 0)
            {
                return;
            }
        }
        DropConnection();
    }

    // Windows.

    /** The top-level X window that a dialog of `host`'s window should be transient for. */
    ::Window ClientTopLevelOf(::Window window)
    {
        Display* x = display();
        ::Window withState = 0;
        ::Window current = window;
        for (int level = 0; level < 64 && current != 0; ++level)
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long remaining = 0;
            unsigned char* data = nullptr;
            if (withState == 0 &&
                XGetWindowProperty(x, current, connection->atoms().wmState, 0, 0, False, AnyPropertyType,
                                   &type, &format, &count, &remaining, &data) == Success &&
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

    ::Window TransientTargetOf(HWND owner)
    {
        Mirror* mirror = FindMirror(owner);
        if (mirror == nullptr || mirror->xwindow == 0)
        {
            return 0;
        }
        return mirror->host != 0 ? ClientTopLevelOf(mirror->host) : mirror->xwindow;
    }

    void SetWindowType(::Window window, Atom type)
    {
        XChangeProperty(display(), window, connection->atoms().netWmWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&type), 1);
    }

    void CreateXWindow(Mirror& mirror)
    {
        Display* x = display();
        const wm::TopLevelWindow& info = mirror.info;
        const RECT& client = info.client;
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = 0;
        attributes.border_pixel = 0;
        attributes.bit_gravity = NorthWestGravity;
        attributes.event_mask = kWindowEvents;
        unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask;
        ::Window parent = connection->root();
        int left = client.left;
        int top = client.top;
        if (info.hostWindow != nullptr)
        {
            mirror.host = static_cast<::Window>(reinterpret_cast<uintptr_t>(info.hostWindow));
            parent = mirror.host;
            left = 0;
            top = 0;
            // The host's window tells us when it is resized or destroyed.
            XSelectInput(x, mirror.host, StructureNotifyMask);
            byXWindow[mirror.host] = info.hwnd;
        }
        else if (IsPopup(info.style))
        {
            mirror.overrideRedirect = true;
            attributes.override_redirect = True;
            attributes.save_under = True;
            mask |= CWOverrideRedirect | CWSaveUnder;
        }
        mirror.xwindow = XCreateWindow(x, parent, left, top, static_cast<unsigned>(Width(client)),
                                       static_cast<unsigned>(Height(client)), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, mask, &attributes);
        mirror.placed = client;
        byXWindow[mirror.xwindow] = info.hwnd;
        windowsDeferred = true;
        const detail::Atoms& atoms = connection->atoms();
        if (mirror.overrideRedirect)
        {
            SetWindowType(mirror.xwindow, atoms.netWmWindowTypePopupMenu);
        }
        else if (mirror.host == 0)
        {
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
                hints->flags |= PMinSize | PMaxSize;
                hints->min_width = hints->max_width = Width(client);
                hints->min_height = hints->max_height = Height(client);
            }
            XSetWMNormalHints(x, mirror.xwindow, hints);
            XFree(hints);
            const ::Window transientFor = info.owner != nullptr ? TransientTargetOf(info.owner) : 0;
            if (transientFor != 0)
            {
                XSetTransientForHint(x, mirror.xwindow, transientFor);
            }
            SetWindowType(mirror.xwindow,
                          info.owner != nullptr ? atoms.netWmWindowTypeDialog : atoms.netWmWindowTypeNormal);
        }
        if (inputMethod != nullptr)
        {
            mirror.ic = XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                  XNClientWindow, mirror.xwindow, XNFocusWindow, mirror.xwindow, nullptr);
        }
        if (shownCursor != 0)
        {
            XDefineCursor(x, mirror.xwindow, shownCursor);
        }
        ApplyAlpha(mirror);
    }

    /** A window of our own carries its alpha as the EWMH opacity; the host's window is left alone. */
    void ApplyAlpha(const Mirror& mirror)
    {
        if (mirror.xwindow == 0 || mirror.host != 0)
        {
            return;
        }
        const Atom opacity = connection->atoms().netWmWindowOpacity;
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

    void Map(Mirror& mirror)
    {
        if (mirror.mapped)
        {
            return;
        }
        if (mirror.overrideRedirect)
        {
            XMapRaised(display(), mirror.xwindow);
        }
        else
        {
            XMapWindow(display(), mirror.xwindow);
        }
        mirror.mapped = true;
    }

    void Unmap(Mirror& mirror)
    {
        if (!mirror.mapped)
        {
            return;
        }
        HandFocusOn(mirror);
        if (mirror.overrideRedirect || mirror.host != 0)
        {
            XUnmapWindow(display(), mirror.xwindow);
        }
        else
        {
            XWithdrawWindow(display(), mirror.xwindow, connection->screen());
        }
        mirror.mapped = false;
    }

    /**
     * A window that goes away while it has the X focus passes it to the
     * editor's window, so that the keys of the host's user keep reaching us
     * (X would give it to the root window).
     */
    void HandFocusOn(const Mirror& leaving)
    {
        if (focusWindow != leaving.xwindow)
        {
            return;
        }
        focusWindow = 0;
        for (const auto& entry : mirrors)
        {
            const Mirror& other = entry.second;
            if (&other != &leaving && other.host != 0 && other.xwindow != 0 && other.mapped)
            {
                XSetInputFocus(display(), other.xwindow, RevertToParent, CurrentTime);
                return;
            }
        }
    }

    void DestroyXWindow(Mirror& mirror)
    {
        if (mirror.xwindow == 0)
        {
            return;
        }
        HandFocusOn(mirror);
        if (mirror.ic != nullptr)
        {
            XDestroyIC(mirror.ic);
            mirror.ic = nullptr;
        }
        XDestroyWindow(display(), mirror.xwindow);
        byXWindow.erase(mirror.xwindow);
        if (lastPointerWindow == mirror.xwindow)
        {
            lastPointerWindow = 0;
        }
        mirror.xwindow = 0;
        mirror.mapped = false;
        if (mirror.host != 0)
        {
            XSelectInput(display(), mirror.host, NoEventMask);
            byXWindow.erase(mirror.host);
        }
    }

    void Place(Mirror& mirror)
    {
        const RECT& client = mirror.info.client;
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

    // Pixels.

    void PutPixels(Mirror& mirror, RECT area)
    {
        if (mirror.xwindow == 0 || !mirror.mapped)
        {
            return;
        }
        if (mirror.backing.empty())
        {
            // Nothing drawn yet: black, as an empty buffer is, rather than what lay there before.
            Display* x = display();
            GC gc = DefaultGC(x, connection->screen());
            XSetForeground(x, gc, BlackPixel(x, connection->screen()));
            XFillRectangle(x, mirror.xwindow, gc, area.left, area.top,
                           static_cast<unsigned>(area.right - area.left),
                           static_cast<unsigned>(area.bottom - area.top));
            return;
        }
        area.left = std::max<LONG>(area.left, 0);
        area.top = std::max<LONG>(area.top, 0);
        area.right = std::min<LONG>(area.right, mirror.width);
        area.bottom = std::min<LONG>(area.bottom, mirror.height);
        if (area.left >= area.right || area.top >= area.bottom)
        {
            return;
        }
        Display* x = display();
        XImage* image =
            XCreateImage(x, connection->visual(), static_cast<unsigned>(connection->depth()), ZPixmap, 0,
                         reinterpret_cast<char*>(mirror.backing.data()), static_cast<unsigned>(mirror.width),
                         static_cast<unsigned>(mirror.height), 32, mirror.width * 4);
        if (image == nullptr)
        {
            return;
        }
        // The words are in this machine's order; Xlib converts for a server of the other one.
        image->byte_order = LittleEndian() ? LSBFirst : MSBFirst;
        if (connection->directPixels() && image->bits_per_pixel == 32)
        {
            XPutImage(x, mirror.xwindow, DefaultGC(x, connection->screen()), image, area.left, area.top,
                      area.left, area.top, static_cast<unsigned>(area.right - area.left),
                      static_cast<unsigned>(area.bottom - area.top));
            image->data = nullptr;
            XDestroyImage(image);
            return;
        }
        image->data = nullptr;
        XDestroyImage(image);
        PutConverted(mirror, area);
    }

    /** The slow way, for a visual that is not 8 bits per colour in 32-bit words. */
    void PutConverted(Mirror& mirror, const RECT& area)
    {
        Display* x = display();
        const int width = area.right - area.left;
        const int height = area.bottom - area.top;
        XImage* image =
            XCreateImage(x, connection->visual(), static_cast<unsigned>(connection->depth()), ZPixmap, 0,
                         nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (image == nullptr)
        {
            return;
        }
        std::vector<char> data(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height));
        image->data = data.data();
        const Visual* visual = connection->visual();
        auto scale = [](uint32_t value, unsigned long mask) -> unsigned long
        {
            if (mask == 0)
            {
                return 0;
            }
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
            {
                ++shift;
            }
            const unsigned long top = mask >> shift;
            return ((value * top + 127) / 255) << shift;
        };
        for (int row = 0; row < height; ++row)
        {
            for (int column = 0; column < width; ++column)
            {
                const uint32_t pixel = mirror.backing[static_cast<size_t>(area.top + row) * mirror.width +
                                                      static_cast<size_t>(area.left + column)];
                XPutPixel(image, column, row,
                          scale((pixel >> 16) & 0xFF, visual->red_mask) |
                              scale((pixel >> 8) & 0xFF, visual->green_mask) |
                              scale(pixel & 0xFF, visual->blue_mask));
            }
        }
        XPutImage(x, mirror.xwindow, DefaultGC(x, connection->screen()), image, 0, 0, area.left, area.top,
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        image->data = nullptr;
        XDestroyImage(image);
    }

    // Cursors.

    Cursor MakeCursor(HCURSOR handle)
    {
        Display* x = display();
        if (handle == nullptr)
        {
            if (blankCursor == 0)
            {
                char empty = 0;
                Pixmap bitmap = XCreateBitmapFromData(x, connection->root(), &empty, 1, 1);
                XColor black{};
                blankCursor = XCreatePixmapCursor(x, bitmap, bitmap, &black, &black, 0, 0);
                XFreePixmap(x, bitmap);
            }
            return blankCursor;
        }
        wm::CursorImage image;
        if (!wm::ReadCursorImage(handle, &image))
        {
            return 0;
        }
        if (image.systemId != 0 || image.pixels.empty())
        {
            unsigned shape = XC_left_ptr;
            for (const SystemCursor& system : kSystemCursors)
            {
                if (system.id == image.systemId)
                {
                    shape = system.shape;
                }
            }
            Cursor& cached = fontCursors[shape];
            if (cached == 0)
            {
                cached = XCreateFontCursor(x, shape);
            }
            return cached;
        }
        return MakePictureCursor(image);
    }

    /** A cursor from a picture: in full colour through RENDER, else in black and white. */
    Cursor MakePictureCursor(wm::CursorImage& image)
    {
        Display* x = display();
        const auto width = static_cast<unsigned>(image.width);
        const auto height = static_cast<unsigned>(image.height);
        const unsigned hotX = static_cast<unsigned>(std::clamp<LONG>(image.hotSpot.x, 0, image.width - 1));
        const unsigned hotY = static_cast<unsigned>(std::clamp<LONG>(image.hotSpot.y, 0, image.height - 1));
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        XRenderPictFormat* format = nullptr;
        if (XRenderQueryExtension(x, &eventBase, &errorBase) && XRenderQueryVersion(x, &major, &minor) &&
            (major > 0 || minor >= 5))
        {
            format = XRenderFindStandardFormat(x, PictStandardARGB32);
        }
        if (format != nullptr)
        {
            Pixmap pixmap = XCreatePixmap(x, connection->root(), width, height, 32);
            XImage* picture =
                XCreateImage(x, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(image.pixels.data()), width,
                             height, 32, image.width * 4);
            picture->byte_order = LittleEndian() ? LSBFirst : MSBFirst;
            GC gc = XCreateGC(x, pixmap, 0, nullptr);
            XPutImage(x, pixmap, gc, picture, 0, 0, 0, 0, width, height);
            XFreeGC(x, gc);
            picture->data = nullptr;
            XDestroyImage(picture);
            Picture source = XRenderCreatePicture(x, pixmap, format, 0, nullptr);
            Cursor made = XRenderCreateCursor(x, source, hotX, hotY);
            XRenderFreePicture(x, source);
            XFreePixmap(x, pixmap);
            return made;
        }
        const unsigned rowBytes = (width + 7) / 8;
        std::vector<char> shape(static_cast<size_t>(rowBytes) * height);
        std::vector<char> mask(shape.size());
        for (unsigned row = 0; row < height; ++row)
        {
            for (unsigned column = 0; column < width; ++column)
            {
                const uint32_t pixel = image.pixels[static_cast<size_t>(row) * width + column];
                const unsigned alpha = pixel >> 24;
                const unsigned light = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
                const size_t at = static_cast<size_t>(row) * rowBytes + column / 8;
                const char bit = static_cast<char>(1 << (column % 8));
                if (alpha >= 128)
                {
                    mask[at] = static_cast<char>(mask[at] | bit);
                    // Set bits show the foreground (black), clear ones the background (white).
                    if (light < 3 * 128 * alpha / 255)
                    {
                        shape[at] = static_cast<char>(shape[at] | bit);
                    }
                }
            }
        }
        Pixmap source = XCreateBitmapFromData(x, connection->root(), shape.data(), width, height);
        Pixmap maskBitmap = XCreateBitmapFromData(x, connection->root(), mask.data(), width, height);
        XColor black{};
        XColor white{};
        white.red = white.green = white.blue = 0xFFFF;
        Cursor made = XCreatePixmapCursor(x, source, maskBitmap, &black, &white, hotX, hotY);
        XFreePixmap(x, source);
        XFreePixmap(x, maskBitmap);
        return made;
    }

    void ApplyCursor()
    {
        if (connection == nullptr)
        {
            return;
        }
        const Cursor previousCustom = customCursor;
        Cursor made = MakeCursor(cursor);
        const bool custom = made != 0 && made != blankCursor &&
                            std::none_of(fontCursors.begin(), fontCursors.end(),
                                         [made](const auto& entry) { return entry.second == made; });
        shownCursor = made;
        customCursor = custom ? made : 0;
        for (const auto& entry : mirrors)
        {
            if (entry.second.xwindow != 0)
            {
                XDefineCursor(display(), entry.second.xwindow, made);
            }
        }
        if (previousCustom != 0 && previousCustom != customCursor)
        {
            XFreeCursor(display(), previousCustom);
        }
        XFlush(display());
    }

    // Events.

    /**
     * Keeps a stand-in where its X window is: the host may have moved its
     * window (or its own top-level window moved), which X tells its children
     * only through the pointer's coordinates.
     */
    void FollowHostWindow(Mirror& mirror, int rootX, int rootY)
    {
        if (mirror.host == 0 || (mirror.info.client.left == rootX && mirror.info.client.top == rootY))
        {
            return;
        }
        const HWND hwnd = mirror.info.hwnd;
        const int dx = rootX - mirror.info.client.left;
        const int dy = rootY - mirror.info.client.top;
        const RECT rect = mirror.info.rect;
        SetWindowPos(hwnd, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void OnPointer(const XEvent& event, int x, int y, int rootX, int rootY)
    {
        Mirror* mirror = FindByXWindow(event.xany.window);
        if (mirror == nullptr)
        {
            return;
        }
        lastPointerWindow = mirror->xwindow;
        FollowHostWindow(*mirror, rootX - x, rootY - y);
        wm::SetCursorPosition(POINT{rootX, rootY});
    }

    /** `state`: the pointer event's, whose modifiers (Shift, Control) the move carries. */
    void QueueMove(int rootX, int rootY, unsigned state)
    {
        if (moved && lastMove.x == rootX && lastMove.y == rootY)
        {
            return;
        }
        moved = true;
        lastMove = POINT{rootX, rootY};
        wm::QueuePointerInput(wm::InputKind::MouseMove, 0, 0, ModifiersOf(state));
    }

    void OnButton(const XButtonEvent& event)
    {
        XEvent any{};
        any.xbutton = event;
        OnPointer(any, event.x, event.y, event.x_root, event.y_root);
        Mirror* mirror = FindByXWindow(event.window);
        if (mirror == nullptr)
        {
            return;
        }
        const bool press = event.type == ButtonPress;
        switch (event.button)
        {
        case Button1:
        case Button2:
        case Button3:
        {
            const int button = event.button == Button1 ? 0 : event.button == Button3 ? 1 : 2;
            if (press && !mirror->overrideRedirect)
            {
                // Hosts forward no keys to a plug-in's window: it takes the focus on a click.
                XSetInputFocus(display(), mirror->xwindow, RevertToParent, event.time);
            }
            // The modifiers come with the pointer: the host may have had the keyboard when Shift went down.
            wm::QueuePointerInput(press ? wm::InputKind::MouseDown : wm::InputKind::MouseUp, button, 0,
                                  ModifiersOf(event.state));
            break;
        }
        case Button4:
        case Button5:
        case 6:
        case 7:
            // One notch a press; the release that follows is no notch.
            if (press)
            {
                const bool forward = event.button == Button4 || event.button == 7;
                wm::QueuePointerInput(wm::InputKind::Wheel, 0, forward ? WHEEL_DELTA : -WHEEL_DELTA,
                                      ModifiersOf(event.state));
            }
            break;
        default:
            break;
        }
    }

    void OnKey(XKeyEvent& event)
    {
        Mirror* mirror = FindByXWindow(event.window);
        if (mirror == nullptr)
        {
            return;
        }
        const bool press = event.type == KeyPress;
        KeySym typed = NoSymbol;
        std::string text;
        if (press && mirror->ic != nullptr)
        {
            char buffer[64];
            Status status = 0;
            const int count = Xutf8LookupString(mirror->ic, &event, buffer, static_cast<int>(sizeof(buffer)),
                                                &typed, &status);
            if (status == XBufferOverflow)
            {
                std::vector<char> larger(static_cast<size_t>(count));
                const int again =
                    Xutf8LookupString(mirror->ic, &event, larger.data(), count, &typed, &status);
                if (status == XLookupChars || status == XLookupBoth)
                {
                    text.assign(larger.data(), static_cast<size_t>(std::max(again, 0)));
                }
            }
            else if (status == XLookupChars || status == XLookupBoth)
            {
                text.assign(buffer, static_cast<size_t>(std::max(count, 0)));
            }
        }
        else
        {
            char buffer[64];
            const int count =
                XLookupString(&event, buffer, static_cast<int>(sizeof(buffer)), &typed, nullptr);
            if (press)
            {
                text = Latin1ToUtf8(buffer, count);
            }
        }
        const KeySym unshifted = XLookupKeysym(&event, 0);
        unsigned key = detail::VirtualKeyOf(unshifted, typed, event.keycode);
        if (key == kDeleteKey && text == "\x7f")
        {
            // Windows types nothing with Delete.
            text.clear();
        }
        if (press && typed == XK_ISO_Left_Tab && text.empty())
        {
            text = "\t";
        }
        if (key == 0)
        {
            if (!press || text.empty())
            {
                return;
            }
            key = kPacketKey;
        }
        wm::QueueKeyInput(press ? wm::InputKind::KeyDown : wm::InputKind::KeyUp, key,
                          press ? text : std::string());
    }

    void OnConfigure(const XConfigureEvent& event)
    {
        auto found = byXWindow.find(event.window);
        if (found == byXWindow.end())
        {
            return;
        }
        Mirror* mirror = FindMirror(found->second);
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
            XTranslateCoordinates(display(), mirror->host, connection->root(), 0, 0, &rootX, &rootY, &child);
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
        XTranslateCoordinates(display(), mirror->xwindow, connection->root(), 0, 0, &rootX, &rootY, &child);
        const RECT client{rootX, rootY, rootX + event.width, rootY + event.height};
        if (SameRect(client, mirror->info.client))
        {
            mirror->placed = client;
            return;
        }
        mirror->placed = client;
        const RECT& rect = mirror->info.rect;
        const RECT& old = mirror->info.client;
        SetWindowPos(hwnd, nullptr, rootX - (old.left - rect.left), rootY - (old.top - rect.top),
                     event.width + (rect.right - rect.left) - (old.right - old.left),
                     event.height + (rect.bottom - rect.top) - (old.bottom - old.top),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void OnDestroyNotify(const XDestroyWindowEvent& event)
    {
        Mirror* mirror = FindByXWindow(event.window);
        if (mirror == nullptr)
        {
            byXWindow.erase(event.window);
            return;
        }
        // Ours went with the host's window, which its host destroyed first: the stand-in goes too, as the
        // children of a destroyed Win32 window do.
        if (mirror->ic != nullptr)
        {
            XDestroyIC(mirror->ic);
            mirror->ic = nullptr;
        }
        if (focusWindow == mirror->xwindow)
        {
            focusWindow = 0;
        }
        byXWindow.erase(mirror->xwindow);
        if (mirror->host != 0)
        {
            byXWindow.erase(mirror->host);
        }
        mirror->xwindow = 0;
        mirror->mapped = false;
        const HWND hwnd = mirror->info.hwnd;
        if (mirror->host != 0)
        {
            DestroyWindow(hwnd);
        }
    }

    void Handle(XEvent& event)
    {
        switch (event.type)
        {
        case Expose:
            if (Mirror* mirror = FindByXWindow(event.xexpose.window))
            {
                PutPixels(*mirror,
                          RECT{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                               event.xexpose.y + event.xexpose.height});
            }
            break;
        case ButtonPress:
        case ButtonRelease:
            OnButton(event.xbutton);
            break;
        case MotionNotify:
        {
            // Of moves that follow each other only the last counts; a move after a click stays after it.
            while (XPending(display()) > 0)
            {
                XEvent next{};
                XPeekEvent(display(), &next);
                if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window)
                {
                    break;
                }
                XNextEvent(display(), &event);
            }
            if (FindByXWindow(event.xmotion.window) != nullptr)
            {
                OnPointer(event, event.xmotion.x, event.xmotion.y, event.xmotion.x_root,
                          event.xmotion.y_root);
                QueueMove(event.xmotion.x_root, event.xmotion.y_root, event.xmotion.state);
            }
            break;
        }
        case EnterNotify:
        case LeaveNotify:
            if (event.xcrossing.mode == NotifyNormal && FindByXWindow(event.xcrossing.window) != nullptr)
            {
                // Leaving moves the pointer where no window of ours is, which ends mouse tracking.
                OnPointer(event, event.xcrossing.x, event.xcrossing.y, event.xcrossing.x_root,
                          event.xcrossing.y_root);
                QueueMove(event.xcrossing.x_root, event.xcrossing.y_root, event.xcrossing.state);
            }
            break;
        case KeyPress:
        case KeyRelease:
            OnKey(event.xkey);
            break;
        case FocusIn:
            if (Mirror* mirror = FindByXWindow(event.xfocus.window))
            {
                if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab)
                {
                    focusWindow = mirror->xwindow;
                }
                if (mirror->ic != nullptr)
                {
                    XSetICFocus(mirror->ic);
                }
            }
            break;
        case FocusOut:
            if (Mirror* mirror = FindByXWindow(event.xfocus.window))
            {
                if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab &&
                    event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer)
                {
                    focusLeft = true;
                    if (focusWindow == mirror->xwindow)
                    {
                        focusWindow = 0;
                    }
                }
                if (mirror->ic != nullptr)
                {
                    XUnsetICFocus(mirror->ic);
                }
            }
            break;
        case ConfigureNotify:
            OnConfigure(event.xconfigure);
            break;
        case DestroyNotify:
            OnDestroyNotify(event.xdestroywindow);
            break;
        case ClientMessage:
            if (event.xclient.message_type == connection->atoms().wmProtocols && event.xclient.format == 32 &&
                static_cast<Atom>(event.xclient.data.l[0]) == connection->atoms().wmDeleteWindow)
            {
                if (Mirror* mirror = FindByXWindow(event.xclient.window))
                {
                    PostMessageA(mirror->info.hwnd, WM_CLOSE, 0, 0);
                }
            }
            break;
        case MappingNotify:
            XRefreshKeyboardMapping(&event.xmapping);
            break;
        default:
            break;
        }
    }

    /**
     * After a drain in which a window of ours lost the X focus: when it went to no window of ours (the
     * user clicked in another window of the host, say), the focus leaves the manager's windows too, as
     * when an application loses the activation on Windows, so that what has the focus ends its work
     * (an edit field commits its text, a key gesture ends). The focus comes back with the next click.
     */
    void FollowFocusLoss()
    {
        if (!focusLeft || connection == nullptr || connection->broken())
        {
            focusLeft = false;
            return;
        }
        focusLeft = false;
        if (focusWindow != 0)
        {
            return;
        }
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(display(), &focus, &revert);
        if (FindByXWindow(focus) == nullptr && GetFocus() != nullptr)
        {
            SetFocus(nullptr);
        }
    }

    /** What the notifications, made with the manager's lock held, leave for a moment without it. */
    void ApplyDeferred()
    {
        if (connection == nullptr)
        {
            return;
        }
        std::vector<std::pair<HWND, ::Window>> untitled;
        for (auto& entry : mirrors)
        {
            if (!windowsDeferred)
            {
                break;
            }
            Mirror& mirror = entry.second;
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
            std::string title(static_cast<size_t>(std::max(GetWindowTextLengthA(window.first), 0)) + 1, '\0');
            title.resize(static_cast<size_t>(
                std::max(GetWindowTextA(window.first, title.data(), static_cast<int>(title.size())), 0)));
            // Titles are UTF-8: the EWMH name for window managers that read it, the same bytes for the rest.
            XChangeProperty(display(), window.second, connection->atoms().netWmName,
                            connection->atoms().utf8String, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(title.data()),
                            static_cast<int>(title.size()));
            XStoreName(display(), window.second, title.c_str());
        }
        for (auto& entry : mirrors)
        {
            if (!windowsDeferred)
            {
                break;
            }
            if (entry.second.mapWanted && entry.second.xwindow != 0)
            {
                entry.second.mapWanted = false;
                Map(entry.second);
            }
        }
        windowsDeferred = false;
        if (focusChanged)
        {
            focusChanged = false;
            // Keys reach the manager through any window of ours that has the X focus; only when none has
            // does a window that took the focus (a dialog's control, say) ask X for it.
            const HWND top = focusWanted != nullptr ? TopLevelOf(focusWanted) : nullptr;
            Mirror* mirror = top != nullptr ? FindMirror(top) : nullptr;
            if (mirror != nullptr && mirror->xwindow != 0 && mirror->mapped && mirror->host == 0 &&
                !mirror->overrideRedirect && focusWindow == 0)
            {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display(), mirror->xwindow, &attributes) &&
                    attributes.map_state == IsViewable)
                {
                    XSetInputFocus(display(), mirror->xwindow, RevertToParent, CurrentTime);
                }
            }
        }
    }

    template <typename Session, typename Request> uint64_t OpenSession(const Request& request)
    {
        // Without a display nobody could answer: the call that asked fails.
        if (!EnsureConnection())
        {
            return 0;
        }
        auto session = std::make_unique<Session>();
        if (!session->Open(request))
        {
            CloseIfIdle();
            return 0;
        }
        const uint64_t id = nextSession++;
        sessions[id] = std::move(session);
        return id;
    }

    /** Puts what was presented since the last time, one rectangle per window. */
    void PutPresented()
    {
        if (connection == nullptr || !pixelsPresented)
        {
            return;
        }
        pixelsPresented = false;
        bool put = false;
        for (auto& entry : mirrors)
        {
            Mirror& mirror = entry.second;
            if (IsRectEmpty(&mirror.unput))
            {
                continue;
            }
            const RECT area = mirror.unput;
            mirror.unput = RECT{};
            PutPixels(mirror, area);
            put = true;
        }
        if (put)
        {
            XFlush(display());
        }
    }

    int PumpEvents(int maxEvents)
    {
        if (connection == nullptr)
        {
            return 0;
        }
        // Exposures are answered from the backing, which holds what was presented; X hears of it first.
        PutPresented();
        ++depth;
        connection->DrainWakes();
        int count = 0;
        while (count < maxEvents && connection != nullptr && !connection->broken() && XPending(display()) > 0)
        {
            XEvent event{};
            XNextEvent(display(), &event);
            ++count;
            if (XFilterEvent(&event, 0))
            {
                continue;
            }
            Handle(event);
        }
        FollowFocusLoss();
        ApplyDeferred();
        if (connection != nullptr && !connection->broken())
        {
            XFlush(display());
        }
        --depth;
        CloseIfIdle();
        return count;
    }
};

CX11Backend::CX11Backend() : m_impl(new CImpl) {}

CX11Backend::~CX11Backend()
{
    m_impl->DropConnection();
}

uint64_t CX11Backend::Now()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool CX11Backend::WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                                int64_t timeoutMs, const std::function<bool()>& ready)
{
    CImpl& impl = *m_impl;
    const uint64_t start = Now();
    auto remaining = [&]() -> int64_t
    {
        if (timeoutMs < 0)
        {
            return -1;
        }
        const int64_t passed = static_cast<int64_t>(Now() - start);
        return std::max<int64_t>(timeoutMs - passed, 0);
    };
    for (;;)
    {
        if (ready())
        {
            return true;
        }
        if (impl.connection == nullptr)
        {
            // No display: only the manager's own queue can bring something.
            const int64_t wait = remaining();
            if (wait < 0)
            {
                changed.wait(lock, ready);
            }
            else
            {
                changed.wait_for(lock, std::chrono::milliseconds(wait), ready);
            }
            return true;
        }
        lock.unlock();
        const int moved = impl.PumpEvents(kWaitBatch);
        lock.lock();
        if (moved > 0 || ready())
        {
            continue;
        }
        const int64_t wait = remaining();
        if (wait == 0)
        {
            return true;
        }
        if (impl.connection == nullptr)
        {
            continue;
        }
        lock.unlock();
        impl.connection->Wait(static_cast<int>(std::min<int64_t>(wait, 1 << 30)));
        lock.lock();
    }
}

int CX11Backend::Pump(int maxEvents)
{
    return m_impl->PumpEvents(maxEvents);
}

wm::DisplayMetrics CX11Backend::GetDisplayMetrics()
{
    CImpl& impl = *m_impl;
    if (!impl.metricsKnown.load())
    {
        // Asked before any window was shown: a connection of its own, on whatever thread asks.
        if (std::unique_ptr<CXConnection> probe = CXConnection::Open())
        {
            impl.displayWidth.store(probe->width());
            impl.displayHeight.store(probe->height());
            impl.doubleClickTime.store(probe->doubleClickTime());
            impl.metricsKnown.store(true);
        }
    }
    return wm::DisplayMetrics{impl.displayWidth.load(), impl.displayHeight.load(),
                              impl.doubleClickTime.load()};
}

bool CX11Backend::DrawsFrame(DWORD style)
{
    return (style & WS_CAPTION) == WS_CAPTION;
}

bool CX11Backend::FindHostWindow(void* hostWindow, RECT* clientRect)
{
    CImpl& impl = *m_impl;
    if (clientRect == nullptr || !impl.EnsureConnection())
    {
        return false;
    }
    const auto host = static_cast<::Window>(reinterpret_cast<uintptr_t>(hostWindow));
    XWindowAttributes attributes{};
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    if (host == 0 || !XGetWindowAttributes(impl.display(), host, &attributes) ||
        attributes.root != impl.connection->root() ||
        !XTranslateCoordinates(impl.display(), host, impl.connection->root(), 0, 0, &rootX, &rootY, &child))
    {
        impl.CloseIfIdle();
        return false;
    }
    *clientRect = RECT{rootX, rootY, rootX + attributes.width, rootY + attributes.height};
    return true;
}

void CX11Backend::Wake()
{
    std::lock_guard<std::mutex> guard(m_impl->connectionMutex);
    if (m_impl->connection != nullptr)
    {
        m_impl->connection->Wake();
    }
}

void CX11Backend::OnTopLevelChanged(wm::TopLevelChange change, const wm::TopLevelWindow& window)
{
    CImpl& impl = *m_impl;
    using wm::TopLevelChange;
    if (change == TopLevelChange::Created)
    {
        impl.mirrors[window.hwnd].info = window;
        return;
    }
    CImpl::Mirror* mirror = impl.FindMirror(window.hwnd);
    if (mirror == nullptr)
    {
        return;
    }
    mirror->info = window;
    switch (change)
    {
    case TopLevelChange::Shown:
        if (mirror->xwindow == 0 && impl.EnsureConnection())
        {
            impl.CreateXWindow(*mirror);
            impl.ApplyCursor();
        }
        if (mirror->xwindow != 0)
        {
            impl.Place(*mirror);
            if (mirror->host != 0 || mirror->overrideRedirect)
            {
                impl.Map(*mirror);
            }
            else
            {
                mirror->mapWanted = true;
                impl.windowsDeferred = true;
            }
        }
        break;
    case TopLevelChange::Hidden:
        mirror->mapWanted = false;
        if (mirror->xwindow != 0)
        {
            impl.Unmap(*mirror);
        }
        break;
    case TopLevelChange::Moved:
    case TopLevelChange::Resized:
        impl.Place(*mirror);
        break;
    case TopLevelChange::Destroyed:
        if (impl.connection != nullptr)
        {
            impl.DestroyXWindow(*mirror);
        }
        impl.mirrors.erase(window.hwnd);
        impl.CloseIfIdle();
        break;
    case TopLevelChange::Created:
        break;
    }
    if (impl.connection != nullptr)
    {
        XFlush(impl.display());
    }
}

void CX11Backend::OnCursorChanged(HCURSOR cursor)
{
    m_impl->cursor = cursor;
    m_impl->ApplyCursor();
}

void CX11Backend::OnCaptureChanged(HWND capture)
{
    CImpl& impl = *m_impl;
    if (impl.connection == nullptr)
    {
        return;
    }
    if (capture == nullptr)
    {
        if (impl.pointerGrabbed)
        {
            XUngrabPointer(impl.display(), CurrentTime);
            impl.pointerGrabbed = false;
        }
    }
    else
    {
        // Any window of ours will do: the grab reports the pointer to our windows as usual, and its moves
        // elsewhere to this one, with the screen coordinates the manager routes by.
        ::Window grabWindow =
            impl.FindByXWindow(impl.lastPointerWindow) != nullptr ? impl.lastPointerWindow : 0;
        for (const auto& entry : impl.mirrors)
        {
            if (grabWindow == 0 && entry.second.xwindow != 0 && entry.second.mapped)
            {
                grabWindow = entry.second.xwindow;
            }
        }
        if (grabWindow != 0)
        {
            impl.pointerGrabbed =
                XGrabPointer(impl.display(), grabWindow, True, kPointerGrabEvents, GrabModeAsync,
                             GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
        }
    }
    XFlush(impl.display());
}

void CX11Backend::OnFocusChanged(HWND focus)
{
    m_impl->focusWanted = focus;
    m_impl->focusChanged = true;
}

void CX11Backend::OnWindowAlphaChanged(HWND hwnd, BYTE alpha)
{
    CImpl& impl = *m_impl;
    CImpl::Mirror* mirror = impl.FindMirror(hwnd);
    if (mirror == nullptr)
    {
        return;
    }
    mirror->alpha = alpha;
    if (impl.connection != nullptr && mirror->xwindow != 0)
    {
        impl.ApplyAlpha(*mirror);
        XFlush(impl.display());
    }
}

void CX11Backend::Present(HWND root, const uint32_t* pixels, int width, int height, const RECT& dirty)
{
    // The pixels are kept at once; X gets them in Flush, one rectangle per window for all the paints of a
    // pump, rather than one request per painted window (most of them drawn over their parent's area).
    CImpl& impl = *m_impl;
    CImpl::Mirror* mirror = impl.FindMirror(root);
    if (mirror == nullptr || pixels == nullptr || width <= 0 || height <= 0)
    {
        return;
    }
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    RECT changed{};
    if (mirror->width != width || mirror->height != height || mirror->backing.size() != size)
    {
        mirror->backing.assign(pixels, pixels + size);
        mirror->width = width;
        mirror->height = height;
        changed = RECT{0, 0, width, height};
    }
    else
    {
        changed = RECT{std::clamp<LONG>(dirty.left, 0, width), std::clamp<LONG>(dirty.top, 0, height),
                       std::clamp<LONG>(dirty.right, 0, width), std::clamp<LONG>(dirty.bottom, 0, height)};
        for (LONG y = changed.top; y < changed.bottom; ++y)
        {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
            std::copy(pixels + row + changed.left, pixels + row + changed.right,
                      mirror->backing.begin() + static_cast<long>(row) + changed.left);
        }
    }
    if (IsRectEmpty(&changed))
    {
        return;
    }
    impl.pixelsPresented = true;
    if (IsRectEmpty(&mirror->unput))
    {
        mirror->unput = changed;
    }
    else
    {
        UnionRect(&mirror->unput, &mirror->unput, &changed);
    }
}

void CX11Backend::Flush()
{
    m_impl->PutPresented();
}

uint64_t CX11Backend::OpenMenu(const wm::MenuRequest& request)
{
    return m_impl->OpenSession<detail::CMenuSession>(request);
}

uint64_t CX11Backend::OpenFileDialog(const wm::FileDialogRequest& request)
{
    return m_impl->OpenSession<detail::CFileDialogSession>(request);
}

uint64_t CX11Backend::OpenMessageBox(const wm::MessageBoxRequest& request)
{
    return m_impl->OpenSession<detail::CMessageBoxSession>(request);
}

bool CX11Backend::PollModal(uint64_t id, wm::ModalAnswer* answer)
{
    auto found = m_impl->sessions.find(id);
    if (found == m_impl->sessions.end() || !found->second->Answered())
    {
        return false;
    }
    if (answer != nullptr)
    {
        *answer = found->second->Answer();
    }
    return true;
}

void CX11Backend::CloseModal(uint64_t id)
{
    auto found = m_impl->sessions.find(id);
    if (found == m_impl->sessions.end())
    {
        return;
    }
    // Taken out first: closing runs window procedures, which may look at the table.
    std::unique_ptr<detail::CModalSession> session = std::move(found->second);
    m_impl->sessions.erase(found);
    session.reset();
}

bool CX11Backend::StartProcess(const std::vector<std::string>& argv)
{
    return wm::StartDetachedProcess(argv);
}

bool CX11Backend::IsConnected() const
{
    return m_impl->connection != nullptr;
}

unsigned long CX11Backend::XWindowOf(HWND hwnd) const
{
    auto found = m_impl->mirrors.find(hwnd);
    return found != m_impl->mirrors.end() ? found->second.xwindow : 0;
}

int CX11Backend::AlphaOf(HWND hwnd) const
{
    auto found = m_impl->mirrors.find(hwnd);
    return found != m_impl->mirrors.end() ? found->second.alpha : 255;
}

int CX11Backend::ErrorCount() const
{
    return m_impl->closedErrors.load() +
           (m_impl->connection != nullptr ? m_impl->connection->errorCount() : 0);
}

bool CX11Backend::WaitForInput(int timeoutMs)
{
    CImpl& impl = *m_impl;
    if (impl.connection == nullptr)
    {
        return false;
    }
    return impl.connection->Wait(timeoutMs);
}

void CX11Backend::Sync()
{
    m_impl->PutPresented();
    if (m_impl->connection != nullptr)
    {
        XSync(m_impl->display(), False);
    }
}

CX11Backend& ProcessBackend()
{
    // Deliberately leaked, like the window manager it serves.
    static CX11Backend* backend = wm::Immortal(new CX11Backend);
    return *backend;
}

} // namespace x11
