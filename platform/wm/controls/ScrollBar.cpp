// Standard scroll bars: their values (GetScrollInfo, SetScrollInfo), their
// geometry and look, and the tracking of a press on them, which takes the
// mouse until the button is released and tells the window through
// WM_VSCROLL and WM_HSCROLL. ScrollWindow moves a window's content.

#include "platform/WinBase.h"
#include "platform/wm/detail/Controls.h"

#include <algorithm>
#include <cstdint>

using namespace wm::detail;

namespace
{

// Lays out, paints and drives the scroll bars in a window's frame, from values kept in its window
// record. A layout measures along the bar from its start, and painting, hit testing and dragging
// share it, so they agree on where the thumb is. A press takes the capture and starts tracking;
// input is then routed here until the button is released, the capture is lost or the bar or window
// goes, and one function ends the press. Values are read and written under the state lock, but
// scroll messages are sent without it, because a handler may call back into these functions.
constexpr int kMinimumThumb = 8;
// Timer identifiers belong to a window, so a timer of the window's own with this value would be
// replaced by the repeat.
constexpr UINT_PTR kRepeatTimer = 0xFFFE5C01;
// In milliseconds. A held arrow scrolls at once, again after about 400 and then about every 50.
constexpr UINT kRepeatDelay = 400;
constexpr UINT kRepeatInterval = 50;

/** The one press on a standard scroll bar being tracked. */
struct Tracking
{
    // Null while no press is tracked.
    HWND hwnd = nullptr;
    int bar = SB_VERT;
    ScrollPart part = ScrollPart::None;
    /** Where the pointer took the thumb, from the thumb's start. */
    int grab = 0;
};

// Used without the state lock, so the functions that touch it must stay on one thread.
Tracking s_tracking;

// The number of steps between the lowest and highest position: 0 to 99 with a page of 10 gives 90.
// It is 64 bits wide because a range from -2000000000 to 2000000000 does not fit an int.
int64_t Span(const ScrollBarState& bar)
{
    return int64_t{MaxScrollPosition(bar)} - bar.min;
}

/** The bar's rectangle (window coordinates), its values and whether it is usable; false without the bar. */
bool ReadBar(HWND hwnd, int bar, RECT* rect, ScrollBarState* values, bool* enabled)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    const DWORD style = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (window == nullptr || (FrameStyle(window) & style) == 0)
    {
        return false;
    }
    // The insets move the client rectangle into window coordinates. The bars lie just outside its
    // right and bottom edges, and where both are present the corner between them belongs to
    // neither.
    RECT insets = NonClientInsets(FrameStyle(window), window->exStyle);
    RECT client = ClientRect(window);
    OffsetRect(&client, insets.left, insets.top);
    *rect = bar == SB_VERT
                ? RECT{client.right, client.top, client.right + kScrollBarThickness, client.bottom}
                : RECT{client.left, client.bottom, client.right, client.bottom + kScrollBarThickness};
    *values = window->scrollBars[bar];
    *enabled = !IsDisabledChain(state, window);
    return true;
}

/** The bar's layout now, and the pointer in window coordinates. */
bool CurrentLayout(HWND hwnd, int bar, ScrollBarLayout* layout, ScrollBarState* values, POINT* pointer)
{
    RECT rect{};
    bool enabled = false;
    if (!ReadBar(hwnd, bar, &rect, values, &enabled))
    {
        return false;
    }
    *layout = LayoutScrollBar(rect, bar == SB_VERT, *values, enabled,
                              values->tracking ? values->trackPos : values->pos);
    // Optional, for callers that need only the layout. The cursor comes in screen coordinates, so
    // the window's origin is taken off.
    if (pointer != nullptr)
    {
        RECT window{};
        GetCursorPos(pointer);
        GetWindowRect(hwnd, &window);
        pointer->x -= window.left;
        pointer->y -= window.top;
    }
    return true;
}

// Only 16 bits of the position fit the message: 70000 arrives as 4464. During a drag GetScrollInfo
// with SIF_TRACKPOS gives the full value. The call returns after the handler has run, which may
// have changed the values or destroyed the window.
void SendScroll(HWND hwnd, int bar, WORD request, int position)
{
    SendMessageA(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(request, static_cast<WORD>(position)), 0);
}

// The default stands for LineDown; a thumb press must not come here. The codes serve both bars, as
// SB_LINELEFT and its kin equal the vertical ones.
WORD RequestOf(ScrollPart part)
{
    switch (part)
    {
    case ScrollPart::LineUp:
        return SB_LINEUP;
    case ScrollPart::PageUp:
        return SB_PAGEUP;
    case ScrollPart::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_LINEDOWN;
    }
}

