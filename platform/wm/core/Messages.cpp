// The GUI message queue: posting from any thread, sending across threads,
// retrieval in the Windows order (sent messages, posted messages, input,
// WM_PAINT, WM_TIMER), dispatch, waiting, and the window timers.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>
#include <chrono>
#include <string>

using namespace wm::detail;

namespace
{

// Bounds are inclusive, and 0 with 0 means no filter at all. A filter of 0 to 5 is a real range,
// since both values must be zero to admit everything.
bool MatchesRange(UINT message, UINT filterMin, UINT filterMax)
{
    if (filterMin == 0 && filterMax == 0)
    {
        return true;
    }
    return message >= filterMin && message <= filterMax;
}

// Two closed ranges meet when each starts no later than the other ends. For messages 10 to 20, a
// filter of 20 to 30 overlaps (20 <= 20 and 30 >= 10), while 21 to 30 does not (21 > 20).
bool Overlaps(UINT first, UINT last, UINT filterMin, UINT filterMax)
{
    return filterMin <= last && filterMax >= first;
}

/** Whether a filter lets input messages through, so that queued input is worth routing. */
bool AcceptsInput(UINT filterMin, UINT filterMax)
{
    // Queued input has no message number to test until it is routed, so the filter is compared
    // with whole families of input messages. A filter for WM_PAINT alone overlaps none of them and
    // leaves the input queued.
    return (filterMin == 0 && filterMax == 0) || Overlaps(WM_KEYDOWN, WM_SYSCHAR, filterMin, filterMax) ||
           Overlaps(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK, filterMin, filterMax) ||
           Overlaps(WM_MOUSEFIRST, WM_MOUSELAST, filterMin, filterMax) ||
           Overlaps(WM_MOUSEHOVER, WM_MOUSELEAVE, filterMin, filterMax);
}

/** A null filter takes everything, (HWND)-1 only messages without a window, else the window and its
 * descendants. */
bool MatchesWindow(State& state, HWND filter, HWND hwnd)
{
    if (filter == nullptr)
    {
        return true;
    }
    if (filter == reinterpret_cast<HWND>(-1))
    {
        return hwnd == nullptr;
    }
    return hwnd != nullptr && IsSelfOrDescendant(state, hwnd, filter);
}

// Takes the oldest message that passes both filters. Those skipped on the way keep their place and
// order, so a filtered call never loses or reorders them. When nothing matches, msg is left as it
// was.
bool TakeQueued(State& state, std::deque<MSG>& queue, MSG* msg, HWND filter, UINT filterMin, UINT filterMax,
                bool remove)
{
    for (auto it = queue.begin(); it != queue.end(); ++it)
    {
        if (MatchesRange(it->message, filterMin, filterMax) && MatchesWindow(state, filter, it->hwnd))
        {
            *msg = *it;
            if (remove)
            {
                // The copy above must come first, because erasing destroys the element. The
                // iterator is invalid afterwards, which is harmless only because the function
                // returns at once.
                queue.erase(it);
            }
            return true;
        }
    }
    return false;
}

/** The first shown window with an update region: parents before children, top of the z-order first. */
HWND FindPaint(State& state, const std::vector<HWND>& list, HWND filter)
{
    for (HWND handle : list)
    {
        Window* window = Find(state, handle);
        // A hidden window is passed over together with its whole subtree, so a child marked
        // visible under a hidden parent is not found.
        if (window == nullptr || (window->style & WS_VISIBLE) == 0)
        {
            continue;
        }
        if ((!window->update.empty() || window->frameDirty) && MatchesWindow(state, filter, handle))
        {
            return handle;
        }
        // Children are searched even when their parent failed the window filter, as the filter may
        // name a window deeper in the tree.
        if (HWND child = FindPaint(state, window->children, filter))
        {
            return child;
        }
    }
    return nullptr;
}

// Either a non-empty update region or a dirty frame is enough, the same test FindPaint makes. The
// pointer must not be null.
bool NeedsPaint(const Window* window)
{
    return !window->update.empty() || window->frameDirty;
}

/** Every shown window with an update region, in FindPaint's order. */
void CollectPaints(State& state, const std::vector<HWND>& list, std::deque<HWND>& found)
{
    for (HWND handle : list)
    {
        Window* window = Find(state, handle);
        if (window == nullptr || (window->style & WS_VISIBLE) == 0)
        {
            continue;
        }
        if (NeedsPaint(window))
        {
            // Handles are queued rather than pointers, because a window may be destroyed before
            // its turn. NextPaint looks each one up again.
            found.push_back(handle);
        }
        CollectPaints(state, window->children, found);
    }
}

/**
 * The window to paint next: FindPaint's, taken from the windows one walk
 * found and still in need, so that n paints cost one walk rather than n. A
 * window invalidated meanwhile waits for the next walk, unless it holds a
 * window in the queue: parents are still painted before their children.
 */
HWND NextPaint(State& state, HWND filter)
{
    // No window can have anything to paint until one is marked paintable again.
    if (!state.paintable)
    {
        return nullptr;
    }
    if (filter != nullptr)
    {
        // A filtered search walks the tree afresh and leaves the shared queue alone. Finding
        // nothing here does not clear paintable, since windows outside the filter may still need
        // painting.
        return FindPaint(state, state.topLevel, filter);
    }
    std::deque<HWND>& queue = state.paintQueue;
    // At most one walk per call: the queue left by earlier calls is used up first, then refilled
    // once, and if that yields nothing either, the search ends.
    for (bool walked = false;; walked = true)
    {
        while (!queue.empty())
        {
            Window* window = Find(state, queue.front());
            // Entries go stale between calls: the window may have been destroyed, validated or
            // hidden since the walk. A valid front entry is not popped, so it is returned again
            // until it no longer needs painting.
            if (window == nullptr || !NeedsPaint(window) || !IsShownChain(state, window))
            {
                queue.pop_front();
                continue;
            }
            HWND next = window->handle;
            // Climbs all the way to the top without stopping at the first hit, so the outermost
            // ancestor in need wins. If a grandparent and a parent are both invalid, the
            // grandparent is painted first.
            for (Window* above = Find(state, window->parent); above != nullptr;
                 above = Find(state, above->parent))
            {
                if (NeedsPaint(above))
                {
                    next = above->handle;
                }
            }
            return next;
        }
        if (walked)
        {
            // Nothing to paint anywhere: until a window may have something again, the queue is not searched.
            state.paintable = false;
            return nullptr;
        }
        CollectPaints(state, state.topLevel, queue);
    }
}

/**
 * The earliest due timer (creation order among equals) that passes the filter; within a pump pass (not 0),
 * none that the pass took already.
 */
Timer* FindDueTimer(State& state, HWND filter, uint64_t pass = 0)
{
    uint64_t now = Now(state);
    Timer* best = nullptr;
    for (Timer& timer : state.timers)
    {
        // The returned pointer refers to an element of state.timers, so it may be used only while
        // the mutex stays held and the list is unchanged.
        if (timer.due > now || !MatchesWindow(state, filter, timer.hwnd) || (pass != 0 && timer.pass == pass))
        {
            continue;
        }
        // With timers due at 100 (order 3), 100 (order 1) and 120 (order 0), the one with order 1
        // is chosen: the due time decides first, and order only breaks ties.
        if (best == nullptr || timer.due < best->due || (timer.due == best->due && timer.order < best->order))
        {
            best = &timer;
        }
    }
    return best;
}

/** Posts WM_MOUSEHOVER once the pointer has rested long enough over the tracked window. */
void PostDueHover(State& state)
{
    MouseTracking& tracking = state.tracking;
    if (!tracking.hover || Now(state) < tracking.hoverStart + tracking.hoverTime)
    {
        return;
    }
    // Copied before the tracking record may be reset below, which would wipe the handle.
    HWND hwnd = tracking.hwnd;
    // Cleared before the checks that follow, so a hover request is used up by its first expiry
    // even if no message results. A pending leave request keeps the rest of the record alive.
    tracking.hover = false;
    if (!tracking.leave)
    {
        tracking = MouseTracking{};
    }
    Window* window = Find(state, hwnd);
    if (window == nullptr || state.mouseWindow != hwnd || state.mouseHit != HTCLIENT)
    {
        return;
    }
    POINT origin = ClientOrigin(state, window);
    // lParam holds the position relative to the client origin, while the last field keeps the
    // cursor as it stands. With the cursor at (130, 90) and the origin at (100, 50), lParam
    // carries (30, 40).
    state.posted.push_back(MSG{hwnd, WM_MOUSEHOVER, MouseKeys(state),
                               MAKELPARAM(static_cast<WORD>(state.cursor.x - origin.x),
                                          static_cast<WORD>(state.cursor.y - origin.y)),
                               static_cast<DWORD>(Now(state)), state.cursor});
}

// Tells a waiting thread whether calling Peek is worthwhile. True does not promise a message: sent
// messages, input that routes to something outside the filter, or an expired hover can all end in
// none. Callers therefore have to peek again and be ready to wait again. The mutex must be held.
bool HasReady(State& state, HWND filter, UINT filterMin, UINT filterMax)
{
    if (!state.sends.empty() && IsGuiThread(state))
    {
        return true;
    }
    for (const std::deque<MSG>* queue : {&state.posted, &state.routed})
    {
        for (const MSG& msg : *queue)
        {
            if (MatchesRange(msg.message, filterMin, filterMax) && MatchesWindow(state, filter, msg.hwnd))
            {
                return true;
            }
        }
    }
    if (!state.input.empty() && AcceptsInput(filterMin, filterMax))
    {
        return true;
    }
    if (MatchesRange(WM_PAINT, filterMin, filterMax) && NextPaint(state, filter) != nullptr)
    {
        return true;
    }
    if (MatchesRange(WM_TIMER, filterMin, filterMax) && FindDueTimer(state, filter) != nullptr)
    {
        return true;
    }
    // The filters are not applied to the hover. That costs at most one extra wake for each
    // request, because the Peek that follows clears the flag through PostDueHover.
    return state.tracking.hover && Now(state) >= state.tracking.hoverStart + state.tracking.hoverTime;
}

// One retrieval attempt that does not wait for new messages. Each turn of the loop starts over
// from sent messages, so a send that arrives while input is being routed still goes ahead of
// everything else. A non-zero pass limits each timer to one message within that pass.
bool Peek(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove, uint64_t pass = 0)
{
    State& state = GetState();
    for (;;)
    {
        DeliverSentMessages();
        Lock lock(state.mutex);
        if (!IsGuiThread(state))
        {
            return false;
        }
        // DeliverSentMessages runs without the lock, so another thread may have queued a send
        // between its return and the locking here. Going round again releases the lock and
        // delivers it first.
        if (!state.sends.empty())
        {
            continue;
        }
        PostDueHover(state);
        if (TakeQueued(state, state.posted, msg, filter, filterMin, filterMax, remove) ||
            TakeQueued(state, state.routed, msg, filter, filterMin, filterMax, remove))
        {
            state.messageTime = msg->time;
            return true;
        }
        if (!state.input.empty() && AcceptsInput(filterMin, filterMax))
        {
            // Released before routing, which happens outside this lock. The state may have changed
            // by the time it returns, so nothing learned earlier in this turn is reused.
            lock.unlock();
            RouteNextInput();
            continue;
        }
        DWORD now = static_cast<DWORD>(Now(state));
        if (MatchesRange(WM_PAINT, filterMin, filterMax))
        {
            if (HWND hwnd = NextPaint(state, filter))
            {
                // WM_PAINT stays until the window validates its update region.
                *msg = MSG{hwnd, WM_PAINT, 0, 0, now, state.cursor};
                state.messageTime = now;
                return true;
            }
        }
        // Reached only when no window needs painting or the filter bars WM_PAINT. A window that
        // never validates its update region therefore holds back the timers of an unfiltered loop.
        if (MatchesRange(WM_TIMER, filterMin, filterMax))
        {
            if (Timer* timer = FindDueTimer(state, filter, pass))
            {
                *msg = MSG{timer->hwnd, WM_TIMER,    timer->id, reinterpret_cast<LPARAM>(timer->procedure),
                           now,         state.cursor};
                if (remove)
                {
                    // Counted from now rather than from the old due time, so missed ticks are not
                    // made up. A 50 ms timer due at 100 but taken at 180 is next due at 230, and
                    // fires once for the whole delay. A peek without removal leaves the timer due.
                    timer->due = Now(state) + timer->elapse;
                    timer->pass = pass;
                }
                state.messageTime = now;
                return true;
            }
        }
        lock.unlock();
        Backend().Flush();
        return false;
    }
}

// Blocks until something may be ready or the optional condition holds, and returns false when the
// backend ends the wait. The condition is evaluated with the mutex held and may run many times, so
// it should be quick and free of side effects.
bool WaitFor(HWND filter, UINT filterMin, UINT filterMax, const std::function<bool(State&)>& done = nullptr)
{
    State& state = GetState();
    Lock lock(state.mutex);
    auto ready = [&] { return HasReady(state, filter, filterMin, filterMax) || (done && done(state)); };
    for (;;)
    {
        if (ready())
        {
            return true;
        }
        uint64_t due = 0;
        // Stays at -1 when no future due time exists, leaving only events to end the wait.
        // Otherwise it is the time left: due at 1500 with the clock at 1460 gives 40.
        int64_t timeoutMs = -1;
        // A due timer that is not ready here is one the filter excludes: it is no reason to wake.
        if (NextDue(state, &due) && due > Now(state))
        {
            timeoutMs = static_cast<int64_t>(due - Now(state));
        }
        if (!Backend().WaitForEvents(lock, state.queueChanged, timeoutMs, ready))
        {
            return false;
        }
    }
}

// Only the lookup is done under the mutex. The procedure runs after it is released, because a
// handler may send, post or pump messages itself and can take arbitrarily long. A window that no
// longer exists gives 0.
LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure = nullptr;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr)
        {
            return 0;
        }
        procedure = window->procedure;
    }
    return procedure(hwnd, message, wParam, lParam);
}

