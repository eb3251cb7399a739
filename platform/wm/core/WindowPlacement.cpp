// Window geometry and z-order: positions, sizes, the z-ordered lists,
// parents and the coordinate conversions.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>

using namespace wm::detail;
using wm::TopLevelChange;

// Counts the run of topmost windows at the front of the list. Topmost windows are kept ahead of
// the others, so the count is also the index where the ordinary band begins. The caller holds the
// lock.
size_t wm::detail::TopmostCount(State& state)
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

namespace
{

/** Moves the window within its z-ordered list; returns whether its place changed. */
bool PlaceInZOrder(State& state, Window* window, HWND insertAfter)
{
    std::vector<HWND>& list = Siblings(state, window);
    auto current = std::find(list.begin(), list.end(), window->handle);
    size_t oldIndex = static_cast<size_t>(current - list.begin());
    // The window comes out before its new place is worked out, so indexes count the other windows
    // only. With A B C D, placing A after C searches B C D, finds C at 1 and inserts at 2, giving
    // B C A D. The window must already be in its list.
    list.erase(current);
    // The fallback when insertAfter is not in this list: the window goes back where it was.
    size_t index = oldIndex;
    bool topLevel = window->parent == nullptr;
    // Child windows have no topmost band, so both topmost values simply mean the front.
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
        if (insertAfter == HWND_TOPMOST)
        {
            window->exStyle |= WS_EX_TOPMOST;
            index = 0;
        }
        else if (insertAfter == HWND_NOTOPMOST)
        {
            window->exStyle &= ~WS_EX_TOPMOST;
            // The front of the ordinary band. The window is out of the list by now and does not
            // count itself.
            index = TopmostCount(state);
        }
        else if (insertAfter == HWND_BOTTOM)
        {
            window->exStyle &= ~WS_EX_TOPMOST;
            index = list.size();
        }
        else if (insertAfter == HWND_TOP)
        {
            // The top means the top of the window's own band: an ordinary window goes just behind
            // the last topmost one.
            index = (window->exStyle & WS_EX_TOPMOST) != 0 ? 0 : TopmostCount(state);
        }
        else
        {
            auto after = std::find(list.begin(), list.end(), insertAfter);
            if (after != list.end())
            {
                index = static_cast<size_t>(after - list.begin()) + 1;
                // A window never leaves its band by being placed after another one.
                size_t topmost = TopmostCount(state);
                // With two topmost windows, an ordinary one placed after the first would get index
                // 1 and is moved to 2, while a topmost one placed after an ordinary window at
                // index 4 would get 5 and is also moved to 2.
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

} // namespace

namespace
{

/** Completes a position request from the window's rect and visibility before WM_WINDOWPOSCHANGING. */
bool FillPosition(State& state, HWND hwnd, WINDOWPOS* position)
{
    // The lock ends with this function, because SetWindowPos sends a message next.
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return false;
    }
    // Values the caller asked to ignore are replaced by the current ones, so the window's
    // procedure sees real coordinates in the message.
    if ((position->flags & SWP_NOMOVE) != 0)
    {
        position->x = window->rect.left;
        position->y = window->rect.top;
    }
    if ((position->flags & SWP_NOSIZE) != 0)
    {
        position->cx = window->rect.right - window->rect.left;
        position->cy = window->rect.bottom - window->rect.top;
    }
    // A request for the state the window is already in is dropped: showing a visible window, or
    // hiding a hidden one, does nothing.
    if ((window->style & WS_VISIBLE) != 0)
    {
        position->flags &= ~SWP_SHOWWINDOW;
    }
    else
    {
        position->flags &= ~SWP_HIDEWINDOW;
    }
    // A window cannot be placed after itself, so its order is left alone.
    if (position->hwndInsertAfter == hwnd)
    {
        position->flags |= SWP_NOZORDER;
    }
    return true;
}

/** What a position change did to the window. */
struct PositionChange
{
    bool moved = false;
    bool sized = false;
    bool reordered = false;
    // Both cover the whole chain of parents, not just the window's own WS_VISIBLE bit; hidden and
    // shown below mark a switch between the two.
    bool wasShown = false;
    bool isShown = false;
    bool hidden = false;
    bool shown = false;
    bool topLevel = false;
};

/** Moves, sizes, reorders, shows or hides the window record as the position says. */
void ChangeRecord(State& state, Window* window, WINDOWPOS& position, PositionChange* change)
{
    // Works on a copy, since the old rectangle is still needed to tell what changed.
    RECT rect = window->rect;
    if ((position.flags & SWP_NOMOVE) == 0)
    {
        OffsetRect(&rect, position.x - rect.left, position.y - rect.top);
    }
    if ((position.flags & SWP_NOSIZE) == 0)
    {
        // A negative size becomes zero: a width of -5 gives a right side equal to the left.
        rect.right = rect.left + std::max(position.cx, 0);
        rect.bottom = rect.top + std::max(position.cy, 0);
    }
    change->moved = rect.left != window->rect.left || rect.top != window->rect.top;
    change->sized = rect.right - rect.left != window->rect.right - window->rect.left ||
                    rect.bottom - rect.top != window->rect.bottom - window->rect.top;
    // The flags are written back into the position, which SetWindowPos later sends with
    // WM_WINDOWPOSCHANGED, so the receiver can see that nothing moved or changed size.
    if (!change->moved)
    {
        position.flags |= SWP_NOCLIENTMOVE;
    }
    if (!change->sized)
    {
        position.flags |= SWP_NOCLIENTSIZE;
    }
    window->rect = rect;
    if ((position.flags & SWP_NOZORDER) == 0)
    {
        change->reordered = PlaceInZOrder(state, window, position.hwndInsertAfter);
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
        // A new place, size or order is reported to the parent as a change among its children;
        // otherwise only this child's visibility is passed on.
        if (change->moved || change->sized || change->reordered)
        {
            ChildrenChanged(parentWindow);
        }
        else
        {
            ChildShownChanged(parentWindow, window, (window->style & WS_VISIBLE) != 0);
        }
    }
}

/** Tells the backend what changed of a top-level window, in the order its mirror needs. */
void NotifyPositionChange(State& state, const Window* window, const PositionChange& change)
{
    // Hiding goes first and showing last, so the backend does not move or resize the window while
    // it is visible only before or after the change.
    if (change.hidden)
    {
        NotifyTopLevel(state, window, TopLevelChange::Hidden);
    }
    if (change.moved)
    {
        NotifyTopLevel(state, window, TopLevelChange::Moved);
    }
    if (change.sized)
    {
        NotifyTopLevel(state, window, TopLevelChange::Resized);
    }
    if (change.shown)
    {
        NotifyTopLevel(state, window, TopLevelChange::Shown);
    }
}

/** Applies a position to the record; false when the window went meanwhile. */
bool ApplyPosition(State& state, HWND hwnd, WINDOWPOS& position, PositionChange* change)
{
    Lock lock(state.mutex);
    // Looked up again because the lock was free while WM_WINDOWPOSCHANGING was handled, and a
    // handler may have destroyed the window.
    Window* window = Find(state, hwnd);
    if (window == nullptr)
    {
        return false;
    }
    change->topLevel = window->parent == nullptr;
    // The old screen area and visibility must be read before ChangeRecord overwrites what they are
    // derived from.
    RECT oldScreen = ScreenRect(state, window);
    change->wasShown = IsShownChain(state, window);
    ChangeRecord(state, window, position, change);
    change->isShown = IsShownChain(state, window);
    // A child shown inside a hidden parent was not on screen before and is not now, so neither
    // flag is set.
    change->hidden = change->wasShown && !change->isShown;
    change->shown = !change->wasShown && change->isShown;
    NotifyPositionChange(state, window, *change);
    if ((position.flags & SWP_NOREDRAW) == 0)
    {
        const bool changed = change->moved || change->sized || change->reordered;
        // What lay underneath needs painting only if the window was on screen and has left or
        // changed its place.
        if (change->wasShown && (change->hidden || changed))
        {
            InvalidateUncovered(state, window->parent, oldScreen);
        }
        // SWP_FRAMECHANGED repaints the window even when its place and size are the same.
        if (change->isShown && (change->shown || changed || (position.flags & SWP_FRAMECHANGED) != 0))
        {
            InvalidateWindow(state, window, nullptr, true, true);
        }
    }
    WakeQueue(state);
    return true;
}

} // namespace

// Completes the request, lets the window's procedure amend it, applies it to the record, then
// settles focus and activation and reports the result. The steps that touch the record take the
// lock themselves, so it is not held here while messages are sent.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    State& state = GetState();
    WINDOWPOS position{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!FillPosition(state, hwnd, &position))
    {
        return FALSE;
    }
    if ((position.flags & SWP_NOSENDCHANGING) == 0)
    {
        SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    }
    // The procedure may have rewritten the structure, so the handle is put back before it is used
    // in the final message.
    position.hwnd = hwnd;

    PositionChange change;
    if (!ApplyPosition(state, hwnd, position, &change))
    {
        return FALSE;
    }
    if (change.hidden)
    {
        MoveFocusOutOf(hwnd);
        if (change.topLevel)
        {
            ActivateAnotherThan(hwnd);
        }
    }
    // Only a top-level window that has just appeared is activated, not one that merely moved. The
    // flags are read after the message, so a handler can still add SWP_NOACTIVATE.
    if (change.shown && change.topLevel && (position.flags & SWP_NOACTIVATE) == 0)
    {
        Activate(hwnd, WA_ACTIVE);
    }
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // The null insertAfter has no effect, because SWP_NOZORDER keeps the order.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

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
        // Sets the first child's remembered place, so a walk that continues with GW_HWNDNEXT
        // starts without a search.
        if (Window* first = Find(state, window->children.front()))
        {
            first->siblingIndex = 0;
        }
        return window->children.front();
    }
    const std::vector<HWND>& list = Siblings(state, window);
    // The remembered index is only a hint. It is used if the list still holds this window there,
    // and otherwise the list is searched, so a reordered list costs time but does not give a wrong
    // neighbour.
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

HWND SetParent(HWND child, HWND newParent)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, child);
    if (window == nullptr)
    {
        return nullptr;
    }
    // Only the thread the window belongs to may move it to another parent.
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
    // Moves a child window between parents only: a top-level window cannot become a child here,
    // nor a child top-level. A new parent that is the window itself or lies below it would make
    // the tree a loop.
    if (window->parent == nullptr || parentWindow == nullptr || IsSelfOrDescendant(state, newParent, child))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HWND previous = window->parent;
    // Taken before the move, since the screen position and visibility depend on the parent.
    const RECT oldScreen = ScreenRect(state, window);
    const bool wasShown = IsShownChain(state, window);
    // Siblings must be asked while the window still names its old parent, or it would return the
    // wrong list.
    std::vector<HWND>& siblings = Siblings(state, window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    window->parent = newParent;
    MarkPaintable(state);
    // The window enters at the front, on top of its new siblings.
    parentWindow->children.insert(parentWindow->children.begin(), child);
    ChildrenChanged(Find(state, previous));
    ChildrenChanged(parentWindow);
    // Its rectangle is kept in parent coordinates: the window keeps its place relative to the new parent.
    if (wasShown)
    {
        InvalidateUncovered(state, previous, oldScreen);
    }
    // Visibility is asked again because the new parent may be hidden, and then there is nothing to
    // paint.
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
    // With a client origin of (100, 50) on screen, the client point (5, 5) becomes (105, 55).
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
    // The reverse of ClientToScreen. A point left of or above the client area gives negative
    // coordinates and is not an error.
    POINT origin = ClientOrigin(state, window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}
