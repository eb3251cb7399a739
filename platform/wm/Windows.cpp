// Window classes and window records: creation and destruction sequences,
// geometry, z-order, visibility, enabling, text, longs and properties.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/Controls.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>
#include <cctype>
#include <string>

using namespace wm::detail;
using wm::TopLevelChange;

namespace
{

// Size used when a top-level window is created with CW_USEDEFAULT as its width; children get 0 by
// 0 in that case.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Builds the lookup form of class and property names, so "MyClass" and "MYCLASS" give the same
// key. Null gives an empty key. Both sides of a comparison have to go through here, since stored
// keys are compared byte by byte.
std::string ToKey(const char* text)
{
    std::string key(text != nullptr ? text : "");
    for (char& c : key)
    {
        // The step through unsigned char matters: tolower is undefined for negative values, which
        // a plain char above 0x7F can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

/** A class registered by this instance, or a global class of that name. */
std::shared_ptr<WindowClass> FindClass(State& state, const std::string& key, HINSTANCE instance)
{
    // Two passes, so that a class of the caller's own instance wins over a global one, whatever
    // their order in the list. A single pass testing both conditions would return whichever was
    // registered first.
    for (const auto& windowClass : state.classes)
    {
        if (windowClass->key == key && windowClass->instance == instance)
        {
            return windowClass;
        }
    }
    for (const auto& windowClass : state.classes)
    {
        if (windowClass->key == key && (windowClass->style & CS_GLOBALCLASS) != 0)
        {
            return windowClass;
        }
    }
    return nullptr;
}

// Counts the topmost windows at the front of the top-level list, where the front is the top of the
// z-order. It stops at the first window without WS_EX_TOPMOST, so it relies on the topmost ones
// standing together at the front. The result is also the index where the ordinary windows begin.
// The caller holds the lock.
size_t TopmostCount(State& state)
{
    size_t count = 0;
    for (HWND handle : state.topLevel)
    {
        Window* window = Find(state, handle);
        if (window == nullptr || (window->exStyle & WS_EX_TOPMOST) == 0)
        {
            break;
        }
        ++count;
    }
    return count;
}

/** Moves the window within its z-ordered list; returns whether its place changed. */
bool PlaceInZOrder(State& state, Window* window, HWND insertAfter)
{
    std::vector<HWND>& list = Siblings(state, window);
    // The window is taken out before any index is worked out, so the indexes below count the other
    // windows only. With {A, B, C}, placing A after B leaves {B, C}, gives index 1 and ends as {B,
    // A, C}; 1 differs from the old 0, so the order changed. Placing B after A gives 1 again and
    // reports no change.
    auto current = std::find(list.begin(), list.end(), window->handle);
    size_t oldIndex = static_cast<size_t>(current - list.begin());
    list.erase(current);
    // The old place is the default: when insertAfter is a handle that is not in this list, the
    // window goes back where it was and the function returns false.
    size_t index = oldIndex;
    bool topLevel = window->parent == nullptr;
    // Children have no topmost band, so the three "top" values mean the same to them: index 0
    // among their siblings.
    if (!topLevel)
    {
        if (insertAfter == HWND_BOTTOM)
        {
            index = list.size();
        }
        else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
        {
            index = 0;
        }
        else
        {
            auto after = std::find(list.begin(), list.end(), insertAfter);
            if (after != list.end())
            {
                index = static_cast<size_t>(after - list.begin()) + 1;
            }
        }
    }
    else
    {
        // Top-level windows stay in two bands, topmost first. HWND_TOPMOST, HWND_NOTOPMOST and
        // HWND_BOTTOM also set or clear the style bit, while HWND_TOP keeps the window in its
        // band. With {T1, T2, N1, N2}, where T1 and T2 are topmost, moving N2 to HWND_TOP finds a
        // count of 2 and gives {T1, T2, N2, N1}. Bit and position must change together, because
        // TopmostCount reads the bands from the bits.
        if (insertAfter == HWND_TOPMOST)
        {
            window->exStyle |= WS_EX_TOPMOST;
            index = 0;
        }
        else if (insertAfter == HWND_NOTOPMOST)
        {
            window->exStyle &= ~WS_EX_TOPMOST;
            index = TopmostCount(state);
        }
        else if (insertAfter == HWND_BOTTOM)
        {
            window->exStyle &= ~WS_EX_TOPMOST;
            index = list.size();
        }
        else if (insertAfter == HWND_TOP)
        {
            index = (window->exStyle & WS_EX_TOPMOST) != 0 ? 0 : TopmostCount(state);
        }
        else
        {
            auto after = std::find(list.begin(), list.end(), insertAfter);
            if (after != list.end())
            {
                // With {T1, T2, N1}, asking for N1 after T1 gives index 1 here, which the clamp
                // below raises to 2, the start of the ordinary band. A topmost window placed after
                // an ordinary one is lowered to the end of the topmost band in the same way.
                index = static_cast<size_t>(after - list.begin()) + 1;
                // A window never leaves its band by being placed after another one.
                size_t topmost = TopmostCount(state);
                if ((window->exStyle & WS_EX_TOPMOST) != 0)
                {
                    index = std::min(index, topmost);
                }
                else
                {
                    index = std::max(index, topmost);
                }
            }
        }
    }
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), window->handle);
    if (index != oldIndex)
    {
        ChildrenChanged(Find(state, window->parent));
    }
    return index != oldIndex;
}

// Sends WM_DESTROY to the window and then down the tree, parents before children. It frees no
// record; FreeTree does that afterwards, so handlers can still reach the children of the window
// being destroyed.
void SendDestroy(HWND hwnd)
{
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    // The child list is copied under the lock and walked without it, because a handler may create
    // or destroy windows and so change the original. For the same reason each handle is tested
    // again before the message goes out.
    std::vector<HWND> children;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        if (Window* window = Find(state, hwnd))
        {
            children = window->children;
        }
    }
    for (HWND child : children)
    {
        if (IsWindow(child))
        {
            SendDestroy(child);
        }
    }
}

