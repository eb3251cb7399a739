#pragma once

// The in-process window manager's state. One mutex guards all of it; window
// procedures, timer procedures and test scripts are always called with the
// mutex released, so they may call back into the layer and other threads may
// post meanwhile. After any call-out a window may be gone: code looks its
// record up again by handle.

#include "platform/WinUser.h"
#include "platform/WinUserControls.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/detail/GdiState.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace wm
{
namespace detail
{

/** What a control of the layer keeps about itself (Controls.h); freed with its window record. */
struct ControlData;
struct ChildBuckets;

/** A standard scroll bar's values (SCROLLINFO); `trackPos` counts while the thumb is dragged. */
struct ScrollBarState
{
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;
    /** Set by SetScrollInfo: GetScrollInfo then answers without the style bit. */
    bool set = false;
};

struct WindowClass
{
    std::string name;
    std::string key;
    HINSTANCE instance;
    UINT style;
    WNDPROC procedure;
    HBRUSH background;
    HCURSOR cursor = nullptr;
    int windowCount = 0;
};

struct Window
{
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    /** Z-order, top first. */
    std::vector<HWND> children;
    /**
     * Where the window last stood in its parent's children (or the
     * top-level list): a walk along siblings finds each next one without a
     * search. Only a hint, checked before use.
     */
    size_t siblingIndex = 0;
    /** Where the window last stood in its parent's ChildBuckets; a hint, checked before use. */
    size_t bucketIndex = 0;
    /** How many windows this one owns: forgetting one that owns none needs no walk over every window. */
    int ownedCount = 0;
    /** Where its children lie, for clipping them against each other (Paint.cpp); made on first use. */
    std::shared_ptr<ChildBuckets> childBuckets;
    /** In the parent's client coordinates; screen coordinates for a top-level window. */
    RECT rect{};
    std::string text;
    /** Keys in lower case: property names compare case-insensitively, like atoms. */
    std::vector<std::pair<std::string, HANDLE>> properties;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    /** Update region as a list of client rectangles. */
    std::vector<RECT> update;
    bool erase = false;
    std::thread::id thread;
    bool destroying = false;
    /** A root window's pixels (32 bits, top-down, client size); made when first drawn. */
    std::shared_ptr<Bitmap> buffer;
    /** For the stand-in of a host's window (AttachHostWindow): what the host handed in. */
    void* hostWindow = nullptr;
    /** The drawn non-client parts (client edge, scroll bars) need WM_NCPAINT. */
    bool frameDirty = false;
    /** SetLayeredWindowAttributes, while the window has WS_EX_LAYERED. */
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    DWORD layeredFlags = 0;
    /** SB_HORZ and SB_VERT. */
    ScrollBarState scrollBars[2];
    /**
     * The scroll bar styles are those of a pop-up the window drops (a combo
     * box's list): they stay in the style, but the window has no bars itself.
     */
    bool scrollStylesForPopup = false;
    std::shared_ptr<ControlData> control;
};

struct Timer
{
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC procedure;
    uint64_t due;
    uint64_t order;
    /** The pump pass (PumpPendingMessages) that took it last; 0 for none. */
    uint64_t pass = 0;
};

struct PendingSend
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
};

struct InputEvent
{
    InputKind kind;
    /** 0 left, 1 right, 2 middle. */
    int button;
    POINT point;
    int delta;
    UINT key;
    uint64_t time;
    /** A key event from a windowing system's keyboard map: `text` is what it types. */
    bool hasText = false;
    std::string text{};
    /** For a pointer event: MK_SHIFT and MK_CONTROL as the windowing system saw them; -1 when it did not say.
     */
    int modifiers = -1;
};

/** The characters of a routed key-down message, for TranslateMessage. */
struct KeyText
{
    MSG msg;
    std::string text;
};

struct MouseTracking
{
    HWND hwnd = nullptr;
    bool leave = false;
    bool hover = false;
    DWORD hoverTime = 0;
    uint64_t hoverStart = 0;
    POINT hoverPoint{};
};

struct LastClick
{
    HWND hwnd = nullptr;
    int button = -1;
    uint64_t time = 0;
    POINT point{};
};

struct State
{
    std::mutex mutex;
    /** Signalled whenever something arrives for the GUI thread. */
    std::condition_variable queueChanged;
    /** Signalled whenever a cross-thread send completes or is released. */
    std::condition_variable sendsChanged;

    /** Looked up on every call: hashed, so that thousands of windows cost no more per call than a few. */
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    /** Top-level windows, z-order, top first (topmost ones lead). */
    std::vector<HWND> topLevel;
    /**
     * Windows that needed painting when last looked for, in painting order:
     * taken one by one, so that painting thousands of windows walks the tree
     * once rather than once per paint (Messages.cpp).
     */
    std::deque<HWND> paintQueue;
    /**
     * False only when a search for a window to paint found none and nothing could have given one an update
     * region, a dirty frame or a shown chain since (MarkPaintable): an idle queue is then not searched.
     */
    bool paintable = true;

    std::deque<MSG> posted;
    /** Input already routed to its window, taken after the posted messages. */
    std::deque<MSG> routed;
    std::deque<InputEvent> input;
    std::deque<std::shared_ptr<PendingSend>> sends;
    std::vector<Timer> timers;

    /** Handles are never reused, so a stale handle stays invalid. */
    uintptr_t nextHandle = 0x10000;
    uint64_t nextTimerOrder = 0;
    /** The passes of PumpPendingMessages begun so far. */
    uint64_t pumpPasses = 0;

    bool hasGuiThread = false;
    std::thread::id guiThread;

    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND active = nullptr;

    POINT cursor{};
    /** The window under the cursor at the last routed mouse event, and its hit code. */
    HWND mouseWindow = nullptr;
    LRESULT mouseHit = HTNOWHERE;
    MouseTracking tracking;
    LastClick lastClick;
    BYTE keys[256]{};
    DWORD messageTime = 0;
    /** The latest routed key-down messages that carry their own characters, oldest first (bounded). */
    std::deque<KeyText> keyTexts;
};

using Lock = std::unique_lock<std::mutex>;

// Non-client metrics (GetSystemMetrics reports the same values).
constexpr int kBorderThickness = 1;
constexpr int kDialogFrameThickness = 3;
constexpr int kFrameThickness = 4;
constexpr int kCaptionHeight = 20;
constexpr int kScrollBarThickness = 17;
constexpr int kClientEdgeThickness = 2;

/** The process's one window manager; never destroyed, so static destructors may still use it. */
State& GetState();

// Helpers that expect the state's mutex to be held.
uint64_t Now(const State& state);
/** True on the GUI thread, and on any thread before the first window exists. */
bool IsGuiThread(const State& state);
/** The earliest moment a timer or the mouse hover falls due; false when nothing is pending. */
bool NextDue(State& state, uint64_t* due);
Window* Find(State& state, HWND hwnd);
/**
 * The window behind `hwnd` for a call that also needs `required` (an output
 * pointer, say); null with ERROR_INVALID_WINDOW_HANDLE as the last error when
 * either is missing.
 */
Window* FindOrFail(State& state, HWND hwnd, const void* required);
Window* FindOrFail(State& state, HWND hwnd);
/** The z-ordered list that holds the window: its parent's children or the top-level list. */
std::vector<HWND>& Siblings(State& state, Window* window);
/** WS_VISIBLE on the window and every ancestor. */
bool IsShownChain(State& state, Window* window);

/**
 * Where a window's children lie, in square cells over their bounds: what
 * meets an area of the window is found among the children in the cells the
 * area meets, not among all of them, so that painting, clipping and
 * invalidating thousands of children does not compare each with all the
 * others. Kept up to date as children are shown, hidden, added at the
 * bottom and destroyed (the common changes, which come by the thousand
 * when a skin is built or goes); any other change of a child's place,
 * size or z-order makes it again on next use.
 */
struct ChildBuckets
{
    bool valid = false;
    /** The cells' top left corner and side, in the parent's client coordinates. */
    POINT origin{};
    LONG side = 64;
    LONG columns = 0;
    LONG rows = 0;
    /** Per cell, the indexes (z-order, top first) of the children that meet it, ascending. */
    std::vector<std::vector<uint32_t>> cells;
    /** Per index: the child (null once destroyed), its rectangle and whether it is shown. */
    std::vector<HWND> handles;
    std::vector<RECT> rects;
    std::vector<uint8_t> shown;
    /** Which indexes the current query met already. */
    std::vector<uint32_t> seen;
    uint32_t query = 0;
};

/** The parent's buckets, made again when a change left them out of date. */
ChildBuckets& BucketsOf(State& state, Window* parent);
/** The child's index in its parent's buckets; their size when it is not in them. */
size_t BucketIndex(ChildBuckets& buckets, Window* child);
/** A child of `parent` was shown or hidden (and did not move), or destroyed (`shown` false). */
void ChildShownChanged(Window* parent, Window* child, bool shown, bool destroyed = false);
/** A child of `parent` was added at the bottom of the z-order. */
void ChildAppended(Window* parent, Window* child);
/** Anything else about `parent`'s children changed: their buckets are made again on next use. */
void ChildrenChanged(Window* parent);

/**
 * Calls `visit` (bucket index, rectangle in the parent's client
 * coordinates) once for every shown child of `parent` whose index is below
 * `limit` (the children above the one at `limit`) and whose rectangle meets
 * `area` (parent client coordinates).
 */
template <class Visit>
void ForChildrenMeeting(State& state, Window* parent, RECT area, size_t limit, Visit visit)
{
    ChildBuckets& buckets = BucketsOf(state, parent);
    if (buckets.columns <= 0 || buckets.rows <= 0)
    {
        return;
    }
    const RECT cells{buckets.origin.x, buckets.origin.y, buckets.origin.x + buckets.columns * buckets.side,
                     buckets.origin.y + buckets.rows * buckets.side};
    if (!IntersectRect(&area, &area, &cells))
    {
        return;
    }
    if (++buckets.query == 0)
    {
        std::fill(buckets.seen.begin(), buckets.seen.end(), 0);
        buckets.query = 1;
    }
    for (LONG row = (area.top - cells.top) / buckets.side;
         row <= (area.bottom - 1 - cells.top) / buckets.side; ++row)
    {
        for (LONG column = (area.left - cells.left) / buckets.side;
             column <= (area.right - 1 - cells.left) / buckets.side; ++column)
        {
            for (uint32_t index : buckets.cells[static_cast<size_t>(row * buckets.columns + column)])
            {
                if (index >= limit)
                {
                    break;
                }
                if (buckets.seen[index] == buckets.query)
                {
                    continue;
                }
                buckets.seen[index] = buckets.query;
                RECT meeting{};
                if (buckets.shown[index] != 0 && IntersectRect(&meeting, &buckets.rects[index], &area))
                {
                    visit(static_cast<size_t>(index), buckets.rects[index]);
                }
            }
        }
    }
}
/** Disabled itself or through an ancestor. */
bool IsDisabledChain(State& state, Window* window);
/** Screen position of the client area's top-left corner. */
POINT ClientOrigin(State& state, Window* window);
/**
 * The thickness of the non-client area on each side for a style: the frame
 * (WS_THICKFRAME, else WS_DLGFRAME, else WS_BORDER), the client edge
 * (WS_EX_CLIENTEDGE) inside it, the caption when both WS_CAPTION bits are
 * set, and the scroll bars (WS_VSCROLL, WS_HSCROLL).
 */
RECT NonClientInsets(DWORD style, DWORD exStyle);
/** The style as its non-client parts see it: without the scroll bars of a dropped pop-up. */
DWORD FrameStyle(const Window* window);
/** Whether the window has non-client parts that are drawn: a client edge or scroll bars. */
bool HasDrawnFrame(const Window* window);
/** The client area's top-left corner in the parent's client coordinates (screen for a top-level window). */
POINT ClientPositionInParent(const Window* window);
RECT ScreenRect(State& state, Window* window);
RECT ClientRect(const Window* window);
/** The top-level window that contains the window (itself when top-level). */
HWND RootOf(State& state, Window* window);
/** How many top-level windows lead the z-order as topmost ones. */
size_t TopmostCount(State& state);
/** True when `hwnd` is `ancestor` or lies below it. */
bool IsSelfOrDescendant(State& state, HWND hwnd, HWND ancestor);
/**
 * Adds a client rectangle (null: the whole client area) to the update region
 * of a shown window; children get their part too when the window lacks
 * WS_CLIPCHILDREN or `withChildren` is set.
 */
void InvalidateWindow(State& state, Window* window, const RECT* rect, bool erase, bool withChildren);
/** Invalidates what a vanished or moved window uncovered: `screenRect` on its parent, or on the top-level
 * windows. */
void InvalidateUncovered(State& state, HWND parent, RECT screenRect);
/** Wakes the GUI thread's waits: the manager's own and the backend's. */
void WakeQueue(State& state);
/** A window may have something to paint now: its update region or frame changed, or it or a parent was shown.
 */
inline void MarkPaintable(State& state)
{
    state.paintable = true;
}
/** Tells the backend of a change to a top-level window (nothing for a child window). */
void NotifyTopLevel(State& state, const Window* window, TopLevelChange change);
/** Moves the mouse capture (null: none) and tells the backend when it changed. */
void SetCaptureState(State& state, HWND capture);
/** Moves the keyboard focus (null: none) and tells the backend when it changed. */
void SetFocusState(State& state, HWND focus);
/** The double-click time: the backend's display's, else the layer's own. No lock needed. */
UINT DoubleClickTime();
/** The MK_ flags of the current button and key state. */
WPARAM MouseKeys(const State& state);
/** The MK_ flags of a pointer event's mouse message: the key state, with the event's own modifiers when
 * known. */
WPARAM MouseKeys(const State& state, const InputEvent& event);
/** Removes the window from all queues and tables and releases senders waiting for it. */
void ForgetWindow(State& state, HWND hwnd);

/** The installed backend, or the build's default one. */
IBackend& Backend();

// Calls that may run window procedures: the mutex must NOT be held.
/** Runs the cross-thread sends waiting for the GUI thread (only on the GUI thread). */
void DeliverSentMessages();
/** Takes the next queued input event, routes it and queues its messages; false when there is none. */
bool RouteNextInput();
/** Makes `root` the active window with the given WA_ code; null deactivates. */
HWND Activate(HWND root, WORD how);
/** When `hwnd` (being hidden or destroyed) is active, activates another top-level window. */
void ActivateAnotherThan(HWND hwnd);
/** Moves the focus out of a window that is hidden or destroyed: to its parent, or to none. */
void MoveFocusOutOf(HWND hwnd);
/**
 * PeekMessageA(msg, null, 0, 0, PM_REMOVE) inside one pass of the pump: a
 * timer taken in the same pass (`pass`, from BeginPumpPass) is not due again
 * in it, however long its work took.
 */
bool PeekPumpMessage(MSG* msg, uint64_t pass);
/** Starts a pass of the pump; its number for PeekPumpMessage. */
uint64_t BeginPumpPass();
/** Blocks until a message is ready, waiting through the backend. False when the backend fails the wait. */
bool WaitForMessages();
/**
 * The same, but also returns once `done` holds; `done` is called with the
 * state's mutex held and must not call out of the manager (the backend's
 * PollModal excepted).
 */
bool WaitForMessagesOr(const std::function<bool(State&)>& done);
/**
 * CreateWindowExA for the stand-in of a host's window too: a top-level
 * window whose record carries `hostWindow` from its Created notification on.
 */
HWND CreateWindowRecord(void* hostWindow, DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                        int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                        LPVOID param);

} // namespace detail
} // namespace wm
