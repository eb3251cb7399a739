// Window classes and window records: creation and destruction sequences,
// visibility, enabling, properties.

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

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Class and property names are compared only in this lower-case form, so "Button" and "BUTTON"
// both become "button". Null gives an empty key rather than a crash.
std::string ToKey(const char* text)
{
    std::string key(text != nullptr ? text : "");
    for (char& c : key)
    {
        // tolower is defined only for values of unsigned char and EOF, so a char above 127 must
        // not reach it as a negative number.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

/** A class registered by this instance, or a global class of that name. */
std::shared_ptr<WindowClass> FindClass(State& state, const std::string& key, HINSTANCE instance)
{
    for (const auto& windowClass : state.classes)
    {
        if (windowClass->key == key && windowClass->instance == instance)
        {
            return windowClass;
        }
    }
    // Reached only when the instance has no class of its own by that name; from here the instance
    // no longer matters, just the CS_GLOBALCLASS bit.
    for (const auto& windowClass : state.classes)
    {
        if (windowClass->key == key && (windowClass->style & CS_GLOBALCLASS) != 0)
        {
            return windowClass;
        }
    }
    return nullptr;
}
// Sends WM_DESTROY from the top down: the window first, then each child with its own subtree. No
// record is removed here; FreeTree does that afterwards.
void SendDestroy(HWND hwnd)
{
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    // The list is read after the window has handled WM_DESTROY, so it reflects children the
    // handler added or removed. It is a copy, because handlers further down may change the real
    // list during the walk.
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
        // The handler of an earlier sibling may already have destroyed this child.
        if (IsWindow(child))
        {
            SendDestroy(child);
        }
    }
}

// Removes a window and its subtree from the bottom up. Each window gets WM_NCDESTROY while its
// record still exists, so a handler can still read properties and control data; the record is
// unlinked and erased after that.
void FreeTree(HWND hwnd)
{
    State& state = GetState();
    // Returns a copy taken under the lock, since the recursive calls erase entries from the very
    // list being walked. A window that is gone gives an empty list.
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
    Window* window = Find(state, hwnd);
    // The handlers called above may have freed this window already, in which case there is nothing
    // left to unlink.
    if (window == nullptr)
    {
        return;
    }
    std::vector<HWND>& siblings = Siblings(state, window);
    // The stored index is a shortcut, used only if it is in range and that slot really holds this
    // window. If {A, B, C} has lost A and C still carries index 2, the slot is out of range and
    // the search finds C at 1.
    const auto at = window->siblingIndex < siblings.size() && siblings[window->siblingIndex] == hwnd
                        ? siblings.begin() + static_cast<std::ptrdiff_t>(window->siblingIndex)
                        : std::find(siblings.begin(), siblings.end(), hwnd);
    if (at != siblings.end())
    {
        siblings.erase(at);
    }
    ChildShownChanged(Find(state, window->parent), window, false, true);
    // Balances the increment in MakeRecord; UnregisterClassA refuses to remove a class while this
    // count is above zero.
    window->windowClass->windowCount--;
    ForgetWindow(state, hwnd);
    NotifyTopLevel(state, window, TopLevelChange::Destroyed);
    // The map owns the record, so this must come after the last use of `window`, the Destroyed
    // notification included.
    state.windows.erase(hwnd);
    WakeQueue(state);
}

/** True when `hwnd` is `root` or owns it, directly or through its owners. */
} // namespace

// Adds a class to the shared list and returns a non-zero atom, or 0 with the last error set. A
// class needs a non-empty name and a window procedure.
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
        // Two classes of one name can coexist only if their instances differ and neither is
        // global. "Panel" from instance A leaves B free to register "panel", but CS_GLOBALCLASS on
        // either of them makes the second call fail.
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
    // Atoms run from 0xC000 to 0xFFFF and then start again, so a number repeats after 16384
    // successful registrations. The counter is shared by all callers and advances under the state
    // lock.
    static ATOM nextAtom = 0xC000;
    ATOM atom = nextAtom;
    nextAtom = nextAtom == 0xFFFF ? 0xC000 : static_cast<ATOM>(nextAtom + 1);
    return atom;
}

// Removes a class registered by this instance, or a global class whatever instance is passed. It
// fails without changing anything if no class matches or if windows of the class still exist.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    State& state = GetState();
    Lock lock(state.mutex);
    std::string key = ToKey(className);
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
    // MakeRecord raises this count and FreeTree lowers it, so a window in the middle of its
    // destruction messages still holds its class.
    if ((*found)->windowCount > 0)
    {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    state.classes.erase(found);
    return TRUE;
}

// Creates a window with no host window attached; the whole creation sequence is in
// CreateWindowRecord.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowRecord(nullptr, exStyle, className, windowName, style, x, y, width, height, parent,
                              menu, instance, param);
}

