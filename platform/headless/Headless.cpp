/*
 * Drives the window layer in place of a user: input is queued, messages are dispatched on the
 * calling thread, and a virtual clock moves on request. The functions share the one State from
 * GetState, guarded by its mutex, which is released before messages are dispatched or Fail is
 * called. Reset comes before AdvanceTime, since it selects the virtual clock that AdvanceTime
 * needs. Queued input takes effect once PumpUntilIdle or another message loop fetches it.
 */
#include "platform/headless/Headless.h"

#include "platform/WinUser.h"
#include "platform/headless/detail/HeadlessState.h"

#include <algorithm>
#include <chrono>
#include <string>

using namespace headless::detail;

namespace headless
{

namespace
{

void QueueInput(InputKind kind, int button, int delta, UINT key)
{
    State& state = GetState();
    Lock lock(state.mutex);
    // Position and time are taken now, not when the event is fetched. After MouseMove(10, 20),
    // MouseDown and MouseMove(30, 40), the click still carries (10, 20).
    state.input.push_back(InputEvent{kind, button, state.cursor, delta, key, Now(state)});
    WakeQueue(state);
}

int ButtonIndex(MouseButton button)
{
    switch (button)
    {
    case MouseButton::Left:
        return 0;
    case MouseButton::Right:
        return 1;
    case MouseButton::Middle:
        return 2;
    }
    return 0;
}

} // namespace

void Reset()
{
    State& state = GetState();
    // Destroy what is left the ordinary way, so that window objects hear of it.
    for (int attempts = 0; attempts < 10000; ++attempts)
    {
        HWND hwnd = nullptr;
        {
            // The search starts afresh in each round, as DestroyWindow may change the list.
            // Windows of other threads are passed over, since a thread can destroy only its own,
            // and so are those already in destruction, which would otherwise be picked again.
            Lock lock(state.mutex);
            for (HWND candidate : state.topLevel)
            {
                Window* window = Find(state, candidate);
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

    // Filled by swapping under the lock and destroyed when Reset returns, so that destructors of
    // captured objects run without the lock.
    std::deque<std::function<void()>> idleActions;
    std::function<void(const char*)> failureHandler;
    {
        Lock lock(state.mutex);
        // Open sends are finished with result 0 before the list is cleared, so that a thread woken
        // through sendsChanged can find its send done.
        for (auto& pending : state.sends)
        {
            pending->done = true;
            pending->result = 0;
        }
        state.sends.clear();
        state.sendsChanged.notify_all();
        // Windows of another thread, or ones stuck in destruction, are dropped without messages.
        state.windows.clear();
        state.topLevel.clear();
        for (auto& windowClass : state.classes)
        {
            windowClass->windowCount = 0;
        }
        state.posted.clear();
        state.routed.clear();
        state.input.clear();
        state.timers.clear();
        state.virtualClock = true;
        state.virtualNow = 0;
        state.hasGuiThread = false;
        state.guiThread = std::thread::id();
        state.capture = nullptr;
        state.focus = nullptr;
        state.active = nullptr;
        state.cursor = POINT{0, 0};
        state.mouseWindow = nullptr;
        state.mouseHit = HTNOWHERE;
        state.tracking = MouseTracking{};
        state.lastClick = LastClick{};
        std::fill(std::begin(state.keys), std::end(state.keys), BYTE{0});
        idleActions.swap(state.idleActions);
        failureHandler.swap(state.failureHandler);
        state.stallTimeoutMs = 5000;
        state.messageTime = 0;
    }
}

void UseRealClock()
{
    State& state = GetState();
    Lock lock(state.mutex);
    state.virtualClock = false;
    WakeQueue(state);
}

// The limit is tested after a message was fetched: with maxMessages 3, a queue of three returns 3,
// while a fourth message is removed, not dispatched, and reported through Fail.
int PumpUntilIdle(int maxMessages)
{
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (count >= maxMessages)
        {
            std::string reason = "more than " + std::to_string(maxMessages) +
                                 " messages in one pump; does a window never validate its update region?";
            Fail(reason.c_str());
            return count;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++count;
    }
    return count;
}

// Time goes from one due moment to the next, so that timers run at their own times and not all at
// the end. From 100 with ms 50, a timer due at 120 is pumped at 120; if the next is due at 160,
// the clock stops at 150 and a last pump follows.
void AdvanceTime(uint32_t ms)
{
    State& state = GetState();
    uint64_t target = 0;
    {
        Lock lock(state.mutex);
        if (!state.virtualClock)
        {
            lock.unlock();
            Fail("AdvanceTime needs the virtual clock (headless::Reset)");
            return;
        }
        target = state.virtualNow + ms;
    }
    PumpUntilIdle();
    for (;;)
    {
        {
            Lock lock(state.mutex);
            uint64_t due = 0;
            // A due moment that the pump could not consume would repeat forever.
            if (!NextDue(state, &due) || due > target || due <= state.virtualNow)
            {
                state.virtualNow = std::max(state.virtualNow, target);
                break;
            }
            state.virtualNow = due;
        }
        PumpUntilIdle();
    }
    PumpUntilIdle();
}

void MouseMove(int x, int y)
{
    {
        State& state = GetState();
        Lock lock(state.mutex);
        state.cursor = POINT{x, y};
    }
    QueueInput(InputKind::MouseMove, 0, 0, 0);
}

void MouseDown(MouseButton button)
{
    QueueInput(InputKind::MouseDown, ButtonIndex(button), 0, 0);
}

void MouseUp(MouseButton button)
{
    QueueInput(InputKind::MouseUp, ButtonIndex(button), 0, 0);
}

void MouseWheel(int delta)
{
    QueueInput(InputKind::Wheel, 0, delta, 0);
}

void KeyDown(UINT virtualKey)
{
    QueueInput(InputKind::KeyDown, 0, 0, virtualKey);
}

void KeyUp(UINT virtualKey)
{
    QueueInput(InputKind::KeyUp, 0, 0, virtualKey);
}

void ScriptIdleAction(std::function<void()> action)
{
    State& state = GetState();
    Lock lock(state.mutex);
    state.idleActions.push_back(std::move(action));
    WakeQueue(state);
}

void SetFailureHandler(std::function<void(const char* reason)> handler)
{
    // Declared before the lock, hence destroyed after it: what the old handler captured is
    // released once the mutex is free.
    std::function<void(const char*)> previous;
    State& state = GetState();
    Lock lock(state.mutex);
    previous.swap(state.failureHandler);
    state.failureHandler = std::move(handler);
}

void SetStallTimeout(int ms)
{
    State& state = GetState();
    Lock lock(state.mutex);
    state.stallTimeoutMs = std::max(ms, 0);
}

bool WaitForPendingSends(int count, int realTimeoutMs)
{
    State& state = GetState();
    Lock lock(state.mutex);
    // Waits in real time, whatever the virtual clock says, and gives up the lock meanwhile so that
    // other threads can add sends. A count of 0 or less returns true at once.
    return state.sendsChanged.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                                       [&] { return static_cast<int>(state.sends.size()) >= count; });
}

} // namespace headless
