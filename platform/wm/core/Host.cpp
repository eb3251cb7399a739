// The layer's additions for an editor inside a host's window (WinHost.h):
// the host's window as a window handle, the bounded pump and the host's idle
// entry over it.

#include "platform/WinBase.h"
#include "platform/WinHost.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>

using namespace wm::detail;

namespace
{

/** The class of the host windows' stand-ins, registered on first use: the default procedure, nothing drawn.
 */
const char* HostWindowClass()
{
    static const char* const name = []
    {
        WNDCLASSA wndClass{};
        wndClass.lpfnWndProc = &DefWindowProcA;
        wndClass.lpszClassName = "WinHostWindow";
        RegisterClassA(&wndClass);
        return "WinHostWindow";
    }();
    return name;
}

} // namespace

HWND AttachHostWindow(void* hostWindow)
{
    RECT client{};
    if (hostWindow == nullptr || !Backend().FindHostWindow(hostWindow, &client))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    {
        State& state = GetState();
        Lock lock(state.mutex);
        for (HWND handle : state.topLevel)
        {
            Window* window = Find(state, handle);
            if (window != nullptr && window->hostWindow == hostWindow && !window->destroying)
            {
                return handle;
            }
        }
    }
    // Shown without taking the activation from the host: the host's window is on screen already.
    HWND hwnd = CreateWindowRecord(hostWindow, 0, HostWindowClass(), "", WS_POPUP | WS_CLIPCHILDREN,
                                   client.left, client.top, client.right - client.left,
                                   client.bottom - client.top, nullptr, nullptr, nullptr, nullptr);
    if (hwnd != nullptr)
    {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return hwnd;
}

int PumpPendingMessages(int maxMessages, uint32_t maxMs)
{
    {
        // The display's events and the queue are the GUI thread's: another thread takes none of them (a
        // backend's read would wait for an event the GUI thread took).
        State& state = GetState();
        Lock lock(state.mutex);
        if (!IsGuiThread(state))
        {
            return 0;
        }
    }
    maxMessages = std::max(maxMessages, 0);
    Backend().Pump(maxMessages);
    const uint64_t pass = BeginPumpPass();
    const ULONGLONG start = GetTickCount64();
    int count = 0;
    MSG msg;
    while (count < maxMessages && (maxMs == kNoPumpTimeLimit || GetTickCount64() - start < maxMs) &&
           PeekPumpMessage(&msg, pass))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++count;
    }
    // A pump stopped by its bound leaves messages behind: what it drew is shown all the same.
    Backend().Flush();
    return count;
}

int RunHostIdle()
{
    return PumpPendingMessages(kHostIdleMessageLimit, kHostIdleTimeLimitMs);
}