// Removes a window and its descendants from the state, deepest first. Each window gets
// WM_NCDESTROY while its record still exists, and the record is erased after that. Call it without
// holding the lock, as it runs window procedures.
void FreeTree(HWND hwnd)
{
    State& state = GetState();
    auto childrenOf = [&state](HWND handle)
    {
        Lock lock(state.mutex);
        Window* window = Find(state, handle);
        return window != nullptr ? window->children : std::vector<HWND>{};
    };
    for (HWND child : childrenOf(hwnd))
    {
        FreeTree(child);
    }
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    // Children made while the window was being destroyed go with it.
    for (HWND child : childrenOf(hwnd))
    {
        FreeTree(child);
    }
    Lock lock(state.mutex);
    // Looked up again because the handlers run above may already have freed this window; then
    // nothing is left to do.
    Window* window = Find(state, hwnd);
    if (window == nullptr)
    {
        return;
    }
    std::vector<HWND>& siblings = Siblings(state, window);
    // siblingIndex is only a hint left by earlier walks, so it is used when the slot really holds
    // this handle. Otherwise the list is searched.
    const auto at = window->siblingIndex < siblings.size() && siblings[window->siblingIndex] == hwnd
                        ? siblings.begin() + static_cast<std::ptrdiff_t>(window->siblingIndex)
                        : std::find(siblings.begin(), siblings.end(), hwnd);
    if (at != siblings.end())
    {
        siblings.erase(at);
    }
    ChildShownChanged(Find(state, window->parent), window, false, true);
    // UnregisterClassA refuses a class while this count is above zero, so it has to go down
    // exactly once for each record that CreateWindowRecord counted.
    window->windowClass->windowCount--;
    ForgetWindow(state, hwnd);
    NotifyTopLevel(state, window, TopLevelChange::Destroyed);
    // Erasing the map entry destroys the Window, since the map owns it through a unique_ptr. The
    // calls above that take the pointer must therefore come first.
    state.windows.erase(hwnd);
    WakeQueue(state);
}

/** True when `hwnd` is `root` or owns it, directly or through its owners. */
bool OwnsOrIs(State& state, HWND hwnd, HWND root)
{
    // Climbs from root through the owners. The walk ends because the owner chain has no loops, and
    // SetWindowLongPtrA uses this very test to keep it so: if A owns B, a request to make B the
    // owner of A climbs from B to A and is refused.
    for (Window* current = Find(state, root); current != nullptr; current = Find(state, current->owner))
    {
        if (current->handle == hwnd)
        {
            return true;
        }
    }
    return false;
}

} // namespace