namespace
{

/** Why a window cannot be made on this thread of that class under that parent, or 0. */
DWORD CreationError(State& state, const std::shared_ptr<WindowClass>& windowClass, HWND parent,
                    Window* parentWindow, bool child)
{
    // The thread that makes a window becomes the GUI thread, and other threads are refused while
    // any window exists. Once the window table is empty, another thread may create one and take
    // over the role.
    if (state.hasGuiThread && state.guiThread != std::this_thread::get_id() && !state.windows.empty())
    {
        return ERROR_ACCESS_DENIED;
    }
    if (windowClass == nullptr)
    {
        return ERROR_CANNOT_FIND_WND_CLASS;
    }
    // This test comes before the WS_CHILD one, so a stale parent handle is reported as an invalid
    // handle and only a null parent gives ERROR_TLW_WITH_WSCHILD.
    if (parent != nullptr && parentWindow == nullptr)
    {
        return ERROR_INVALID_WINDOW_HANDLE;
    }
    if (child && parentWindow == nullptr)
    {
        return ERROR_TLW_WITH_WSCHILD;
    }
    return 0;
}

/** Puts a new record in its parent's child list or among the top-level windows. */
void Link(State& state, Window* window, Window* parentWindow, HWND parent, HMENU menu, bool child)
{
    if (child)
    {
        window->parent = parent;
        // For a child window the menu argument carries its control id, which SendCommand and
        // SendNotify later report to the parent.
        window->id = reinterpret_cast<LONG_PTR>(menu);
        // New children go to the bottom: the first child created stays first in z-order.
        parentWindow->children.push_back(window->handle);
        ChildAppended(parentWindow, window);
        return;
    }
    // For a window without WS_CHILD the parent argument names an owner. What is stored is the
    // RootOf result for it, which need not be the handle the caller passed.
    window->owner = parentWindow != nullptr ? RootOf(state, parentWindow) : nullptr;
    // DestroyWindow reads this count to skip the search for owned windows when there are none.
    if (Window* owner = Find(state, window->owner))
    {
        ++owner->ownedCount;
    }
    // The front of the list is the top of the z-order. With two topmost windows present, a new
    // ordinary window goes in at index 2, just below them, while a new topmost one goes in at
    // index 0.
    size_t index = (window->exStyle & WS_EX_TOPMOST) != 0 ? 0 : TopmostCount(state);
    state.topLevel.insert(state.topLevel.begin() + static_cast<std::ptrdiff_t>(index), window->handle);
}

/** Makes the record of a new window, before any message; null (with the last error set) when it cannot be. */
HWND MakeRecord(void* hostWindow, DWORD exStyle, LPCSTR className, DWORD style, int* x, int* y, int* width,
                int* height, HWND parent, HMENU menu, HINSTANCE instance)
{
    // Everything from here to the return happens under one lock, so no other thread sees a
    // half-linked window. The position and size come in as pointers because defaults are written
    // back, and the caller passes the final values on in CREATESTRUCTA.
    State& state = GetState();
    const bool child = (style & WS_CHILD) != 0;
    Lock lock(state.mutex);
    std::shared_ptr<WindowClass> windowClass = FindClass(state, ToKey(className), instance);
    Window* parentWindow = Find(state, parent);
    // Zero means no objection. On an error nothing has been changed yet, so there is nothing to
    // undo.
    if (DWORD error = CreationError(state, windowClass, parent, parentWindow, child))
    {
        SetLastError(error);
        return nullptr;
    }
    state.hasGuiThread = true;
    state.guiThread = std::this_thread::get_id();

    // CW_USEDEFAULT in x decides for both coordinates, and whatever y holds is then replaced;
    // width does the same for height.
    if (*x == CW_USEDEFAULT)
    {
        *x = 0;
        *y = 0;
    }
    if (*width == CW_USEDEFAULT)
    {
        *width = child ? 0 : kDefaultWidth;
        *height = child ? 0 : kDefaultHeight;
    }
    auto window = std::make_unique<Window>();
    // The handle is a counter value, not the address of the record, so a stale handle is looked up
    // and not found instead of being dereferenced.
    HWND hwnd = reinterpret_cast<HWND>(state.nextHandle);
    state.nextHandle += 4;
    window->handle = hwnd;
    window->windowClass = windowClass;
    window->procedure = windowClass->procedure;
    // As on Windows the window stays hidden until its creation messages are through.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->instance = instance;
    window->thread = std::this_thread::get_id();
    // Negative sizes count as zero: x = 10 with width = -5 gives left and right both 10, never an
    // inverted rectangle.
    window->rect = RECT{*x, *y, *x + std::max(*width, 0), *y + std::max(*height, 0)};
    // Link reads the handle and the extended style, so both must be set before this call.
    Link(state, window.get(), parentWindow, parent, menu, child);
    windowClass->windowCount++;
    window->hostWindow = hostWindow;
    // The raw pointer is taken first because the move on the next line leaves `window` empty. The
    // map then owns the record.
    Window* record = window.get();
    state.windows[hwnd] = std::move(window);
    NotifyTopLevel(state, record, TopLevelChange::Created);
    return hwnd;
}

/** WM_SIZE and WM_MOVE with the new window's client area, as after creation on Windows. */
void SendInitialGeometry(HWND hwnd)
{
    // The window must exist on entry; CreateWindowRecord checks that just before the call.
    State& state = GetState();
    RECT rect{};
    {
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        POINT position = ClientPositionInParent(window);
        RECT client = ClientRect(window);
        rect = RECT{position.x, position.y, position.x + client.right, position.y + client.bottom};
    }
    // Both messages use the rectangle read above. A client area of 200 by 100 at (3, 22) gives {3,
    // 22, 203, 122}, so WM_SIZE carries 200 and 100, and WM_MOVE carries 3 and 22.
    SendMessageA(
        hwnd, WM_SIZE, SIZE_RESTORED,
        MAKELPARAM(static_cast<WORD>(rect.right - rect.left), static_cast<WORD>(rect.bottom - rect.top)));
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
}

} // namespace