void SetTracking(HWND hwnd, int bar, bool tracking, int trackPos)
{
    State& state = GetState();
    Lock lock(state.mutex);
    // Looked up afresh because a handler may have destroyed the window since the press; then there
    // is nothing to record.
    if (Window* window = Find(state, hwnd))
    {
        window->scrollBars[bar].tracking = tracking;
        window->scrollBars[bar].trackPos = trackPos;
    }
}

void EndTracking(bool release)
{
    // Cleared before any message goes out, so a handler that leads back here finds no press to end
    // a second time.
    Tracking ended = s_tracking;
    s_tracking = Tracking{};
    if (!IsWindow(ended.hwnd))
    {
        return;
    }
    KillTimer(ended.hwnd, kRepeatTimer);
    // The final position is sent while the bar still counts as tracking, so a handler asking for
    // SIF_TRACKPOS gets the dragged value. Once tracking is off the thumb is drawn at pos again,
    // and jumps back unless the window has set the new position.
    if (ended.part == ScrollPart::Thumb)
    {
        ScrollBarLayout layout;
        ScrollBarState values;
        if (CurrentLayout(ended.hwnd, ended.bar, &layout, &values, nullptr))
        {
            SendScroll(ended.hwnd, ended.bar, SB_THUMBPOSITION, values.trackPos);
        }
        SetTracking(ended.hwnd, ended.bar, false, 0);
    }
    SendScroll(ended.hwnd, ended.bar, SB_ENDSCROLL, 0);
    // The handlers above may have given the mouse to another window, whose capture must not be
    // released here.
    if (release && GetCapture() == ended.hwnd)
    {
        ReleaseCapture();
    }
    InvalidateFrame(ended.hwnd);
}

/** Repeats a line or page request while the pointer stays on the pressed part. */
void CALLBACK RepeatTimer(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    // A tick can arrive after its press has ended; it then stops its own timer.
    if (s_tracking.hwnd != hwnd || s_tracking.part == ScrollPart::Thumb)
    {
        KillTimer(hwnd, kRepeatTimer);
        return;
    }
    // Setting the same identifier again replaces the first long delay with the short interval. It
    // comes before the message, so a press that ends in the handler leaves no timer armed by this
    // tick.
    SetTimer(hwnd, kRepeatTimer, kRepeatInterval, &RepeatTimer);
    ScrollBarLayout layout;
    ScrollBarState values;
    POINT pointer{};
    // Off the pressed part the timer keeps running but sends nothing, and scrolling resumes when
    // the pointer returns. Paging also halts by itself once the thumb arrives under the pointer,
    // as the hit is then the thumb.
    if (CurrentLayout(hwnd, s_tracking.bar, &layout, &values, &pointer) &&
        HitScrollBar(layout, pointer) == s_tracking.part)
    {
        SendScroll(hwnd, s_tracking.bar, RequestOf(s_tracking.part), 0);
    }
}

} // namespace

