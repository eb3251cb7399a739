// Update regions and the paint cycle: InvalidateRect adds to a window's
// update region, the queue synthesizes WM_PAINT while the region is not
// empty, and BeginPaint hands out its bounding rectangle and validates it.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/DeviceContext.h"
#include "platform/wm/detail/WindowManagerState.h"

using namespace wm::detail;

namespace
{

// Folds the window's update pieces into one rectangle clipped to the client area. The result is
// empty when there are no pieces or when they all lie outside the client area. Callers hold the
// state lock.
RECT Bounds(const Window* window)
{
    RECT bounds{};
    for (const RECT& rect : window->update)
    {
        UnionRect(&bounds, &bounds, &rect);
    }
    RECT client = ClientRect(window);
    if (!IntersectRect(&bounds, &bounds, &client))
    {
        SetRectEmpty(&bounds);
    }
    return bounds;
}

/** Appends the parts of `from` outside `cut` (at most four bands). */
void Subtract(const RECT& from, const RECT& cut, std::vector<RECT>& out)
{
    RECT overlap;
    if (!IntersectRect(&overlap, &from, &cut))
    {
        out.push_back(from);
        return;
    }
    // The top and bottom bands take the full width and the side bands only the overlap's height,
    // so no two share a pixel. Cutting {20,30,60,70} from {0,0,100,100} gives {0,0,100,30},
    // {0,70,100,100}, {0,30,20,70} and {60,30,100,70}.
    if (from.top < overlap.top)
    {
        out.push_back(RECT{from.left, from.top, from.right, overlap.top});
    }
    if (overlap.bottom < from.bottom)
    {
        out.push_back(RECT{from.left, overlap.bottom, from.right, from.bottom});
    }
    if (from.left < overlap.left)
    {
        out.push_back(RECT{from.left, overlap.top, overlap.left, overlap.bottom});
    }
    if (overlap.right < from.right)
    {
        out.push_back(RECT{overlap.right, overlap.top, from.right, overlap.bottom});
    }
}

} // namespace

// Paints nothing itself: it records the area under the lock, then wakes the queue so that a
// waiting GUI thread finds the paint work.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    InvalidateWindow(state, window, rect, erase != FALSE, false);
    WakeQueue(state);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    if (rect == nullptr)
    {
        window->update.clear();
        window->erase = false;
        return TRUE;
    }
    // One piece may split into as many as four, so the remainder is built in a second list and
    // swapped in after the loop.
    std::vector<RECT> remaining;
    for (const RECT& part : window->update)
    {
        Subtract(part, *rect, remaining);
    }
    window->update.swap(remaining);
    // A pending background erase survives a partial validation and lapses only once no piece is
    // left.
    if (window->update.empty())
    {
        window->erase = false;
    }
    return TRUE;
}

// Only reads the region, so the paint stays pending. The rectangle is optional, and the erase
// argument is ignored.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    RECT bounds = Bounds(window);
    if (rect != nullptr)
    {
        *rect = bounds;
    }
    return IsRectEmpty(&bounds) ? FALSE : TRUE;
}

// Decides under the lock but sends WM_PAINT after releasing it, because a handler that calls
// BeginPaint takes the same lock. An empty region or a window not shown sends nothing and still
// returns TRUE.
BOOL UpdateWindow(HWND hwnd)
{
    bool paint = false;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return FALSE;
        }
        paint = !window->update.empty() && IsShownChain(state, window);
    }
    if (paint)
    {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    if (paint == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT bounds{};
    bool erase = false;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return nullptr;
        }
        // The bounds and erase flag must be read before the region is cleared below.
        bounds = Bounds(window);
        erase = window->erase;
        // The whole update region is validated, as on Windows.
        window->update.clear();
        window->erase = false;
    }
    *paint = PAINTSTRUCT{};
    // Allocated for this paint cycle and freed by EndPaint, so the two calls must be paired.
    paint->hdc = new HDC__{hwnd};
    paint->rcPaint = bounds;
    if (erase)
    {
        // Sent with the lock released. A handler that returns 0 has not erased, so fErase tells
        // the painter to fill the background.
        paint->fErase =
            SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0 ? TRUE : FALSE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (paint != nullptr)
    {
        delete paint->hdc;
    }
    return TRUE;
}