// Runs the creation sequence: record, WM_NCCREATE, WM_CREATE, first size and move, then showing.
// Each message may destroy the window, so its existence is checked again between the steps, and
// null is returned once it is gone.
HWND wm::detail::CreateWindowRecord(void* hostWindow, DWORD exStyle, LPCSTR className, LPCSTR windowName,
                                    DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                                    HINSTANCE instance, LPVOID param)
{
    // Must precede MakeRecord, which looks the class up by name.
    RegisterSystemClasses();
    HWND hwnd =
        MakeRecord(hostWindow, exStyle, className, style, &x, &y, &width, &height, parent, menu, instance);
    if (hwnd == nullptr)
    {
        return nullptr;
    }

    // Handlers see the style as requested, WS_VISIBLE included, although the record does not have
    // that bit yet. Position and size already have defaults and negative sizes resolved.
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
    // A zero reply frees the window directly, so it gets WM_NCDESTROY but no WM_DESTROY. A reply
    // of -1 to WM_CREATE goes through DestroyWindow and sends both.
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
    SendInitialGeometry(hwnd);
    // Tests the requested style, since MakeRecord removed WS_VISIBLE from the record. A child is
    // shown with SW_SHOWNA so that it does not take activation.
    if ((style & WS_VISIBLE) != 0 && IsWindow(hwnd))
    {
        ShowWindow(hwnd, (style & WS_CHILD) != 0 ? SW_SHOWNA : SW_SHOW);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Takes a window down in a fixed order: hide, pass on activation, destroy owned windows, release
// focus and capture, then the destruction messages. Only the thread that created the window may do
// this.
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
        // A handler that calls DestroyWindow again on the same window during the sequence ends up
        // here, so the steps run only once.
        if (window->destroying)
        {
            return TRUE;
        }
        window->destroying = true;
        visible = (window->style & WS_VISIBLE) != 0;
    }
    if (visible)
    {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ActivateAnotherThan(hwnd);

    // Owned windows go first, as on Windows.
    std::vector<HWND> owned;
    {
        // Handles are collected first and destroyed after the lock is released, because each
        // destruction removes an entry from topLevel.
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
    for (HWND handle : owned)
    {
        DestroyWindow(handle);
    }

    MoveFocusOutOf(hwnd);
    HWND lostCapture = nullptr;
    {
        Lock lock(state.mutex);
        // The capture may be held by a child of the dying window, so the whole subtree is tested.
        // The state is cleared under the lock and the holder told afterwards.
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

BOOL IsWindowVisible(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    return window != nullptr && IsShownChain(state, window) ? TRUE : FALSE;
}

// Looks only at the window's own WS_DISABLED bit; a disabled parent makes no difference to the
// answer.
BOOL IsWindowEnabled(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded. A call
// that changes nothing sends no messages.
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
        // Sent while the window still counts as enabled, so that it can end a drag or similar mode
        // before WS_DISABLED is set.
        SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
        {
            Lock lock(state.mutex);
            // Looked up afresh because the WM_CANCELMODE handler may have destroyed the window.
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

// Returns the previous visibility. WS_VISIBLE is not written here; the change is left to
// SetWindowPos through its show and hide flags.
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
    // Only a change of visibility goes further, so showing a visible window or hiding a hidden one
    // sends no WM_SHOWWINDOW.
    if (show == wasVisible)
    {
        return wasVisible ? TRUE : FALSE;
    }
    SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    bool activating = command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
                      command == SW_RESTORE || command == SW_SHOWDEFAULT;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    // Commands outside the list above, such as SW_SHOWNA, and hiding leave activation alone; a
    // child is never activated from here, whatever the command.
    if (!activating || child)
    {
        flags |= SWP_NOACTIVATE;
    }
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
    return wasVisible ? TRUE : FALSE;
}

// Stores a handle under a case-insensitive name. An existing entry is overwritten in place, so a
// name occurs at most once, and the old handle is not freed.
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

// Null can mean no such window, no such property or a property that was stored as null; no last
// error is set here to tell them apart.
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

// Removes the entry and hands its value back; releasing whatever the handle refers to remains with
// the caller.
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
            HANDLE data = it->second;
            window->properties.erase(it);
            return data;
        }
    }
    return nullptr;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure != nullptr ? procedure(hwnd, message, wParam, lParam) : 0;
}