// Adds a class to the shared list after checking the name and procedure. The name and the other
// fields are copied out of the caller's structure. On failure it returns 0 with the last error
// set.
ATOM RegisterClassA(const WNDCLASSA* wndClass)
{
    if (wndClass == nullptr || wndClass->lpszClassName == nullptr || wndClass->lpszClassName[0] == '\0' ||
        wndClass->lpfnWndProc == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& state = GetState();
    Lock lock(state.mutex);
    std::string key = ToKey(wndClass->lpszClassName);
    for (const auto& existing : state.classes)
    {
        // Names clash within one instance, and also across instances when either the old or the
        // new class is global. Two instances may each hold a private class of the same name.
        if (existing->key == key && (existing->instance == wndClass->hInstance ||
                                     ((existing->style | wndClass->style) & CS_GLOBALCLASS) != 0))
        {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = wndClass->lpszClassName;
    windowClass->key = key;
    windowClass->instance = wndClass->hInstance;
    windowClass->style = wndClass->style;
    windowClass->procedure = wndClass->lpfnWndProc;
    windowClass->background = wndClass->hbrBackground;
    windowClass->cursor = wndClass->hCursor;
    state.classes.push_back(windowClass);
    // Atoms run from 0xC000 to 0xFFFF and then start over; 0 stays free to mean failure. The
    // counter is shared by all callers and is changed under the state lock.
    static ATOM nextAtom = 0xC000;
    ATOM atom = nextAtom;
    nextAtom = nextAtom == 0xFFFF ? 0xC000 : static_cast<ATOM>(nextAtom + 1);
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    State& state = GetState();
    Lock lock(state.mutex);
    std::string key = ToKey(className);
    // Matches the caller's own class or a global one in a single pass, so the first match in
    // registration order is taken.
    auto found =
        std::find_if(state.classes.begin(), state.classes.end(),
                     [&](const std::shared_ptr<WindowClass>& windowClass)
                     {
                         return windowClass->key == key && (windowClass->instance == instance ||
                                                            (windowClass->style & CS_GLOBALCLASS) != 0);
                     });
    if (found == state.classes.end())
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class with living windows stays registered; the caller has to destroy those first.
    if ((*found)->windowCount > 0)
    {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    state.classes.erase(found);
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowRecord(nullptr, exStyle, className, windowName, style, x, y, width, height, parent,
                              menu, instance, param);
}

// Creates the record under the lock, then runs the creation messages without it: WM_NCCREATE,
// WM_CREATE, WM_SIZE, WM_MOVE and, if asked for, the showing. Any handler may destroy the window,
// so its existence is tested between the steps, and the caller gets null if it is gone.
// CreateWindowExA comes through here with no host window.
HWND wm::detail::CreateWindowRecord(void* hostWindow, DWORD exStyle, LPCSTR className, LPCSTR windowName,
                                    DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                                    HINSTANCE instance, LPVOID param)
{
    RegisterSystemClasses();
    State& state = GetState();
    HWND hwnd = nullptr;
    bool child = (style & WS_CHILD) != 0;
    {
        Lock lock(state.mutex);
        std::thread::id self = std::this_thread::get_id();
        // One thread at a time owns the windows. While any window exists, creation from another
        // thread fails with ERROR_ACCESS_DENIED; once the last one is gone, the next thread to
        // create a window takes over the role.
        if (state.hasGuiThread && state.guiThread != self && !state.windows.empty())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        std::shared_ptr<WindowClass> windowClass = FindClass(state, ToKey(className), instance);
        if (windowClass == nullptr)
        {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* parentWindow = Find(state, parent);
        if (parent != nullptr && parentWindow == nullptr)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A null parent passes the check above, so a child style without a parent has to be caught
        // here. The insertion below uses parentWindow for children without testing it again.
        if (child && parentWindow == nullptr)
        {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        state.hasGuiThread = true;
        state.guiThread = self;

        // CW_USEDEFAULT in x settles both coordinates, so whatever was passed as y is ignored. In
        // the same way the default width below also replaces the height.
        if (x == CW_USEDEFAULT)
        {
            x = 0;
            y = 0;
        }
        if (width == CW_USEDEFAULT)
        {
            width = child ? 0 : kDefaultWidth;
            height = child ? 0 : kDefaultHeight;
        }
        auto window = std::make_unique<Window>();
        // Handles are plain numbers 4 apart: after 0x1000 comes 0x1004. Destroying a window does
        // not give its number back here, so an old handle does not soon name a new window.
        hwnd = reinterpret_cast<HWND>(state.nextHandle);
        state.nextHandle += 4;
        window->handle = hwnd;
        window->windowClass = windowClass;
        window->procedure = windowClass->procedure;
        // As on Windows the window stays hidden until its creation messages are through.
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        window->instance = instance;
        window->thread = self;
        // Negative sizes count as 0. With x = 10 and width = -5 the rectangle runs from 10 to 10,
        // so right is never left of left unless the sum overflows.
        window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        if (child)
        {
            window->parent = parent;
            window->id = reinterpret_cast<LONG_PTR>(menu);
            // New children go to the bottom: the first child created stays first in z-order.
            parentWindow->children.push_back(hwnd);
            ChildAppended(parentWindow, window.get());
        }
        else
        {
            // For a window without WS_CHILD the parent argument names an owner. If that is itself
            // a child, its root is taken, so owners are top-level windows. ownedCount follows
            // along because DestroyWindow uses it to skip its search for owned windows.
            window->owner = parentWindow != nullptr ? RootOf(state, parentWindow) : nullptr;
            if (Window* owner = Find(state, window->owner))
            {
                ++owner->ownedCount;
            }
            // A new window goes to the top of its band. With two topmost windows in {T1, T2, N1},
            // an ordinary one is inserted at 2, giving {T1, T2, new, N1}.
            size_t index = (exStyle & WS_EX_TOPMOST) != 0 ? 0 : TopmostCount(state);
            state.topLevel.insert(state.topLevel.begin() + static_cast<std::ptrdiff_t>(index), hwnd);
        }
        windowClass->windowCount++;
        window->hostWindow = hostWindow;
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // record itself stays where it is, now owned by the map.
        Window* record = window.get();
        state.windows[hwnd] = std::move(window);
        NotifyTopLevel(state, record, TopLevelChange::Created);
    }

    // The handlers see the defaults already filled in and the sizes clamped, but the caller's full
    // style, including the WS_VISIBLE that the record does not have yet.
    CREATESTRUCTA create{param,
                         instance,
                         menu,
                         parent,
                         std::max(height, 0),
                         std::max(width, 0),
                         y,
                         x,
                         static_cast<LONG>(style),
                         windowName,
                         className,
                         exStyle};
    // Zero from WM_NCCREATE refuses the window. The record is freed directly, so the procedure
    // gets WM_NCDESTROY but no WM_DESTROY. A refusal of WM_CREATE, by returning -1, takes the full
    // DestroyWindow path instead.
    if (SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0)
    {
        if (IsWindow(hwnd))
        {
            FreeTree(hwnd);
        }
        return nullptr;
    }
    if (!IsWindow(hwnd))
    {
        return nullptr;
    }
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))
    {
        return nullptr;
    }
    RECT rect{};
    {
        // Read afresh, because the handlers may have moved or resized the window since the record
        // was made. WM_SIZE and WM_MOVE below report the client area, each value cut to 16 bits
        // for MAKELPARAM.
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        POINT position = ClientPositionInParent(window);
        RECT client = ClientRect(window);
        rect = RECT{position.x, position.y, position.x + client.right, position.y + client.bottom};
    }
    SendMessageA(
        hwnd, WM_SIZE, SIZE_RESTORED,
        MAKELPARAM(static_cast<WORD>(rect.right - rect.left), static_cast<WORD>(rect.bottom - rect.top)));
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
    if ((style & WS_VISIBLE) != 0 && IsWindow(hwnd))
    {
        // SW_SHOWNA shows a child without activating it, whereas a top-level window shown with
        // SW_SHOW becomes active.
        ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Takes a window down in a fixed order: hide it, pass activation on, destroy the windows it owns,
// move focus and capture away, send the destroy messages and free the records. The lock is dropped
// for every step that can run a handler, hence the repeated IsWindow tests near the end. Only the
// thread that created the window may call it.
BOOL DestroyWindow(HWND hwnd)
{
    State& state = GetState();
    bool visible = false;
    {
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return FALSE;
        }
        if (window->thread != std::this_thread::get_id())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler that calls DestroyWindow again for the same window ends here with success. The
        // flag is set before the first message goes out, so the sequence cannot start twice.
        if (window->destroying)
        {
            return TRUE;
        }
        window->destroying = true;
        visible = (window->style & WS_VISIBLE) != 0;
    }
    if (visible)
    {
        // Hiding goes through SetWindowPos so that the area underneath is repainted and the window
        // procedure hears of it.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ActivateAnotherThan(hwnd);

    // Owned windows go first, as on Windows.
    std::vector<HWND> owned;
    {
        Lock lock(state.mutex);
        const Window* destroyed = Find(state, hwnd);
        for (HWND handle : state.topLevel)
        {
            // Most windows own none: no walk over every top-level window for them.
            if (destroyed != nullptr && destroyed->ownedCount <= 0)
            {
                break;
            }
            Window* window = Find(state, handle);
            if (window != nullptr && window->owner == hwnd)
            {
                owned.push_back(handle);
            }
        }
    }
    // A handler may already have destroyed one of these. The nested call then finds no window and
    // returns FALSE, which is ignored.
    for (HWND handle : owned)
    {
        DestroyWindow(handle);
    }

    MoveFocusOutOf(hwnd);
    HWND lostCapture = nullptr;
    {
        Lock lock(state.mutex);
        // The capture may lie with a descendant, which goes away together with this window. The
        // holder is noted before the state is cleared, and it hears of the loss once the lock is
        // released.
        if (state.capture != nullptr && IsSelfOrDescendant(state, state.capture, hwnd))
        {
            lostCapture = state.capture;
            SetCaptureState(state, nullptr);
        }
    }
    if (lostCapture != nullptr)
    {
        SendMessageA(lostCapture, WM_CAPTURECHANGED, 0, 0);
    }

    // WM_DESTROY goes to the window first and then down to its children;
    // WM_NCDESTROY reaches the children first and the window last.
    if (IsWindow(hwnd))
    {
        SendDestroy(hwnd);
    }
    if (IsWindow(hwnd))
    {
        FreeTree(hwnd);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    return Find(state, hwnd) != nullptr ? TRUE : FALSE;
}

// Asks about the whole chain, not just this window's own WS_VISIBLE bit, unlike IsWindowEnabled
// below, which looks at the window's own bit alone.
BOOL IsWindowVisible(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    return window != nullptr && IsShownChain(state, window) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Returns the state from before the call: TRUE if the window was disabled. When the state already
// matches the request, no message is sent and nothing changes.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    State& state = GetState();
    bool wasDisabled = false;
    {
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return FALSE;
        }
        wasDisabled = (window->style & WS_DISABLED) != 0;
        if (enable && wasDisabled)
        {
            window->style &= ~WS_DISABLED;
        }
    }
    if (enable && wasDisabled)
    {
        SendMessageA(hwnd, WM_ENABLE, TRUE, 0);
    }
    else if (!enable && !wasDisabled)
    {
        // WM_CANCELMODE goes out while the window is still enabled, so it can end what it is doing
        // before the style bit is set. The handler may destroy the window, hence the new lookup
        // under the lock.
        SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
        {
            Lock lock(state.mutex);
            Window* window = Find(state, hwnd);
            if (window == nullptr)
            {
                return FALSE;
            }
            window->style |= WS_DISABLED;
        }
        // A disabled window can have neither the focus nor the capture.
        if (GetFocus() == hwnd)
        {
            SetFocus(nullptr);
        }
        if (GetCapture() == hwnd)
        {
            ReleaseCapture();
        }
        SendMessageA(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

// Turns a show command into SetWindowPos flags that touch neither place, size nor order. The
// result says whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int command)
{
    State& state = GetState();
    bool wasVisible = false;
    bool child = false;
    {
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return FALSE;
        }
        wasVisible = (window->style & WS_VISIBLE) != 0;
        child = (window->style & WS_CHILD) != 0;
    }
    bool show = command != SW_HIDE;
    // Nothing to change: no WM_SHOWWINDOW is sent and SetWindowPos is not called.
    if (show == wasVisible)
    {
        return wasVisible ? TRUE : FALSE;
    }
    SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    bool activating = command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
                      command == SW_RESTORE || command == SW_SHOWDEFAULT;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    // Children are never activated from here, whatever the command.
    if (!activating || child)
    {
        flags |= SWP_NOACTIVATE;
    }
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
    return wasVisible ? TRUE : FALSE;
}

// Every change of place, size, order or visibility made by ShowWindow, MoveWindow and
// DestroyWindow passes through here. It runs in three stages: describe the request and offer it to
// the window, apply the result under the lock, then pass on focus and activation and send
// WM_WINDOWPOSCHANGED without the lock. Coordinates are relative to the parent for a child.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    State& state = GetState();
    WINDOWPOS position{hwnd, insertAfter, x, y, cx, cy, flags};
    {
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return FALSE;
        }
        // With SWP_NOMOVE or SWP_NOSIZE the caller's numbers mean nothing, so the present ones are
        // filled in and the handler sees a true position.
        if ((flags & SWP_NOMOVE) != 0)
        {
            position.x = window->rect.left;
            position.y = window->rect.top;
        }
        if ((flags & SWP_NOSIZE) != 0)
        {
            position.cx = window->rect.right - window->rect.left;
            position.cy = window->rect.bottom - window->rect.top;
        }
        // Showing a visible window or hiding a hidden one is no change, so the flag is dropped
        // before the handler sees it.
        if ((window->style & WS_VISIBLE) != 0)
        {
            position.flags &= ~SWP_SHOWWINDOW;
        }
        else
        {
            position.flags &= ~SWP_HIDEWINDOW;
        }
        if (insertAfter == hwnd)
        {
            position.flags |= SWP_NOZORDER;
        }
    }
    if ((position.flags & SWP_NOSENDCHANGING) == 0)
    {
        // The handler gets a pointer to the local structure and may edit it. From here on the code
        // reads position, not the parameters; only the handle is put back, so that a handler
        // cannot redirect the call to another window.
        SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    }
    position.hwnd = hwnd;

    bool hidden = false;
    bool shown = false;
    bool topLevel = false;
    {
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr)
        {
            return FALSE;
        }
        topLevel = window->parent == nullptr;
        // The old screen rectangle and visibility have to be read before the record changes. They
        // tell later which area was uncovered and whether the window appeared or vanished.
        RECT oldScreen = ScreenRect(state, window);
        bool wasShown = IsShownChain(state, window);
        RECT rect = window->rect;
        if ((position.flags & SWP_NOMOVE) == 0)
        {
            // Moving shifts both corners, so the size is kept. From (10, 10, 110, 60), a move to
            // (30, 40) shifts by 20 and 30 and gives (30, 40, 130, 90). A new size of 200 by -5
            // then sets right to 230 and bottom to 40, as negative sizes count as 0.
            OffsetRect(&rect, position.x - rect.left, position.y - rect.top);
        }
        if ((position.flags & SWP_NOSIZE) == 0)
        {
            rect.right = rect.left + std::max(position.cx, 0);
            rect.bottom = rect.top + std::max(position.cy, 0);
        }
        bool moved = rect.left != window->rect.left || rect.top != window->rect.top;
        bool sized = rect.right - rect.left != window->rect.right - window->rect.left ||
                     rect.bottom - rect.top != window->rect.bottom - window->rect.top;
        // These two flags tell the WM_WINDOWPOSCHANGED handler what really stayed the same, even
        // if the caller asked for a move or a new size that made no difference.
        if (!moved)
        {
            position.flags |= SWP_NOCLIENTMOVE;
        }
        if (!sized)
        {
            position.flags |= SWP_NOCLIENTSIZE;
        }
        window->rect = rect;
        bool reordered = false;
        if ((position.flags & SWP_NOZORDER) == 0)
        {
            reordered = PlaceInZOrder(state, window, position.hwndInsertAfter);
        }
        if ((position.flags & SWP_SHOWWINDOW) != 0)
        {
            window->style |= WS_VISIBLE;
            MarkPaintable(state);
        }
        if ((position.flags & SWP_HIDEWINDOW) != 0)
        {
            window->style &= ~WS_VISIBLE;
        }
        if (Window* parentWindow = Find(state, window->parent))
        {
            if (moved || sized || reordered)
            {
                ChildrenChanged(parentWindow);
            }
            else
            {
                ChildShownChanged(parentWindow, window, (window->style & WS_VISIBLE) != 0);
            }
        }
        // Compared over the whole chain: a child whose own bit is turned on inside a hidden parent
        // is still not shown, so neither hidden nor shown becomes true.
        bool isShown = IsShownChain(state, window);
        hidden = wasShown && !isShown;
        shown = !wasShown && isShown;
        if (hidden)
        {
            NotifyTopLevel(state, window, TopLevelChange::Hidden);
        }
        if (moved)
        {
            NotifyTopLevel(state, window, TopLevelChange::Moved);
        }
        if (sized)
        {
            NotifyTopLevel(state, window, TopLevelChange::Resized);
        }
        if (shown)
        {
            NotifyTopLevel(state, window, TopLevelChange::Shown);
        }
        if ((position.flags & SWP_NOREDRAW) == 0)
        {
            // What lay beneath the old rectangle needs painting only if the window was on screen
            // there. The window itself is repainted whole if it is on screen now. SWP_NOREDRAW
            // leaves out both.
            if (wasShown && (hidden || moved || sized || reordered))
            {
                InvalidateUncovered(state, window->parent, oldScreen);
            }
            if (isShown && (shown || moved || sized || reordered || (position.flags & SWP_FRAMECHANGED) != 0))
            {
                InvalidateWindow(state, window, nullptr, true, true);
            }
        }
        WakeQueue(state);
    }
    // These steps come after the lock is released and the new state is stored, so the handlers
    // they may run see the window as it now is.
    if (hidden)
    {
        MoveFocusOutOf(hwnd);
        if (topLevel)
        {
            ActivateAnotherThan(hwnd);
        }
    }
    if (shown && topLevel && (position.flags & SWP_NOACTIVATE) == 0)
    {
        Activate(hwnd, WA_ACTIVE);
    }
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // SetWindowPos ignores the null insertAfter because of SWP_NOZORDER. Without repaint,
    // SWP_NOREDRAW suppresses the invalidation of both the window and the area it leaves.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// Answers owner, first child and sibling queries. It also stores list positions in siblingIndex as
// it goes, so that walking all siblings with GW_HWNDNEXT does not search the list anew at each
// step.
HWND GetWindow(HWND hwnd, UINT command)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return nullptr;
    }
    if (command == GW_OWNER)
    {
        return window->owner;
    }
    if (command == GW_CHILD)
    {
        if (window->children.empty())
        {
            return nullptr;
        }
        // Starts the usual walk, GW_CHILD followed by repeated GW_HWNDNEXT, with the first child's
        // place already known.
        if (Window* first = Find(state, window->children.front()))
        {
            first->siblingIndex = 0;
        }
        return window->children.front();
    }
    const std::vector<HWND>& list = Siblings(state, window);
    // The remembered index is trusted only if that slot still holds this window; after a
    // reordering the search finds the right place and the next line stores it.
    auto current = window->siblingIndex < list.size() && list[window->siblingIndex] == hwnd
                       ? list.begin() + static_cast<std::ptrdiff_t>(window->siblingIndex)
                       : std::find(list.begin(), list.end(), hwnd);
    window->siblingIndex = static_cast<size_t>(current - list.begin());
    // The neighbour's place is known too, for the next step of a walk.
    const auto remember = [&state](HWND neighbour, size_t index)
    {
        if (Window* other = Find(state, neighbour))
        {
            other->siblingIndex = index;
        }
        return neighbour;
    };
    switch (command)
    {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        // With {A, B, C} and B known at 1, the call returns C and notes 2 for it, so the next call
        // on C needs no search. At the last window the answer is null.
        return current != list.end() && current + 1 != list.end()
                   ? remember(*(current + 1), window->siblingIndex + 1)
                   : nullptr;
    case GW_HWNDPREV:
        return current != list.begin() && current != list.end()
                   ? remember(*(current - 1), window->siblingIndex - 1)
                   : nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// Moves a child to another parent and returns the old one. It sends no messages, so the lock is
// held throughout. Null means failure, with the last error telling why.
HWND SetParent(HWND child, HWND newParent)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, child);
    if (window == nullptr)
    {
        return nullptr;
    }
    if (window->thread != std::this_thread::get_id())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    Window* parentWindow = Find(state, newParent);
    if (newParent != nullptr && (parentWindow == nullptr || parentWindow->destroying))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Only children can be moved, and only to an existing window: top-level windows and a null
    // parent are refused. So is a new parent that is the child itself or lies beneath it, as that
    // would close the tree into a loop.
    if (window->parent == nullptr || parentWindow == nullptr || IsSelfOrDescendant(state, newParent, child))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HWND previous = window->parent;
    // Taken before the parent changes, because both answers depend on the chain of parents.
    const RECT oldScreen = ScreenRect(state, window);
    const bool wasShown = IsShownChain(state, window);
    std::vector<HWND>& siblings = Siblings(state, window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    window->parent = newParent;
    MarkPaintable(state);
    // Goes to the front of the list, the top of the z-order, unlike a newly created child, which
    // is added at the end.
    parentWindow->children.insert(parentWindow->children.begin(), child);
    ChildrenChanged(Find(state, previous));
    ChildrenChanged(parentWindow);
    // Its rectangle is kept in parent coordinates: the window keeps its place relative to the new parent.
    if (wasShown)
    {
        InvalidateUncovered(state, previous, oldScreen);
    }
    if (IsShownChain(state, window))
    {
        InvalidateWindow(state, window, nullptr, true, true);
    }
    WakeQueue(state);
    return previous;
}

HWND GetParent(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return nullptr;
    }
    if ((window->style & WS_CHILD) != 0)
    {
        return window->parent;
    }
    // As on Windows, a pop-up window answers with its owner, an overlapped window with none.
    return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd, rect);
    if (window == nullptr)
    {
        return FALSE;
    }
    *rect = ScreenRect(state, window);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd, rect);
    if (window == nullptr)
    {
        return FALSE;
    }
    *rect = ClientRect(window);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd, point);
    if (window == nullptr)
    {
        return FALSE;
    }
    // The client origin in screen coordinates is added here and subtracted in ScreenToClient, so
    // the two undo each other. With an origin of (100, 50), the client point (30, 20) becomes
    // (130, 70).
    POINT origin = ClientOrigin(state, window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd, point);
    if (window == nullptr)
    {
        return FALSE;
    }
    POINT origin = ClientOrigin(state, window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Text is set and read by message, so a window procedure can keep its text in its own way. The
// lock is not held during the message. The two functions below work the same way.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount)
{
    if (buffer == nullptr || maxCount <= 0)
    {
        return 0;
    }
    // The buffer is made an empty string before anything can fail, so the caller can read it even
    // after an invalid handle or a message that writes nothing.
    buffer[0] = '\0';
    if (!IsWindow(hwnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    if (!IsWindow(hwnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Returns 0 both for a stored zero and on failure; the last error is set for an unknown index.
// Styles pass through LONG, so one with the top bit set, such as WS_POPUP, comes back negative.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    switch (index)
    {
    case GWL_STYLE:
        return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->parent != nullptr ? window->parent : window->owner);
    case GWLP_ID:
        return window->id;
    case GWLP_USERDATA:
        return window->userData;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Stores the value and returns the one it replaces. No messages are sent. A refused value leaves
// the record untouched, returns 0 and sets the last error.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    LONG_PTR previous = 0;
    switch (index)
    {
    case GWL_STYLE:
        previous = static_cast<LONG>(window->style);
        window->style = static_cast<DWORD>(value);
        // Writing the style can turn WS_VISIBLE on or off without SetWindowPos, so the parent's
        // bookkeeping has to be brought up to date here as well.
        ChildShownChanged(Find(state, window->parent), window, (window->style & WS_VISIBLE) != 0);
        MarkPaintable(state);
        // The XOR leaves the bits that differ between the old and new style; a notification goes
        // out only if WS_VISIBLE is among them.
        if (((window->style ^ static_cast<DWORD>(previous)) & WS_VISIBLE) != 0)
        {
            NotifyTopLevel(state, window,
                           (window->style & WS_VISIBLE) != 0 ? TopLevelChange::Shown
                                                             : TopLevelChange::Hidden);
        }
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG>(window->exStyle);
        window->exStyle = static_cast<DWORD>(value);
        // Acts only when the bit goes from set to clear. The backend hears of it only if the
        // window was really translucent: a stored alpha of 128 counts when LWA_ALPHA is set, while
        // 255, or any alpha without that flag, already looked opaque.
        if ((window->exStyle & WS_EX_LAYERED) == 0 && (previous & WS_EX_LAYERED) != 0)
        {
            // Without the style the attributes go, as on Windows: the window is opaque again.
            const bool faded = (window->layeredFlags & LWA_ALPHA) != 0 && window->layeredAlpha != 255;
            window->layeredKey = 0;
            window->layeredAlpha = 255;
            window->layeredFlags = 0;
            if (faded && window->parent == nullptr)
            {
                Backend().OnWindowAlphaChanged(hwnd, 255);
            }
        }
        break;
    case GWLP_WNDPROC:
        if (value == 0)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        previous = reinterpret_cast<LONG_PTR>(window->instance);
        window->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_ID:
        previous = window->id;
        window->id = value;
        break;
    case GWLP_HWNDPARENT:
    {
        // The owner is always a top-level window, as at creation; one that would own itself is refused.
        Window* owner = Find(state, reinterpret_cast<HWND>(value));
        const HWND root = owner != nullptr ? RootOf(state, owner) : nullptr;
        // Three refusals: the window is a child, the value names no window, or the new owner would
        // lead back to this window. A value of 0 passes and leaves the window without an owner.
        if (window->parent != nullptr || (value != 0 && owner == nullptr) ||
            (root != nullptr && OwnsOrIs(state, hwnd, root)))
        {
            SetLastError(owner == nullptr && value != 0 ? ERROR_INVALID_WINDOW_HANDLE
                                                        : ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<LONG_PTR>(window->owner);
        // The count moves from the old owner to the new one. DestroyWindow skips its search when
        // the count is 0, so a missed increment would leave owned windows behind.
        if (Window* before = Find(state, window->owner))
        {
            --before->ownedCount;
        }
        window->owner = root;
        if (owner != nullptr)
        {
            ++Find(state, root)->ownedCount;
        }
        break;
    }
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = value;
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return previous;
}

// The 32-bit forms serve the 32-bit values only (styles and identifiers); as
// on 64-bit Windows, procedures and user data need the pointer-sized forms.
LONG GetWindowLongA(HWND hwnd, int index)
{
    if (index != GWL_STYLE && index != GWL_EXSTYLE && index != GWL_ID)
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    if (index != GWL_STYLE && index != GWL_EXSTYLE && index != GWL_ID)
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

namespace
{
/** The window when it has WS_EX_LAYERED; null (with the error set) otherwise. Lock held. */
Window* FindLayered(State& state, HWND hwnd)
{
    Window* window = FindOrFail(state, hwnd);
    if (window != nullptr && (window->exStyle & WS_EX_LAYERED) == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return window;
}
} // namespace

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindLayered(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    // Alpha counts only with LWA_ALPHA, so the effective values are compared, with 255 standing
    // for opaque. Setting 128 with the flag reports 128; a later call without the flag reports
    // 255, whatever alpha it passes. The backend is told of top-level windows only.
    const BYTE before = (window->layeredFlags & LWA_ALPHA) != 0 ? window->layeredAlpha : 255;
    window->layeredKey = key;
    window->layeredAlpha = alpha;
    window->layeredFlags = flags;
    const BYTE after = (flags & LWA_ALPHA) != 0 ? alpha : 255;
    if (after != before && window->parent == nullptr)
    {
        Backend().OnWindowAlphaChanged(hwnd, after);
    }
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindLayered(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    // Each output is optional; a null pointer just skips that value. The stored alpha is returned
    // even if LWA_ALPHA is not set, so callers have to look at the flags too.
    if (key != nullptr)
    {
        *key = window->layeredKey;
    }
    if (alpha != nullptr)
    {
        *alpha = window->layeredAlpha;
    }
    if (flags != nullptr)
    {
        *flags = window->layeredFlags;
    }
    return TRUE;
}

// Properties are a list of name and handle pairs on the window, with names compared without regard
// to case. Setting an existing name replaces its handle in place, so a name occurs once. The
// replaced handle is neither closed nor returned.
BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    if (window == nullptr || name == nullptr)
    {
        SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string key = ToKey(name);
    for (auto& property : window->properties)
    {
        if (property.first == key)
        {
            property.second = data;
            return TRUE;
        }
    }
    window->properties.emplace_back(key, data);
    return TRUE;
}

// Null stands for a missing window, a missing name, an unknown property and a property stored as
// null alike, and no error is set to tell them apart.
HANDLE GetPropA(HWND hwnd, LPCSTR name)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    if (window == nullptr || name == nullptr)
    {
        return nullptr;
    }
    std::string key = ToKey(name);
    for (const auto& property : window->properties)
    {
        if (property.first == key)
        {
            return property.second;
        }
    }
    return nullptr;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    if (window == nullptr || name == nullptr)
    {
        return nullptr;
    }
    std::string key = ToKey(name);
    for (auto it = window->properties.begin(); it != window->properties.end(); ++it)
    {
        if (it->first == key)
        {
            // The handle is copied out before the erase, which invalidates the iterator. It goes
            // back to the caller, and nothing is closed here.
            HANDLE data = it->second;
            window->properties.erase(it);
            return data;
        }
    }
    return nullptr;
}

// Calls the procedure directly, without the lock and without checking the window. A null procedure
// gives 0.
LRESULT CallWindowProcA(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure != nullptr ? procedure(hwnd, message, wParam, lParam) : 0;
}
