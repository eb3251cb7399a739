/*
 * Scripts input, modal answers and idle actions for the window layer, controls its clock and takes
 * snapshots of its pixels. Input goes to the window manager's queue through wm, while scripts, the
 * clock and the records of what was asked are kept by the one CHeadlessTestBackend. Reset has to
 * come first, because it installs that backend in the manager. PumpUntilIdle then dispatches what
 * is queued, and AdvanceTime pumps at the due moments in between.
 */
#include "platform/headless/driver/Headless.h"

#include "platform/WinUser.h"
#include "platform/headless/driver/detail/CHeadlessTestBackend.h"
#include "platform/wm/WindowManager.h"

#include <algorithm>
#include <string>

using headless::detail::CHeadlessTestBackend;

namespace headless
{

namespace
{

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
    // The backend is installed first, so that whatever wm::Reset tells a backend reaches this one;
    // its own Reset comes last and so follows those reports.
    CHeadlessTestBackend& backend = CHeadlessTestBackend::Get();
    wm::SetBackend(&backend);
    wm::Reset();
    backend.Reset();
}

void UseExternalClock(std::function<uint64_t()> now, std::function<void(uint64_t)> moveTo)
{
    CHeadlessTestBackend::Get().UseExternalClock(std::move(now), std::move(moveTo));
}

void UseRealClock()
{
    // The clock changes before the wake, so that a woken wait already sees real time.
    CHeadlessTestBackend::Get().SetVirtualClock(false);
    wm::Wake();
}

int PumpUntilIdle(int maxMessages)
{
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        // A queue of exactly maxMessages passes; one message more is taken out and, without being
        // dispatched, leads to Fail.
        if (count >= maxMessages)
        {
            std::string reason = "more than " + std::to_string(maxMessages) +
                                 " messages in one pump; does a window never validate its update region?";
            CHeadlessTestBackend::Get().Fail(reason.c_str());
            return count;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++count;
    }
    return count;
}

// Due moments up to and including the target are served. From 1000 with ms 30, a timer that falls
// due every 10 is pumped at 1010, 1020 and 1030; the next moment, 1040, ends the loop.
void AdvanceTime(uint32_t ms)
{
    CHeadlessTestBackend& backend = CHeadlessTestBackend::Get();
    if (!backend.IsVirtualClock())
    {
        backend.Fail("AdvanceTime needs the virtual clock (headless::Reset)");
        return;
    }
    uint64_t target = backend.Now() + ms;
    // Messages already queued are handled at the old time first, and timers they set can still
    // fall within the span.
    PumpUntilIdle();
    for (;;)
    {
        uint64_t due = 0;
        uint64_t now = backend.Now();
        // A due moment that the pump could not consume would repeat forever.
        if (!wm::NextDue(&due) || due > target || due <= now)
        {
            // The maximum keeps the clock from going back when a dispatched message has already
            // moved it past the target.
            backend.SetVirtualNow(std::max(now, target));
            break;
        }
        backend.SetVirtualNow(due);
        PumpUntilIdle();
    }
    PumpUntilIdle();
}

void MouseMove(int x, int y)
{
    // The queued event is given no coordinates, so the position must be set before it.
    wm::SetCursorPosition(POINT{x, y});
    wm::QueueInput(wm::InputKind::MouseMove, 0, 0, 0);
}

void MouseDown(MouseButton button)
{
    wm::QueueInput(wm::InputKind::MouseDown, ButtonIndex(button), 0, 0);
}

void MouseUp(MouseButton button)
{
    wm::QueueInput(wm::InputKind::MouseUp, ButtonIndex(button), 0, 0);
}

void MouseWheel(int delta)
{
    wm::QueueInput(wm::InputKind::Wheel, 0, delta, 0);
}

void KeyDown(UINT virtualKey)
{
    wm::QueueInput(wm::InputKind::KeyDown, 0, 0, virtualKey);
}

void KeyUp(UINT virtualKey)
{
    wm::QueueInput(wm::InputKind::KeyUp, 0, 0, virtualKey);
}

void ScriptIdleAction(std::function<void()> action)
{
    CHeadlessTestBackend::Get().AddIdleAction(std::move(action));
    wm::Wake();
}

namespace
{

void ScriptAnswer(wm::ModalKind kind, const wm::ModalAnswer& answer)
{
    // Stored before the wake, so that a woken wait can find the answer.
    CHeadlessTestBackend::Get().AddAnswer(kind, answer);
    wm::Wake();
}

} // namespace

void ScriptMenuChoice(UINT id)
{
    wm::ModalAnswer answer;
    // An id of 0 equals ScriptMenuDismiss, since command 0 means dismissed.
    answer.command = id;
    ScriptAnswer(wm::ModalKind::Menu, answer);
}

void ScriptMenuDismiss()
{
    ScriptAnswer(wm::ModalKind::Menu, wm::ModalAnswer{});
}

void ScriptFileDialogAnswer(const std::string& path)
{
    wm::ModalAnswer answer;
    // An empty path equals ScriptFileDialogCancel, since no path means cancelled.
    answer.path = path;
    ScriptAnswer(wm::ModalKind::FileDialog, answer);
}

void ScriptFileDialogCancel()
{
    ScriptAnswer(wm::ModalKind::FileDialog, wm::ModalAnswer{});
}

void ScriptMessageBoxButton(int id)
{
    wm::ModalAnswer answer;
    // An ID value such as IDYES (6); 0 is no button of a box and stands for closing it.
    answer.button = id;
    ScriptAnswer(wm::ModalKind::MessageBox, answer);
}

int PendingScriptSteps()
{
    return CHeadlessTestBackend::Get().PendingSteps();
}

std::vector<wm::MenuRequest> AskedMenus()
{
    return CHeadlessTestBackend::Get().AskedMenus();
}

std::vector<wm::FileDialogRequest> AskedFileDialogs()
{
    return CHeadlessTestBackend::Get().AskedFileDialogs();
}

std::vector<wm::MessageBoxRequest> AskedMessageBoxes()
{
    return CHeadlessTestBackend::Get().AskedMessageBoxes();
}

std::vector<std::vector<std::string>> StartedProcesses()
{
    return CHeadlessTestBackend::Get().StartedProcesses();
}

void FailProcessStarts()
{
    CHeadlessTestBackend::Get().FailProcessStarts();
}

void SetFailureHandler(std::function<void(const char* reason)> handler)
{
    CHeadlessTestBackend::Get().SetFailureHandler(std::move(handler));
}

void SetStallTimeout(int ms)
{
    CHeadlessTestBackend::Get().SetStallTimeout(std::max(ms, 0));
}

bool WaitForPendingSends(int count, int realTimeoutMs)
{
    return wm::WaitForPendingSends(count, realTimeoutMs);
}

int PresentCount()
{
    return CHeadlessTestBackend::Get().PresentCount();
}

int SetCursorCallCount()
{
    return wm::SetCursorCallCount();
}

CHeadlessBackend& Backend()
{
    return CHeadlessTestBackend::Get();
}

Image CaptureWindow(HWND hwnd)
{
    Image image;
    if (!wm::ReadWindowPixels(hwnd, &image.width, &image.height, &image.pixels))
    {
        // A fresh Image, so that members a failed read may have filled are not passed on.
        return Image{};
    }
    return image;
}

Image CaptureBitmap(HBITMAP bitmap)
{
    Image image;
    if (!wm::ReadBitmapPixels(bitmap, &image.width, &image.height, &image.pixels))
    {
        return Image{};
    }
    return image;
}

} // namespace headless
