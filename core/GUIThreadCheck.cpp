#include "core/GUIThreadCheck.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{

// Constant-initialised and never destroyed (atomics are trivially destructible): windows may go in static
// destructors of the host's process. Only the GUI thread counts windows; the others only read.
/** Windows attached on the GUI thread and not yet gone. */
std::atomic<int> s_windows{0};
std::atomic<std::thread::id> s_thread{std::thread::id()};
std::atomic<GUIThreadCheck::Handler> s_handler{nullptr};

} // namespace

void GUIThreadCheck::EnterWindow() noexcept
{
    const std::thread::id self = std::this_thread::get_id();
    // The window manager makes windows on another thread only once none of the GUI thread's is left: a
    // count of another thread's is of windows that went without a word (a reset manager's).
    if (s_windows.load() == 0 || s_thread.load() != self)
    {
        s_windows = 0;
        s_thread = self;
    }
    ++s_windows;
}

void GUIThreadCheck::LeaveWindow() noexcept
{
    if (s_thread.load() == std::this_thread::get_id() && s_windows.load() > 0 && --s_windows == 0)
    {
        s_thread = std::thread::id();
    }
}

bool GUIThreadCheck::OnGUIThread() noexcept
{
    const std::thread::id gui = s_thread.load();
    return gui == std::thread::id() || gui == std::this_thread::get_id();
}

void GUIThreadCheck::Fail(const char* function) noexcept
{
    if (Handler handler = s_handler.load())
    {
        handler(function);
        return;
    }
    std::fprintf(stderr, "Torvane Audio plug-in: %s ran outside the GUI thread\n",
                 function != nullptr ? function : "a GUI-thread function");
    std::abort();
}

GUIThreadCheck::Handler GUIThreadCheck::SetFailureHandler(Handler handler) noexcept
{
    return s_handler.exchange(handler);
}