namespace wm
{
namespace detail
{

// The last position that still fills a page: 0 to 99 with a page of 10 ends at 90. A page of 0
// counts as 1 and ends at 99, and a page larger than the range gives min.
int MaxScrollPosition(const ScrollBarState& bar)
{
    int64_t page = std::max<int64_t>(bar.page, 1);
    int64_t highest = int64_t{bar.max} - page + 1;
    return static_cast<int>(std::max<int64_t>(highest, bar.min));
}

ScrollBarLayout LayoutScrollBar(const RECT& rect, bool vertical, const ScrollBarState& bar, bool enabled,
                                int position)
{
    ScrollBarLayout layout;
    layout.bar = rect;
    layout.vertical = vertical;
    const int length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    const int thickness = vertical ? rect.right - rect.left : rect.bottom - rect.top;
    // The arrows are square until the bar is too short for two. A thickness of 16 on a length of
    // 20 gives two arrows of 10 and no track.
    layout.arrow = std::max(0, std::min(thickness, length / 2));
    layout.trackStart = layout.arrow;
    layout.trackEnd = std::max(layout.trackStart, length - layout.arrow);
    // Content that fits its page has nowhere to scroll, so the bar is disabled even in an enabled
    // window. This also keeps the division by Span below from being by zero.
    layout.enabled = enabled && Span(bar) > 0;
    if (!layout.enabled)
    {
        return layout;
    }
    const int64_t track = layout.trackEnd - layout.trackStart;
    const int64_t range = int64_t{bar.max} - bar.min + 1;
    // The thumb takes the page's share of the track: a track of 168, a page of 10 and a range of
    // 100 give 16. Without a page it is as long as an arrow.
    int64_t thumb = bar.page == 0 ? layout.arrow : std::max<int64_t>(track * bar.page / range, kMinimumThumb);
    // The bar stays enabled without a thumb; its arrows work and HitScrollBar splits the track in
    // two.
    if (thumb > track || track <= 0)
    {
        return layout;
    }
    const int64_t clamped = std::min<int64_t>(std::max(position, bar.min), MaxScrollPosition(bar));
    // Spreads the positions over the room the thumb can move in. With that track of 168 and thumb
    // of 16, position 45 of a span of 90 gives 45 * 152 / 90 = 76 from the track's start.
    const int64_t offset = (clamped - bar.min) * (track - thumb) / Span(bar);
    layout.hasThumb = true;
    layout.thumbStart = layout.trackStart + static_cast<int>(offset);
    layout.thumbEnd = layout.thumbStart + static_cast<int>(thumb);
    return layout;
}

ScrollPart HitScrollBar(const ScrollBarLayout& layout, POINT point)
{
    // A disabled bar has no parts, so a press on it starts no tracking.
    if (!layout.enabled || !PtInRect(&layout.bar, point))
    {
        return ScrollPart::None;
    }
    const int along = layout.vertical ? point.y - layout.bar.top : point.x - layout.bar.left;
    const int length =
        layout.vertical ? layout.bar.bottom - layout.bar.top : layout.bar.right - layout.bar.left;
    if (along < layout.trackStart)
    {
        return ScrollPart::LineUp;
    }
    if (along >= layout.trackEnd || along >= length)
    {
        return ScrollPart::LineDown;
    }
    if (!layout.hasThumb)
    {
        // With no thumb to compare against, the nearer half of the track pages up and the other
        // down.
        return along < (layout.trackStart + layout.trackEnd) / 2 ? ScrollPart::PageUp : ScrollPart::PageDown;
    }
    if (along < layout.thumbStart)
    {
        return ScrollPart::PageUp;
    }
    // The thumb's end is exclusive: a thumb from 92 to 108 is hit at 107, while 108 pages down.
    return along < layout.thumbEnd ? ScrollPart::Thumb : ScrollPart::PageDown;
}

int ScrollPositionAt(const ScrollBarLayout& layout, const ScrollBarState& bar, int thumbStart)
{
    // The distance the thumb can travel. When it is zero there is one position only, and nothing
    // to divide by.
    const int64_t free = int64_t{layout.trackEnd} - layout.trackStart - (layout.thumbEnd - layout.thumbStart);
    if (!layout.hasThumb || free <= 0)
    {
        return bar.min;
    }
    // Dragging past either end holds the thumb there.
    const int64_t offset = std::min<int64_t>(std::max<int64_t>(thumbStart - layout.trackStart, 0), free);
    // The inverse of the layout's offset, rounded to the nearest position by doubling both sides
    // and adding half the divisor. With 152 free and a span of 90, an offset of 77 gives (77 * 90
    // * 2 + 152) / 304 = 46.
    return static_cast<int>(bar.min + (offset * Span(bar) * 2 + free) / (free * 2));
}

void PaintScrollBar(HDC hdc, const ScrollBarLayout& layout, ScrollPart pressed)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF pressedFace = GetSysColor(COLOR_SCROLLBAR);
    FillColour(hdc, layout.bar, face);
    // Turns two distances along the bar into a rectangle across its full thickness, so the rest
    // need not care about direction.
    auto span = [&layout](int from, int to)
    {
        return layout.vertical
                   ? RECT{layout.bar.left, layout.bar.top + from, layout.bar.right, layout.bar.top + to}
                   : RECT{layout.bar.left + from, layout.bar.top, layout.bar.left + to, layout.bar.bottom};
    };
    const int length =
        layout.vertical ? layout.bar.bottom - layout.bar.top : layout.bar.right - layout.bar.left;
    const RECT first = span(0, layout.arrow);
    const RECT last = span(length - layout.arrow, length);
    if (pressed == ScrollPart::LineUp)
    {
        FillColour(hdc, first, pressedFace);
    }
    if (pressed == ScrollPart::LineDown)
    {
        FillColour(hdc, last, pressedFace);
    }
    // The thumb's ends are set only when there is a thumb, so a pressed track without one is not
    // highlighted.
    if (layout.hasThumb && pressed == ScrollPart::PageUp)
    {
        FillColour(hdc, span(layout.trackStart, layout.thumbStart), Mix(face, pressedFace, 128));
    }
    if (layout.hasThumb && pressed == ScrollPart::PageDown)
    {
        FillColour(hdc, span(layout.thumbEnd, layout.trackEnd), Mix(face, pressedFace, 128));
    }
    const COLORREF glyph = GetSysColor(layout.enabled ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
    // Drawn after the pressed fills, which would cover them.
    DrawArrow(hdc, first, layout.vertical ? ArrowDirection::Up : ArrowDirection::Left, glyph);
    DrawArrow(hdc, last, layout.vertical ? ArrowDirection::Down : ArrowDirection::Right, glyph);
    if (layout.hasThumb)
    {
        RECT thumb = span(layout.thumbStart, layout.thumbEnd);
        // The thumb stands 2 pixels clear of the bar's long edges.
        if (layout.vertical)
        {
            thumb.left += 2;
            thumb.right -= 2;
        }
        else
        {
            thumb.top += 2;
            thumb.bottom -= 2;
        }
        FillColour(hdc, thumb, pressed == ScrollPart::Thumb ? GetSysColor(COLOR_BTNSHADOW) : pressedFace);
    }
}

ScrollPart TrackedPart(HWND hwnd, int bar)
{
    // A window can have both bars, so the bar must match as well as the window.
    return s_tracking.hwnd == hwnd && s_tracking.bar == bar ? s_tracking.part : ScrollPart::None;
}

void BeginScrollBarTracking(HWND hwnd, int bar, POINT point)
{
    // One press at a time: a second is ignored while the first one's window lives. A press left
    // over from a destroyed window does not block and is overwritten.
    if (s_tracking.hwnd != nullptr && IsWindow(s_tracking.hwnd))
    {
        return;
    }
    ScrollBarLayout layout;
    ScrollBarState values;
    if (!CurrentLayout(hwnd, bar, &layout, &values, nullptr))
    {
        return;
    }
    RECT window{};
    GetWindowRect(hwnd, &window);
    POINT local{point.x - window.left, point.y - window.top};
    ScrollPart part = HitScrollBar(layout, local);
    if (part == ScrollPart::None)
    {
        return;
    }
    // The capture must be held once tracking starts, since RouteScrollBarTracking takes its loss
    // as the end of the press.
    SetCapture(hwnd);
    s_tracking = Tracking{hwnd, bar, part, 0};
    if (part == ScrollPart::Thumb)
    {
        const int along = layout.vertical ? local.y - layout.bar.top : local.x - layout.bar.left;
        // Remembers where within the thumb it was taken. Pressed at 97 on a thumb starting at 92
        // gives 5, so a pointer at 107 later puts the thumb at 102 instead of jumping to the
        // pointer.
        s_tracking.grab = along - layout.thumbStart;
        // From here the layout follows trackPos; starting it at pos keeps the thumb in place.
        SetTracking(hwnd, bar, true, values.pos);
    }
    else
    {
        SendScroll(hwnd, bar, RequestOf(part), 0);
        SetTimer(hwnd, kRepeatTimer, kRepeatDelay, &RepeatTimer);
    }
    InvalidateFrame(hwnd);
}

// True means the press has used the event up; false leaves it to normal handling.
bool RouteScrollBarTracking(const InputEvent& event)
{
    if (s_tracking.hwnd == nullptr)
    {
        return false;
    }
    if (!IsWindow(s_tracking.hwnd) || GetCapture() != s_tracking.hwnd)
    {
        // The window went, or another one took the mouse: the press is over.
        EndTracking(false);
        return false;
    }
    if (event.kind == wm::InputKind::MouseUp && event.button == 0)
    {
        EndTracking(true);
        return true;
    }
    // Other input is swallowed while the press lasts. Arrows and pages repeat from the timer, so
    // movement matters only to the thumb.
    if (event.kind != wm::InputKind::MouseMove || s_tracking.part != ScrollPart::Thumb)
    {
        return true;
    }
    ScrollBarLayout layout;
    ScrollBarState values;
    // The window may have dropped this bar's style during the drag, which ends the press.
    if (!CurrentLayout(s_tracking.hwnd, s_tracking.bar, &layout, &values, nullptr))
    {
        EndTracking(true);
        return true;
    }
    RECT window{};
    GetWindowRect(s_tracking.hwnd, &window);
    const int along = layout.vertical ? event.point.y - window.top - layout.bar.top
                                      : event.point.x - window.left - layout.bar.left;
    // The thumb follows the pointer; the position it stands for is what the window hears.
    const int position = ScrollPositionAt(layout, values, along - s_tracking.grab);
    // Several pixels can stand for one position, and the window hears only of changes.
    if (position != values.trackPos)
    {
        // Stored before the message, so a handler reading SIF_TRACKPOS sees the new value. The
        // bar's pos is left alone; moving it is up to the window.
        SetTracking(s_tracking.hwnd, s_tracking.bar, true, position);
        InvalidateFrame(s_tracking.hwnd);
        SendScroll(s_tracking.hwnd, s_tracking.bar, SB_THUMBTRACK, position);
    }
    return true;
}

} // namespace detail
} // namespace wm

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    // The bar is also the index into the window's scrollBars, so no other value may pass.
    if (info == nullptr || info->cbSize != sizeof(SCROLLINFO) || (bar != SB_VERT && bar != SB_HORZ))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = FindOrFail(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    const ScrollBarState& values = window->scrollBars[bar];
    // Values set once can be read even while the window does not show the bar.
    if (!values.set && (FrameStyle(window) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) == 0)
    {
        return FALSE;
    }
    if ((info->fMask & SIF_RANGE) != 0)
    {
        info->nMin = values.min;
        info->nMax = values.max;
    }
    if ((info->fMask & SIF_PAGE) != 0)
    {
        info->nPage = values.page;
    }
    if ((info->fMask & SIF_POS) != 0)
    {
        info->nPos = values.pos;
    }
    if ((info->fMask & SIF_TRACKPOS) != 0)
    {
        // Outside a drag there is no tracked position, so the plain one stands in.
        info->nTrackPos = values.tracking ? values.trackPos : values.pos;
    }
    return TRUE;
}

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (info == nullptr || info->cbSize != sizeof(SCROLLINFO) || (bar != SB_VERT && bar != SB_HORZ))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int position = 0;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return 0;
        }
        ScrollBarState& values = window->scrollBars[bar];
        if ((info->fMask & SIF_RANGE) != 0)
        {
            values.min = info->nMin;
            // A reversed range shrinks to one position: 10 to 5 becomes 10 to 10.
            values.max = std::max(info->nMin, info->nMax);
        }
        if ((info->fMask & SIF_PAGE) != 0)
        {
            values.page = info->nPage;
        }
        if ((info->fMask & SIF_POS) != 0)
        {
            values.pos = info->nPos;
        }
        const int64_t size = int64_t{values.max} - values.min + 1;
        // Limits the page to the whole range: 500 on 0 to 99 becomes 100, which leaves 0 as the
        // only position.
        values.page = static_cast<UINT>(std::min<int64_t>(values.page, size));
        // Done whatever the mask says and after range and page are settled, so a smaller range
        // pulls an old position back in. The caller gets the limited value, which may differ from
        // the one asked for.
        values.pos = std::min(std::max(values.pos, values.min), MaxScrollPosition(values));
        values.set = true;
        position = values.pos;
    }
    if (redraw)
    {
        InvalidateFrame(hwnd);
    }
    return position;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip)
{
    if (!IsWindow(hwnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rect == nullptr)
    {
        // The list is copied under the lock and the children are moved after it is released,
        // because SetWindowPos sends messages whose handlers may change the children.
        std::vector<std::pair<HWND, RECT>> children;
        {
            State& state = GetState();
            Lock lock(state.mutex);
            Window* window = Find(state, hwnd);
            for (HWND child : window->children)
            {
                if (Window* record = Find(state, child))
                {
                    children.emplace_back(child, record->rect);
                }
            }
        }
        for (const auto& child : children)
        {
            SetWindowPos(child.first, nullptr, child.second.left + dx, child.second.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    RECT area{};
    if (rect != nullptr)
    {
        area = *rect;
        // Nothing of the rectangle lies within the clip, so there is nothing to repaint, and that
        // counts as success.
        if (clip != nullptr && !IntersectRect(&area, &area, clip))
        {
            return TRUE;
        }
    }
    else
    {
        GetClientRect(hwnd, &area);
        if (clip != nullptr)
        {
            IntersectRect(&area, &area, clip);
        }
    }
    // No pixels are copied. The whole area is erased and repainted, so the window must draw its
    // content at the new offset when it next paints.
    InvalidateRect(hwnd, &area, TRUE);
    return TRUE;
}