/** The character a key gives on a US keyboard, 0 for none. */
char CharacterOf(UINT key, bool shift, bool control)
{
    if (key >= 'A' && key <= 'Z')
    {
        if (control)
        {
            // Control with a letter gives the codes 1 to 26, whatever the shift state: 'C' is 67,
            // so 67 - 65 + 1 = 3.
            return static_cast<char>(key - 'A' + 1);
        }
        return static_cast<char>(shift ? key : key - 'A' + 'a');
    }
    // Past this point control suppresses every character, including those for Enter, Tab and
    // Escape.
    if (control)
    {
        return 0;
    }
    if (key >= '0' && key <= '9')
    {
        static const char shifted[] = ")!@#$%^&*(";
        // Key codes of the digit row equal their ASCII digits, so the difference indexes the
        // table: shift with '2' reads element 2, '@'.
        return shift ? shifted[key - '0'] : static_cast<char>(key);
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
    {
        return static_cast<char>('0' + (key - VK_NUMPAD0));
    }
    switch (key)
    {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 27;
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    case VK_OEM_PLUS:
        return shift ? '+' : '=';
    case VK_OEM_COMMA:
        return shift ? '<' : ',';
    case VK_OEM_MINUS:
        return shift ? '_' : '-';
    case VK_OEM_PERIOD:
        return shift ? '>' : '.';
    default:
        return 0;
    }
}

} // namespace

