/*
 * Keeps the one shared record of windows, queues, timers, capture and focus, with the geometry and
 * repaint rules that work on it. Helpers that take the State expect its mutex to be held, while
 * the functions in wm at the end take the lock themselves. Input is stamped with the cursor and
 * the backend's clock, queued, and the GUI thread is woken. Invalidation goes from a window down
 * to its children, found through cells that group them by place, and leaves rectangles for a later
 * paint. Changes to top-level windows, capture and focus are passed on to the backend.
 */
#include "platform/wm/detail/WindowManagerState.h"
#include "platform/wm/Immortal.h"
#include "platform/wm/detail/HotKeys.h"

#include "platform/WinBase.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace wm
{
namespace detail
{

State& GetState()
{
    // Deliberately leaked: window classes are unregistered by static
    // destructors of the framework, which may run after ours would have.
    static State* state = wm::Immortal(new State);
    return *state;
}

namespace
{

std::atomic<IBackend*> s_backend{nullptr};

} // namespace

// The pointer is atomic, so this works with or without the state's mutex.
IBackend& Backend()
{
    IBackend* backend = s_backend.load();
    return backend != nullptr ? *backend : DefaultBackend();
}

// Timers, the hover and input stamps must share one clock, so the time comes from the backend
// rather than from the system directly.
uint64_t Now(const State&)
{
    return Backend().Now();
}

bool IsGuiThread(const State& state)
{
    return !state.hasGuiThread || state.guiThread == std::this_thread::get_id();
}

Window* Find(State& state, HWND hwnd)
{
    if (hwnd == nullptr)
    {
        return nullptr;
    }
    auto found = state.windows.find(hwnd);
    return found == state.windows.end() ? nullptr : found->second.get();
}

Window* FindOrFail(State& state, HWND hwnd, const void* required)
{
    Window* window = Find(state, hwnd);
    if (window == nullptr || required == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return window;
}

// Passing the handle itself as the required value adds no condition, since a null handle fails in
// Find anyway.
Window* FindOrFail(State& state, HWND hwnd)
{
    return FindOrFail(state, hwnd, hwnd);
}

// The reference points into the parent's record or the state, so it holds only while the mutex is
// held and that record lives. A parent handle without a record leads to the top-level list.
std::vector<HWND>& Siblings(State& state, Window* window)
{
    Window* parent = Find(state, window->parent);
    return parent != nullptr ? parent->children : state.topLevel;
}

// Climbs from the window to its root and stops at the first hidden one. A null window has nothing
// to climb and counts as shown.
bool IsShownChain(State& state, Window* window)
{
    for (Window* current = window; current != nullptr; current = Find(state, current->parent))
    {
        if ((current->style & WS_VISIBLE) == 0)
        {
            return false;
        }
    }
    return true;
}

bool IsDisabledChain(State& state, Window* window)
{
    for (Window* current = window; current != nullptr; current = Find(state, current->parent))
    {
        if ((current->style & WS_DISABLED) != 0)
        {
            return true;
        }
    }
    return false;
}

DWORD FrameStyle(const Window* window)
{
    return window->scrollStylesForPopup ? window->style & ~(WS_VSCROLL | WS_HSCROLL) : window->style;
}

RECT NonClientInsets(DWORD style, DWORD exStyle)
{
    // A frame the windowing system draws lies outside the window.
    const bool drawsFrame = (style & WS_CHILD) == 0 && Backend().DrawsFrame(style);
    int frame = 0;
    if (!drawsFrame && (style & WS_THICKFRAME) != 0)
    {
        frame = kFrameThickness;
    }
    else if (!drawsFrame && (style & WS_DLGFRAME) != 0)
    {
        frame = kDialogFrameThickness;
    }
    else if (!drawsFrame && (style & WS_BORDER) != 0)
    {
        frame = kBorderThickness;
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
    {
        frame += kClientEdgeThickness;
    }
    RECT insets{frame, frame, frame, frame};
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be compared; testing for
    // either one would give a caption to a plain bordered window.
    if ((style & WS_CAPTION) == WS_CAPTION && !drawsFrame)
    {
        insets.top += kCaptionHeight;
    }
    if ((style & WS_VSCROLL) != 0)
    {
        insets.right += kScrollBarThickness;
    }
    if ((style & WS_HSCROLL) != 0)
    {
        insets.bottom += kScrollBarThickness;
    }
    return insets;
}

// A border, dialog frame or caption alone does not count here, although NonClientInsets still
// reserves room for it.
bool HasDrawnFrame(const Window* window)
{
    return (FrameStyle(window) & (WS_VSCROLL | WS_HSCROLL)) != 0 || (window->exStyle & WS_EX_CLIENTEDGE) != 0;
}

POINT ClientPositionInParent(const Window* window)
{
    RECT insets = NonClientInsets(FrameStyle(window), window->exStyle);
    return POINT{window->rect.left + insets.left, window->rect.top + insets.top};
}

// Adds up the client positions from the window to its root. A child at (10, 20) without a frame,
// in a top-level window whose client area starts at (104, 124), has its origin at (114, 144).
POINT ClientOrigin(State& state, Window* window)
{
    POINT origin{0, 0};
    for (Window* current = window; current != nullptr; current = Find(state, current->parent))
    {
        POINT position = ClientPositionInParent(current);
        origin.x += position.x;
        origin.y += position.y;
    }
    return origin;
}

RECT ScreenRect(State& state, Window* window)
{
    Window* parent = Find(state, window->parent);
    POINT origin = parent != nullptr ? ClientOrigin(state, parent) : POINT{0, 0};
    RECT rect = window->rect;
    OffsetRect(&rect, origin.x, origin.y);
    return rect;
}

RECT ClientRect(const Window* window)
{
    RECT insets = NonClientInsets(FrameStyle(window), window->exStyle);
    int width = window->rect.right - window->rect.left - insets.left - insets.right;
    int height = window->rect.bottom - window->rect.top - insets.top - insets.bottom;
    // A window smaller than its frame and scroll bars gets an empty client area instead of a
    // negative size.
    return RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

HWND RootOf(State& state, Window* window)
{
    Window* current = window;
    while (Window* parent = Find(state, current->parent))
    {
        current = parent;
    }
    return current->handle;
}

// Climbs from hwnd, so a handle without a record gives false even when it equals ancestor.
bool IsSelfOrDescendant(State& state, HWND hwnd, HWND ancestor)
{
    for (Window* current = Find(state, hwnd); current != nullptr; current = Find(state, current->parent))
    {
        if (current->handle == ancestor)
        {
            return true;
        }
    }
    return false;
}

namespace
{

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Keeps the update list free of rectangles that lie wholly inside another. One that is already
// covered, or equal to an existing one, is dropped, and existing ones inside the new one go;
// partly overlapping ones stay side by side.
void AddUpdate(Window* window, const RECT& rect)
{
    for (const RECT& existing : window->update)
    {
        if (Contains(existing, rect))
        {
            return;
        }
    }
    window->update.erase(std::remove_if(window->update.begin(), window->update.end(),
                                        [&rect](const RECT& existing) { return Contains(rect, existing); }),
                         window->update.end());
    window->update.push_back(rect);
    // Thousands of small areas (the places of a thousand widgets going) would make every addition a walk
    // over all of them: past a few, the region becomes what bounds them, which repaints a little more.
    constexpr size_t kMostRects = 64;
    // The 65th rectangle makes the list collapse into a single bounding one, from which it may
    // grow again.
    if (window->update.size() > kMostRects)
    {
        RECT bounds = window->update.front();
        for (const RECT& part : window->update)
        {
            UnionRect(&bounds, &bounds, &part);
        }
        window->update.assign(1, bounds);
    }
}

} // namespace

namespace
{
/** The most cells a side: larger bounds make the cells larger. */
constexpr LONG kMostCells = 128;

/** Enters child `index` in the cells its rectangle meets (it is the highest index yet). */
void AddToCells(ChildBuckets& buckets, size_t index)
{
    const RECT& rect = buckets.rects[index];
    if (IsRectEmpty(&rect) || buckets.columns <= 0 || buckets.rows <= 0)
    {
        return;
    }
    const int64_t side = buckets.side;
    // Works in 64 bits, as the distance between two LONG coordinates can overflow a LONG.
    const auto cell = [side](int64_t at, LONG from) { return static_cast<LONG>((at - from) / side); };
    // The right and bottom edges are exclusive, hence the - 1. With cells of 64 from origin 0, a
    // child from 60 to 128 meets columns 0 and 1, while one from 60 to 129 meets column 2 as well.
    for (LONG row = cell(rect.top, buckets.origin.y); row <= cell(int64_t{rect.bottom} - 1, buckets.origin.y);
         ++row)
    {
        for (LONG column = cell(rect.left, buckets.origin.x);
             column <= cell(int64_t{rect.right} - 1, buckets.origin.x); ++column)
        {
            buckets
                .cells[static_cast<size_t>(row) * static_cast<size_t>(buckets.columns) +
                       static_cast<size_t>(column)]
                .push_back(static_cast<uint32_t>(index));
        }
    }
}
} // namespace

// Rebuilds in two passes: the first copies each child's place and finds the bounds, which fix the
// cell size, and the second enters the children in the cells. Indexes follow the z-order, so each
// cell's list comes out ascending.
ChildBuckets& BucketsOf(State& state, Window* parent)
{
    if (parent->childBuckets == nullptr)
    {
        parent->childBuckets = std::make_shared<ChildBuckets>();
    }
    ChildBuckets& buckets = *parent->childBuckets;
    if (buckets.valid)
    {
        return buckets;
    }
    buckets.valid = true;
    const size_t count = parent->children.size();
    buckets.handles = parent->children;
    buckets.rects.assign(count, RECT{});
    buckets.shown.assign(count, 0);
    buckets.seen.assign(count, 0);
    buckets.query = 0;
    RECT bounds{};
    for (size_t i = 0; i < count; ++i)
    {
        Window* child = Find(state, parent->children[i]);
        // A handle without a record keeps its empty rectangle and hidden flag, so it enters no
        // cell but still holds its index.
        if (child == nullptr)
        {
            continue;
        }
        child->bucketIndex = i;
        buckets.rects[i] = child->rect;
        buckets.shown[i] = (child->style & WS_VISIBLE) != 0 ? 1 : 0;
        // Hidden children count in the bounds and cells too, so that showing one later needs only
        // its flag changed.
        UnionRect(&bounds, &bounds, &child->rect);
    }
    buckets.origin = POINT{bounds.left, bounds.top};
    const int64_t widest =
        std::max<int64_t>(int64_t{bounds.right} - bounds.left, int64_t{bounds.bottom} - bounds.top);
    // The + 1 keeps a side within kMostCells cells. Bounds 20000 wide give 20000 / 128 + 1 = 157
    // and so 128 columns; bounds up to 8191 wide use the minimum side of 64.
    buckets.side =
        static_cast<LONG>(std::min<int64_t>(std::max<int64_t>(64, widest / kMostCells + 1), 1 << 30));
    buckets.columns =
        static_cast<LONG>((int64_t{bounds.right} - bounds.left + buckets.side - 1) / buckets.side);
    buckets.rows = static_cast<LONG>((int64_t{bounds.bottom} - bounds.top + buckets.side - 1) / buckets.side);
    // Without a child that has an area there are no columns or rows, and the queries return before
    // they touch a cell.
    buckets.cells.assign(static_cast<size_t>(buckets.columns) * static_cast<size_t>(buckets.rows), {});
    for (size_t i = 0; i < count; ++i)
    {
        AddToCells(buckets, i);
    }
    return buckets;
}

// Tries the remembered index first and searches only when the handle there is another one. A
// failed search stores the list's size as the hint, which the bounds test rejects on the next
// call.
size_t BucketIndex(ChildBuckets& buckets, Window* child)
{
    if (child->bucketIndex >= buckets.handles.size() || buckets.handles[child->bucketIndex] != child->handle)
    {
        child->bucketIndex =
            static_cast<size_t>(std::find(buckets.handles.begin(), buckets.handles.end(), child->handle) -
                                buckets.handles.begin());
    }
    return child->bucketIndex;
}

void ChildShownChanged(Window* parent, Window* child, bool shown, bool destroyed)
{
    if (parent == nullptr || parent->childBuckets == nullptr || !parent->childBuckets->valid)
    {
        return;
    }
    ChildBuckets& buckets = *parent->childBuckets;
    const size_t index = BucketIndex(buckets, child);
    // The buckets do not know this child, so they cannot be patched and are made again on next
    // use.
    if (index >= buckets.handles.size())
    {
        buckets.valid = false;
        return;
    }
    buckets.shown[index] = shown ? 1 : 0;
    if (destroyed)
    {
        // Its index stays taken, so that those of the others hold.
        buckets.handles[index] = nullptr;
        buckets.shown[index] = 0;
    }
}

// The new child takes the highest index, which keeps the cells' lists ascending;
// ForChildrenMeeting relies on that when it stops at its limit.
void ChildAppended(Window* parent, Window* child)
{
    if (parent == nullptr || parent->childBuckets == nullptr || !parent->childBuckets->valid)
    {
        return;
    }
    ChildBuckets& buckets = *parent->childBuckets;
    const RECT& rect = child->rect;
    const RECT cells{buckets.origin.x, buckets.origin.y, buckets.origin.x + buckets.columns * buckets.side,
                     buckets.origin.y + buckets.rows * buckets.side};
    RECT inside{};
    // An empty rectangle meets no cell, so it is accepted wherever it lies; any other must fit
    // inside the cells entirely.
    if (!IsRectEmpty(&rect) && !(IntersectRect(&inside, &rect, &cells) && EqualRect(&inside, &rect)))
    {
        // Outside the cells: they are laid out again.
        buckets.valid = false;
        return;
    }
    child->bucketIndex = buckets.handles.size();
    buckets.handles.push_back(child->handle);
    buckets.rects.push_back(rect);
    buckets.shown.push_back((child->style & WS_VISIBLE) != 0 ? 1 : 0);
    buckets.seen.push_back(0);
    AddToCells(buckets, child->bucketIndex);
}

void ChildrenChanged(Window* parent)
{
    if (parent != nullptr && parent->childBuckets != nullptr)
    {
        parent->childBuckets->valid = false;
    }
}

// Works in client coordinates and calls itself for the children, moving the area into each child's
// own coordinates on the way down. A window that is hidden, itself or through an ancestor,
// collects nothing.
void InvalidateWindow(State& state, Window* window, const RECT* rect, bool erase, bool withChildren)
{
    if (!IsShownChain(state, window))
    {
        return;
    }
    MarkPaintable(state);
    RECT client = ClientRect(window);
    if (HasDrawnFrame(window))
    {
        // A repaint of the whole window, or one that reaches past the client area, includes the frame.
        RECT insets = NonClientInsets(FrameStyle(window), window->exStyle);
        RECT whole{-insets.left, -insets.top, client.right + insets.right, client.bottom + insets.bottom};
        RECT inside;
        RECT touched;
        // Without a rectangle the frame is included only when the children are. With a client area
        // 100 by 80 and a client edge of 2, a rectangle from x 90 to 102 reaches past 100 and
        // marks the frame, while one from 90 to 100 inside the client height does not.
        if (rect == nullptr
                ? withChildren
                : IntersectRect(&touched, rect, &whole) &&
                      !(IntersectRect(&inside, &touched, &client) && EqualRect(&inside, &touched)))
        {
            window->frameDirty = true;
        }
    }
    RECT area;
    if (rect != nullptr)
    {
        // An area that touches only the frame ends here: frameDirty is set already, and the update
        // region has nothing to gain.
        if (!IntersectRect(&area, rect, &client))
        {
            return;
        }
    }
    else
    {
        if (IsRectEmpty(&client))
        {
            return;
        }
        area = client;
    }
    AddUpdate(window, area);
    if (erase)
    {
        window->erase = true;
    }
    if ((window->style & WS_CLIPCHILDREN) != 0 && !withChildren)
    {
        return;
    }
    // The children that the area meets, found in their cells; gathered first, as invalidating them reuses the
    // buckets' query marks.
    std::vector<HWND> met;
    ForChildrenMeeting(state, window, area, SIZE_MAX,
                       [&](size_t index, const RECT&)
                       { met.push_back(window->childBuckets->handles[index]); });
    for (HWND childHandle : met)
    {
        Window* child = Find(state, childHandle);
        RECT part;
        if (child == nullptr || !IntersectRect(&part, &area, &child->rect))
        {
            continue;
        }
        // The child's rectangle includes its frame, so the moved part can start at negative
        // coordinates; that is how the call for the child learns that its frame was touched.
        POINT position = ClientPositionInParent(child);
        OffsetRect(&part, -position.x, -position.y);
        InvalidateWindow(state, child, &part, erase, withChildren);
    }
}

// A parent with a record takes the area alone, moved into its client coordinates. Otherwise each
// top-level window that meets the area gets its part. Children are included in both cases, even
// under WS_CLIPCHILDREN.
void InvalidateUncovered(State& state, HWND parent, RECT screenRect)
{
    if (Window* parentWindow = Find(state, parent))
    {
        POINT origin = ClientOrigin(state, parentWindow);
        OffsetRect(&screenRect, -origin.x, -origin.y);
        InvalidateWindow(state, parentWindow, &screenRect, true, true);
        return;
    }
    for (HWND handle : state.topLevel)
    {
        Window* window = Find(state, handle);
        RECT part;
        if (window == nullptr || !IntersectRect(&part, &screenRect, &window->rect))
        {
            continue;
        }
        POINT position = ClientPositionInParent(window);
        OffsetRect(&part, -position.x, -position.y);
        InvalidateWindow(state, window, &part, true, true);
    }
}

WPARAM MouseKeys(const State& state)
{
    WPARAM keys = 0;
    // The high bit of a key's state byte means that the key is down; the low bit is a toggle and
    // is left out.
    keys |= (state.keys[VK_LBUTTON] & 0x80) != 0 ? MK_LBUTTON : 0;
    keys |= (state.keys[VK_RBUTTON] & 0x80) != 0 ? MK_RBUTTON : 0;
    keys |= (state.keys[VK_MBUTTON] & 0x80) != 0 ? MK_MBUTTON : 0;
    keys |= (state.keys[VK_SHIFT] & 0x80) != 0 ? MK_SHIFT : 0;
    keys |= (state.keys[VK_CONTROL] & 0x80) != 0 ? MK_CONTROL : 0;
    return keys;
}

WPARAM MouseKeys(const State& state, const InputEvent& event)
{
    WPARAM keys = MouseKeys(state);
    if (event.modifiers >= 0)
    {
        // The event's modifiers replace both bits instead of adding to them: with 0, a Shift that
        // the key state still shows as down is cleared. The button flags stay as the key state has
        // them.
        keys = (keys & ~static_cast<WPARAM>(MK_SHIFT | MK_CONTROL)) |
               (static_cast<WPARAM>(event.modifiers) & (MK_SHIFT | MK_CONTROL));
    }
    return keys;
}

void WakeQueue(State& state)
{
    state.queueChanged.notify_all();
    Backend().Wake();
}

// Runs with the state's mutex held, and that mutex is not recursive: a backend that locks it again
// on the same thread from OnTopLevelChanged would deadlock. The same goes for the capture and
// focus notifications.
void NotifyTopLevel(State&, const Window* window, TopLevelChange change)
{
    if (window->parent != nullptr)
    {
        return;
    }
    RECT client = ClientRect(window);
    const POINT origin = ClientPositionInParent(window);
    // A top-level window's position is in screen coordinates, so this makes the client area a
    // screen rectangle like window->rect.
    OffsetRect(&client, origin.x, origin.y);
    Backend().OnTopLevelChanged(change,
                                TopLevelWindow{window->handle, window->owner, window->style, window->exStyle,
                                               window->rect, client, window->hostWindow});
}

void SetCaptureState(State& state, HWND capture)
{
    if (state.capture != capture)
    {
        // The new value is stored before the backend is told, and setting the same window again
        // tells it nothing.
        state.capture = capture;
        Backend().OnCaptureChanged(capture);
    }
}

void SetFocusState(State& state, HWND focus)
{
    if (state.focus != focus)
    {
        state.focus = focus;
        Backend().OnFocusChanged(focus);
    }
}

// With timers due at 500 and 300 and a hover begun at 100 that takes 150, the result is 250. When
// nothing is pending, due is still written, as 0.
bool NextDue(State& state, uint64_t* due)
{
    bool found = false;
    uint64_t earliest = 0;
    for (const Timer& timer : state.timers)
    {
        if (!found || timer.due < earliest)
        {
            earliest = timer.due;
            found = true;
        }
    }
    if (state.tracking.hover)
    {
        uint64_t hoverDue = state.tracking.hoverStart + state.tracking.hoverTime;
        if (!found || hoverDue < earliest)
        {
            earliest = hoverDue;
            found = true;
        }
    }
    *due = earliest;
    return found;
}

// The window's record must still be in state.windows, as its owner and owned count are read from
// it; this function does not remove it.
void ForgetWindow(State& state, HWND hwnd)
{
    auto addressed = [hwnd](const MSG& msg) { return msg.hwnd == hwnd; };
    state.posted.erase(std::remove_if(state.posted.begin(), state.posted.end(), addressed),
                       state.posted.end());
    state.routed.erase(std::remove_if(state.routed.begin(), state.routed.end(), addressed),
                       state.routed.end());
    state.timers.erase(std::remove_if(state.timers.begin(), state.timers.end(),
                                      [hwnd](const Timer& timer) { return timer.hwnd == hwnd; }),
                       state.timers.end());
    bool released = false;
    for (auto it = state.sends.begin(); it != state.sends.end();)
    {
        // A sender waiting for this window would otherwise never get an answer, so the send is
        // marked done with result 0 before it leaves the queue. The entry is shared, so erasing it
        // drops only the queue's reference.
        if ((*it)->hwnd == hwnd)
        {
            (*it)->done = true;
            (*it)->result = 0;
            it = state.sends.erase(it);
            released = true;
        }
        else
        {
            ++it;
        }
    }
    if (released)
    {
        state.sendsChanged.notify_all();
    }
    if (state.capture == hwnd)
    {
        SetCaptureState(state, nullptr);
    }
    if (state.focus == hwnd)
    {
        SetFocusState(state, nullptr);
    }
    if (state.active == hwnd)
    {
        state.active = nullptr;
    }
    if (state.mouseWindow == hwnd)
    {
        state.mouseWindow = nullptr;
        state.mouseHit = HTNOWHERE;
    }
    if (state.tracking.hwnd == hwnd)
    {
        state.tracking = MouseTracking{};
    }
    if (state.lastClick.hwnd == hwnd)
    {
        state.lastClick = LastClick{};
    }
    Window* forgotten = Find(state, hwnd);
    if (forgotten != nullptr)
    {
        if (Window* owner = Find(state, forgotten->owner))
        {
            --owner->ownedCount;
        }
    }
    // Only a window that owns others has any to let go of: thousands of widgets and invokers need no walk.
    for (auto& entry : state.windows)
    {
        // Without a record there is no count to go by, so the walk then covers all the windows.
        if (forgotten != nullptr && forgotten->ownedCount <= 0)
        {
            break;
        }
        if (entry.second->owner == hwnd)
        {
            entry.second->owner = nullptr;
        }
    }
}

} // namespace detail
} // namespace wm

namespace wm
{

using namespace detail;

// Only the pointer is kept, so the backend must outlive its use here; null brings back the default
// one. The store comes before Wake so that the wake-up reaches the new backend.
void SetBackend(IBackend* backend)
{
    s_backend.store(backend);
    Wake();
}

void Wake()
{
    State& state = GetState();
    Lock lock(state.mutex);
    WakeQueue(state);
}

bool NextDue(uint64_t* due)
{
    State& state = GetState();
    Lock lock(state.mutex);
    return detail::NextDue(state, due);
}

// Queues no event and wakes nobody. The Queue functions below copy this position into their
// events, so it has to be set before them.
void SetCursorPosition(POINT point)
{
    State& state = GetState();
    Lock lock(state.mutex);
    state.cursor = point;
}

void QueueInput(InputKind kind, int button, int delta, UINT key)
{
    State& state = GetState();
    Lock lock(state.mutex);
    state.input.push_back(InputEvent{kind, button, state.cursor, delta, key, Now(state)});
    WakeQueue(state);
}

void QueuePointerInput(InputKind kind, int button, int delta, WPARAM modifiers)
{
    State& state = GetState();
    Lock lock(state.mutex);
    InputEvent event{kind, button, state.cursor, delta, 0, Now(state)};
    // The masked value is 0 or more, which tells MouseKeys that the modifiers are known; events
    // from QueueInput keep -1 and use the key state.
    event.modifiers = static_cast<int>(modifiers & (MK_SHIFT | MK_CONTROL));
    state.input.push_back(std::move(event));
    WakeQueue(state);
}

void QueueKeyInput(InputKind kind, UINT key, std::string text)
{
    State& state = GetState();
    Lock lock(state.mutex);
    InputEvent event{kind, 0, state.cursor, 0, key, Now(state)};
    // Set even for an empty text, so that a key which types nothing differs from an event that
    // says nothing about its text.
    event.hasText = true;
    event.text = std::move(text);
    state.input.push_back(std::move(event));
    WakeQueue(state);
}

bool WaitForPendingSends(int count, int realTimeoutMs)
{
    State& state = GetState();
    Lock lock(state.mutex);
    // The wait releases the mutex, so other threads can queue their sends meanwhile. The timeout
    // runs in real time, not on the backend's clock, and the result is false when too few sends
    // are there at its end.
    return state.sendsChanged.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                                       [&] { return static_cast<int>(state.sends.size()) >= count; });
}

// Works in two stages: it destroys this thread's top-level windows with their usual messages, then
// clears under one lock whatever is left.
void Reset()
{
    State& state = GetState();
    ResetHotKeys();
    // Destroy what is left the ordinary way, so that window objects hear of it.
    for (int attempts = 0; attempts < 10000; ++attempts)
    {
        HWND hwnd = nullptr;
        {
            // The lock covers only the search, because DestroyWindow runs window procedures. Those
            // may change the list, so each round starts again from its front, and the bound on
            // rounds ends the loop even if they keep creating windows.
            Lock lock(state.mutex);
            for (HWND candidate : state.topLevel)
            {
                Window* window = Find(state, candidate);
                // Only this thread's windows are taken, and one already being destroyed is
                // skipped, as it would be found again in each round.
                if (window != nullptr && window->thread == std::this_thread::get_id() && !window->destroying)
                {
                    hwnd = candidate;
                    break;
                }
            }
        }
        if (hwnd == nullptr || !DestroyWindow(hwnd))
        {
            break;
        }
    }

    Lock lock(state.mutex);
    for (auto& pending : state.sends)
    {
        pending->done = true;
        pending->result = 0;
    }
    state.sends.clear();
    state.sendsChanged.notify_all();
    // Windows of another thread, or ones stuck in destruction, are dropped without messages.
    for (HWND handle : state.topLevel)
    {
        // The backend must hear of these windows before state.windows is cleared, since the
        // notification is built from their records.
        if (Window* window = Find(state, handle))
        {
            NotifyTopLevel(state, window, TopLevelChange::Destroyed);
        }
    }
    // nextHandle is not set back, so handles from before the reset do not come to name new
    // windows.
    state.windows.clear();
    state.topLevel.clear();
    state.paintQueue.clear();
    for (auto& windowClass : state.classes)
    {
        // The classes stay registered; only their counts return to zero, as their windows are
        // gone.
        windowClass->windowCount = 0;
    }
    state.posted.clear();
    state.routed.clear();
    state.input.clear();
    state.timers.clear();
    // From here IsGuiThread is true on any thread until a GUI thread is set again.
    state.hasGuiThread = false;
    state.guiThread = std::thread::id();
    // Capture and focus go through their setters so that the backend hears of a change; the plain
    // fields below have no one to tell.
    SetCaptureState(state, nullptr);
    SetFocusState(state, nullptr);
    state.active = nullptr;
    state.cursor = POINT{0, 0};
    state.mouseWindow = nullptr;
    state.mouseHit = HTNOWHERE;
    state.tracking = MouseTracking{};
    state.lastClick = LastClick{};
    std::fill(std::begin(state.keys), std::end(state.keys), BYTE{0});
    state.keyTexts.clear();
    state.messageTime = 0;
}

} // namespace wm
