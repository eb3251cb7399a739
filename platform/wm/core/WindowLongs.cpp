// Window texts, window longs (subclassing included) and layered attributes.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <string>

using namespace wm::detail;
using wm::TopLevelChange;

namespace
{

// Walks from root up the chain of owners and reports whether hwnd is met, root itself included.
// The walk ends at a window without a resolvable owner, so it relies on the chain having no loop,
// which SetWindowLongPtrA keeps true by asking here first. The caller holds the lock.
bool OwnsOrIs(State& state, HWND hwnd, HWND root)
{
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

// The text travels as WM_SETTEXT, so the window's procedure, subclassed or not, decides what
// becomes of it. The state lock is not taken here.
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
    // Ends the string first, so a bad handle or a message nobody answers leaves an empty text in
    // the buffer.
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

// Zero is both the failure result and a possible value, so only the last error tells them apart.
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
        // The cast to LONG makes the result sign-extended: a style with WS_POPUP, 0x80000000,
        // comes back as a negative number.
        return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        // One index serves both relations: a child window answers with its parent, a top-level one
        // with its owner.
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

// Swaps one field under the lock and returns the old value. As in the reading form, zero may be a
// genuine old value or a failure.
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
        // Writing the style can show or hide the window without going through SetWindowPos, so the
        // parent and the paint state have to be brought up to date here.
        ChildShownChanged(Find(state, window->parent), window, (window->style & WS_VISIBLE) != 0);
        MarkPaintable(state);
        // The exclusive or leaves the bits that differ, so the backend hears only of a real flip
        // of WS_VISIBLE, not of other style changes.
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
        if ((window->exStyle & WS_EX_LAYERED) == 0 && (previous & WS_EX_LAYERED) != 0)
        {
            // Without the style the attributes go, as on Windows: the window is opaque again.
            const bool faded = (window->layeredFlags & LWA_ALPHA) != 0 && window->layeredAlpha != 255;
            window->layeredKey = 0;
            window->layeredAlpha = 255;
            window->layeredFlags = 0;
            // The test for a faded window was made before the reset above. One that was already
            // opaque looks no different now, and child windows are not reported.
            if (faded && window->parent == nullptr)
            {
                Backend().OnWindowAlphaChanged(hwnd, 255);
            }
        }
        break;
    case GWLP_WNDPROC:
        // Refused before the old procedure is touched, so a window cannot lose its procedure this
        // way.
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
        // A child window may be named as owner; its top-level window is then used instead.
        const HWND root = owner != nullptr ? RootOf(state, owner) : nullptr;
        // Refused for a child window, for a handle that does not resolve, and for an owner that is
        // this window or is owned by it at any depth. If A owns B, making B the owner of A would
        // close a loop, and OwnsOrIs would never finish walking it.
        if (window->parent != nullptr || (value != 0 && owner == nullptr) ||
            (root != nullptr && OwnsOrIs(state, hwnd, root)))
        {
            SetLastError(owner == nullptr && value != 0 ? ERROR_INVALID_WINDOW_HANDLE
                                                        : ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<LONG_PTR>(window->owner);
        // The count moves from the old owner to the new one, and setting the same owner again
        // leaves it unchanged. A value of zero only clears the owner.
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
    // The value is widened with its sign, and the cast to DWORD in SetWindowLongPtrA takes the
    // same 32 style bits back out.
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
    // Compares the opacity in effect, not the stored byte: without LWA_ALPHA a window counts as
    // 255. Going from alpha 128 with the flag to alpha 128 without it is therefore a change from
    // 128 to 255, and is reported.
    const BYTE before = (window->layeredFlags & LWA_ALPHA) != 0 ? window->layeredAlpha : 255;
    // All three are stored as given, even those the flags leave unused, so
    // GetLayeredWindowAttributes returns exactly what was set.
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
    // Each output is optional, and a null pointer just skips that value.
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