namespace wm
{
namespace detail
{

// Runs the sends queued by other threads, oldest first, and does nothing off the GUI thread. It
// must be called without the mutex held, since it locks for each step.
void DeliverSentMessages()
{
    State& state = GetState();
    for (;;)
    {
        std::shared_ptr<PendingSend> pending;
        {
            Lock lock(state.mutex);
            if (!IsGuiThread(state) || state.sends.empty())
            {
                return;
            }
            pending = state.sends.front();
            // Removed before the call, so a handler that pumps messages and re-enters this
            // function goes on to the next send instead of running this one twice. The shared
            // pointer keeps the entry alive meanwhile.
            state.sends.pop_front();
        }
        LRESULT result = CallProcedure(pending->hwnd, pending->message, pending->wParam, pending->lParam);
        {
            Lock lock(state.mutex);
            // Result and flag are set under the mutex that the sender's wait in SendMessageA uses,
            // so the sender cannot see done without the matching result.
            pending->result = result;
            pending->done = true;
        }
        // Every blocked sender waits on this one condition variable, each for its own entry.
        // Waking just one could pick a sender whose message is still pending.
        state.sendsChanged.notify_all();
    }
}

bool WaitForMessages()
{
    return WaitFor(nullptr, 0, 0);
}

bool WaitForMessagesOr(const std::function<bool(State&)>& done)
{
    return WaitFor(nullptr, 0, 0, done);
}

bool PeekPumpMessage(MSG* msg, uint64_t pass)
{
    return Peek(msg, nullptr, 0, 0, true, pass);
}

// The number identifies one pass for PeekPumpMessage, which stamps it on the timers it takes.
// Without it, a timer with a short period could fall due again during the pass and keep the pump
// from running dry.
uint64_t BeginPumpPass()
{
    State& state = GetState();
    Lock lock(state.mutex);
    return ++state.pumpPasses;
}

} // namespace detail
} // namespace wm

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = GetState();
    Lock lock(state.mutex);
    // With a window, any thread may post as long as the window exists. Without one, only the GUI
    // thread may, as there is no window to say where the message belongs.
    if (hwnd != nullptr ? Find(state, hwnd) == nullptr : !IsGuiThread(state))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state.posted.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(Now(state)), state.cursor});
    WakeQueue(state);
    return TRUE;
}

