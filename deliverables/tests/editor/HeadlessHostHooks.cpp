// The exported test driver of a headless test build of a deliverable.

#include "HeadlessHostHooks.h"

#include "core/CClock.h"
#include "core/CVirtualClock.h"
#include "platform/CommCtrl.h"
#include "platform/WinUser.h"
#include "platform/WinUserModal.h"
#include "platform/headless/driver/Headless.h"

#include <functional>
#include <utility>

namespace
{
// Kept here because two paths report through it: the window layer's own failures and a worker that
// does not go back to sleep after a move of the clock. The second path checks for null and then
// stays quiet.
void (*s_failureHandler)(const char*) = nullptr;

/** How long a move of the virtual clock waits for the worker to sleep again, in real milliseconds. */
constexpr int kWorkerPatienceMs = 5000;

// Puts each menu into one string with one line per item, so a test can compare a whole menu at
// once. Both marks can follow one text, checked before grey.
std::vector<std::string> Menus()
{
    std::vector<std::string> menus;
    for (const wm::MenuRequest& request : headless::AskedMenus())
    {
        std::string lines;
        for (const wm::MenuItem& item : request.items)
        {
            if ((item.type & MFT_SEPARATOR) != 0)
            {
                lines += "-\n";
                continue;
            }
            lines += item.text;
            if ((item.state & MFS_CHECKED) != 0)
                lines += " [checked]";
            if ((item.state & MFS_GRAYED) != 0)
                lines += " [grey]";
            lines += "\n";
        }
        menus.push_back(lines);
    }
    return menus;
}

std::vector<std::string> MessageBoxes()
{
    std::vector<std::string> boxes;
    for (const wm::MessageBoxRequest& request : headless::AskedMessageBoxes())
        boxes.push_back(request.caption + ": " + request.text);
    return boxes;
}

std::vector<std::string> FileDialogs()
{
    std::vector<std::string> titles;
    for (const wm::FileDialogRequest& request : headless::AskedFileDialogs())
        titles.push_back(request.title);
    return titles;
}

// Text and screen rectangle in one line, for example "OK|10 20 90 44" for left 10, top 20, right
// 90 and bottom 44.
std::string ShownLine(const std::string& text, const RECT& rect)
{
    return text + "|" + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

// Adds the window before its children, which gives the depth-first order. A hidden window returns
// at once and so hides its whole subtree, even children that are marked visible themselves.
void AddShown(HWND window, std::vector<std::string>& lines)
{
    if (!::IsWindowVisible(window))
        return;
    RECT rect{};
    ::GetWindowRect(window, &rect);
    // Longer window texts are cut to 255 characters and the closing zero.
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    lines.push_back(ShownLine(text, rect));
    // Only a tab control answers this message; every other window gives 0.
    const auto tabs = static_cast<int>(::SendMessageA(window, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < tabs; ++i)
    {
        RECT item{};
        // A tab without a rectangle is left out, but the others keep their index, so "#tab2" stays
        // the third tab. The rectangle comes in the control's client coordinates and is moved to
        // the screen below, to match the window lines.
        if (::SendMessageA(window, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(&item)) == 0)
            continue;
        POINT topLeft{item.left, item.top};
        POINT bottomRight{item.right, item.bottom};
        ::ClientToScreen(window, &topLeft);
        ::ClientToScreen(window, &bottomRight);
        lines.push_back(
            ShownLine("#tab" + std::to_string(i), RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}));
    }
    for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        AddShown(child, lines);
}

std::vector<std::string> ShownWindows()
{
    std::vector<std::string> lines;
    if (HWND active = ::GetActiveWindow())
        AddShown(active, lines);
    return lines;
}

// The size is zeroed first, so both early returns hand back an empty picture of 0 by 0. The shown
// window is looked up by the screen point at the top left of the host window's client area.
std::vector<uint32_t> Capture(void* hostWindow, int* width, int* height)
{
    *width = 0;
    *height = 0;
    RECT client{};
    if (!headless::Backend().FindHostWindow(hostWindow, &client))
        return {};
    HWND shown = ::WindowFromPoint(POINT{client.left, client.top});
    if (shown == nullptr)
        return {};
    headless::Image image = headless::CaptureWindow(shown);
    *width = image.width;
    *height = image.height;
    // The move is needed: a member of a local object is not moved on return by itself, and the
    // pixels would be copied.
    return std::move(image.pixels);
}

/** The clock of UseVirtualClock. Never destroyed: the library stays mapped, with it installed. */
CVirtualClock& VirtualClock()
{
    static CVirtualClock* const clock = new CVirtualClock(0);
    return *clock;
}

// Gives the process and the window layer one and the same clock: the first function reads it, the
// second moves it. After each move it waits in real time for one sleeper, so timers of the worker
// that fell due have run before any window code sees the new time.
void UseVirtualClock()
{
    CClock::Set(&VirtualClock());
    headless::UseExternalClock([] { return static_cast<uint64_t>(VirtualClock().GetTime()); },
                               [](uint64_t to)
                               {
                                   CVirtualClock& clock = VirtualClock();
                                   // The window layer names the time to reach, while the clock
                                   // takes a distance: from 40 to 65 it advances by 25.
                                   clock.Advance(static_cast<int64_t>(to) - clock.GetTime());
                                   // The worker catches up before the windows go on.
                                   if (!clock.WaitForSleepers(1, kWorkerPatienceMs) && s_failureHandler)
                                       s_failureHandler(
                                           "the worker did not wait again after a move of the clock");
                               });
}

// The initialisers are matched to the fields by position alone, so an entry added or moved in the
// struct must be added or moved here too. Lambdas without captures turn into plain function
// pointers, which is what the struct holds.
const SHeadlessHostHooks kHooks{
    [] { headless::Reset(); },
    [](int left, int top, int right, int bottom) {
        return headless::Backend().AddHostWindow(RECT{left, top, right, bottom});
    },
    [] { return headless::PumpUntilIdle(); },
    [](unsigned ms) { headless::AdvanceTime(ms); },
    [](int x, int y) { headless::MouseMove(x, y); },
    [](bool right, bool down)
    {
        const headless::MouseButton button =
            right ? headless::MouseButton::Right : headless::MouseButton::Left;
        if (down)
            headless::MouseDown(button);
        else
            headless::MouseUp(button);
    },
    [](void (*action)(void*), void* argument) { headless::ScriptIdleAction([=] { action(argument); }); },
    [](unsigned id) { headless::ScriptMenuChoice(id); },
    [] { headless::ScriptMenuDismiss(); },
    [](const char* path) { headless::ScriptFileDialogAnswer(path); },
    [] { headless::ScriptFileDialogCancel(); },
    [](int id) { headless::ScriptMessageBoxButton(id); },
    [] { return headless::PendingScriptSteps(); },
    &Menus,
    &MessageBoxes,
    &FileDialogs,
    [] { return headless::PresentCount(); },
    [](void (*handler)(const char*))
    {
        // The window layer gets a lambda that looks up the stored handler at each call; it could
        // not capture the handler and still be a plain function.
        s_failureHandler = handler;
        headless::SetFailureHandler([](const char* reason) { s_failureHandler(reason); });
    },
    &ShownWindows,
    &Capture,
    &UseVirtualClock,
    [] { return VirtualClock().GetSleeperDeadlines(); },
    [] { headless::FailProcessStarts(); },
};
} // namespace

// C linkage keeps the symbol's name unmangled, so dlsym finds it under kHeadlessHostHooksSymbol,
// and the visibility exports it even from a library built with hidden symbols. The table is static
// and valid as long as the library is mapped.
extern "C" __attribute__((visibility("default"))) const SHeadlessHostHooks* HeadlessHostHooks()
{
    return &kHooks;
}