// On the window's own thread this is a direct call that bypasses the queue. From another thread it
// queues an entry and blocks until DeliverSentMessages has run it, so the caller must not hold
// anything the window procedure needs.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = GetState();
    WNDPROC procedure = nullptr;
    {
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return 0;
        }
        if (window->thread != std::this_thread::get_id())
        {
            // Waits, like Windows, until the GUI thread takes the message; a
            // window destroyed meanwhile (or a reset) releases it with 0.
            auto pending = std::make_shared<PendingSend>(PendingSend{hwnd, message, wParam, lParam});
            state.sends.push_back(pending);
            WakeQueue(state);
            state.sendsChanged.notify_all();
            state.sendsChanged.wait(lock, [&pending] { return pending->done; });
            return pending->result;
        }
        procedure = window->procedure;
    }
    return procedure(hwnd, message, wParam, lParam);
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr)
    {
        return FALSE;
    }
    return Peek(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Has three outcomes: FALSE for WM_QUIT, TRUE for other messages and -1 for failure. As -1 is
// non-zero, a loop that tests only for non-zero would go on with a message that was never filled
// in.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    for (;;)
    {
        if (Peek(msg, hwnd, filterMin, filterMax, true))
        {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        // A successful wait may have been caused by a sent message or by input outside the filter,
        // so the loop peeks again rather than assuming there is a message.
        if (!WaitFor(hwnd, filterMin, filterMax))
        {
            return -1;
        }
    }
}

BOOL WaitMessage()
{
    return WaitForMessages() ? TRUE : FALSE;
}

// Posts the characters of a key press behind whatever is already in the posted queue. Key releases
// return TRUE too but post nothing.
BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP &&
                           msg->message != WM_SYSKEYDOWN && msg->message != WM_SYSKEYUP))
    {
        return FALSE;
    }
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)
    {
        const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        bool shift = false;
        bool control = false;
        bool mapped = false;
        std::string text;
        {
            State& state = GetState();
            Lock lock(state.mutex);
            shift = (state.keys[VK_SHIFT] & 0x80) != 0;
            control = (state.keys[VK_CONTROL] & 0x80) != 0;
            // No identifier links a message to its stored text, so all the fields are compared. A
            // caller that alters the message before translating it loses the match and gets the US
            // keyboard table instead.
            auto same = [msg](const KeyText& entry)
            {
                const MSG& kept = entry.msg;
                return kept.hwnd == msg->hwnd && kept.message == msg->message && kept.wParam == msg->wParam &&
                       kept.lParam == msg->lParam && kept.time == msg->time && kept.pt.x == msg->pt.x &&
                       kept.pt.y == msg->pt.y;
            };
            auto found = std::find_if(state.keyTexts.begin(), state.keyTexts.end(), same);
            if (found != state.keyTexts.end())
            {
                mapped = true;
                text = std::move(found->text);
                // Older entries belong to messages that were never translated.
                state.keyTexts.erase(state.keyTexts.begin(), found + 1);
            }
        }
        // A stored text takes precedence even when empty, in which case the key gives no character
        // at all rather than falling back to CharacterOf.
        if (mapped)
        {
            for (char byte : text)
            {
                // One message per byte, so a two-byte character arrives as two. Going through
                // unsigned char keeps bytes above 127 positive: 0xE9 is posted as 233, not as a
                // sign-extended value.
                PostMessageA(msg->hwnd, charMessage, static_cast<WPARAM>(static_cast<unsigned char>(byte)),
                             msg->lParam);
            }
            return TRUE;
        }
        char character = CharacterOf(static_cast<UINT>(msg->wParam), shift, control);
        if (character != 0)
        {
            PostMessageA(msg->hwnd, charMessage, static_cast<WPARAM>(static_cast<unsigned char>(character)),
                         msg->lParam);
        }
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr)
    {
        return 0;
    }
    State& state = GetState();
    // A timer with a procedure carries it in lParam and bypasses the window procedure. One without
    // has lParam 0 and goes on to the window like other messages.
    if (msg->message == WM_TIMER && msg->lParam != 0)
    {
        auto procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        {
            // Only a procedure of a live timer is called.
            Lock lock(state.mutex);
            bool live = std::any_of(state.timers.begin(), state.timers.end(),
                                    [&](const Timer& timer)
                                    { return timer.hwnd == msg->hwnd && timer.procedure == procedure; });
            // The timer may have been killed after its message was retrieved but before it was
            // dispatched; the message is then dropped.
            if (!live)
            {
                return 0;
            }
        }
        procedure(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    WNDPROC procedure = nullptr;
    {
        Lock lock(state.mutex);
        Window* window = Find(state, msg->hwnd);
        if (window == nullptr || window->thread != std::this_thread::get_id())
        {
            return 0;
        }
        procedure = window->procedure;
    }
    return procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Peek records this value even when it leaves the message queued. Posted messages report when they
// were posted, whereas WM_PAINT and WM_TIMER are made on demand and report when they were
// retrieved.
LONG GetMessageTime()
{
    State& state = GetState();
    Lock lock(state.mutex);
    return static_cast<LONG>(state.messageTime);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC procedure)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    if (window == nullptr || window->thread != std::this_thread::get_id())
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    UINT elapse = std::min(std::max(elapseMs, USER_TIMER_MINIMUM), USER_TIMER_MAXIMUM);
    uint64_t due = Now(state) + elapse;
    auto existing = std::find_if(state.timers.begin(), state.timers.end(),
                                 [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
    // Setting an existing timer again restarts its countdown and replaces interval and procedure,
    // but keeps its creation order and so its rank among timers due at the same time.
    if (existing != state.timers.end())
    {
        existing->elapse = elapse;
        existing->procedure = procedure;
        existing->due = due;
    }
    else
    {
        state.timers.push_back(Timer{hwnd, id, elapse, procedure, due, state.nextTimerOrder++});
    }
    WakeQueue(state);
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    State& state = GetState();
    Lock lock(state.mutex);
    auto found = std::find_if(state.timers.begin(), state.timers.end(),
                              [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
    if (found == state.timers.end())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Timer messages are made on retrieval rather than queued when due, so erasing the entry is
    // enough to stop further ones from being generated.
    state.timers.erase(found);
    return TRUE;
}
