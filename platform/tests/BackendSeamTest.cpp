// The backend seam as the headless backend sees it: host windows turned into
// handles, top-level windows mirrored, cursor, capture and focus followed,
// the display's size, and the bounded pump a host's idle call drives.

#include "WindowTest.h"

#include "platform/WinHost.h"
#include "platform/wm/IBackend.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace
{

using wm::TopLevelChange;

class BackendSeamTest : public WindowTest
{
protected:
    headless::CHeadlessBackend& backend = headless::Backend();

    wm::TopLevelWindow Mirrored(HWND hwnd)
    {
        wm::TopLevelWindow window;
        EXPECT_TRUE(backend.FindTopLevel(hwnd, &window)) << "not mirrored";
        return window;
    }

    bool IsMirrored(HWND hwnd)
    {
        wm::TopLevelWindow window;
        return backend.FindTopLevel(hwnd, &window);
    }
};

void ExpectRect(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

TEST_F(BackendSeamTest, AHostWindowHandleHostsAChildWindowTree)
{
    void* host = backend.AddHostWindow(RECT{100, 50, 500, 350});
    HWND parent = AttachHostWindow(host);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(AttachHostWindow(host), parent) << "one handle per host window";
    SetLastError(0);
    EXPECT_EQ(AttachHostWindow(reinterpret_cast<void*>(0x7777)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(AttachHostWindow(nullptr), nullptr);

    // A shown top-level window without frame over the host window's client area.
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(parent, &rect));
    ExpectRect(rect, 100, 50, 500, 350);
    ASSERT_TRUE(GetClientRect(parent, &rect));
    ExpectRect(rect, 0, 0, 400, 300);
    EXPECT_TRUE(IsWindowVisible(parent));
    EXPECT_EQ(GetParent(parent), nullptr);
    wm::TopLevelWindow mirrored = Mirrored(parent);
    EXPECT_EQ(mirrored.hostWindow, host);
    EXPECT_EQ(mirrored.style & WS_CHILD, 0u);
    EXPECT_NE(mirrored.style & WS_VISIBLE, 0u);

    // The editor's child windows live in it, in the host window's screen place, and take its input.
    HWND editor = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 200, 100);
    HWND control = Create(WS_CHILD | WS_VISIBLE, editor, 10, 10, 50, 20);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), editor);
    EXPECT_EQ(GetParent(editor), parent);
    EXPECT_FALSE(IsMirrored(editor)) << "child windows are the manager's alone";
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(control, &origin));
    EXPECT_EQ(origin.x, 110);
    EXPECT_EQ(origin.y, 60);
    EXPECT_EQ(WindowFromPoint(POINT{115, 65}), control);
    headless::PumpUntilIdle();
    ClearLog();
    headless::MouseMove(115, 65);
    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(Receivers(WM_LBUTTONDOWN), std::vector<HWND>{control});

    // Destroying the handle takes the tree with it and releases the host window for a new handle.
    const int destroyed = backend.CountOf(TopLevelChange::Destroyed);
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(control));
    EXPECT_FALSE(IsMirrored(parent));
    EXPECT_EQ(backend.CountOf(TopLevelChange::Destroyed), destroyed + 1);
    HWND again = AttachHostWindow(host);
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, parent);
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(BackendSeamTest, AChildTreeMovesIntoAnotherHostWindowAndItsOwnedWindowsCanFollow)
{
    HWND first = AttachHostWindow(backend.AddHostWindow(RECT{100, 50, 500, 350}));
    HWND second = AttachHostWindow(backend.AddHostWindow(RECT{600, 50, 1000, 350}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    HWND resident = Create(WS_CHILD | WS_VISIBLE, second, 0, 0, 400, 300);
    HWND editor = Create(WS_CHILD | WS_VISIBLE, first, 10, 20, 200, 100);
    HWND control = Create(WS_CHILD | WS_VISIBLE, editor, 10, 10, 50, 20);
    // A hidden window made with a child as parent is owned by the child's top-level window.
    HWND owned = Create(WS_DISABLED, editor, 0, 0, 0, 0);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), first);
    headless::PumpUntilIdle();
    ClearLog();

    EXPECT_EQ(SetParent(editor, second), first);
    EXPECT_EQ(GetParent(editor), second);
    EXPECT_EQ(GetParent(control), editor);
    EXPECT_EQ(GetWindow(first, GW_CHILD), nullptr);
    EXPECT_EQ(GetWindow(second, GW_CHILD), editor) << "on top of the new parent's children";
    EXPECT_EQ(GetWindow(editor, GW_HWNDNEXT), resident);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(control, &rect));
    ExpectRect(rect, 620, 80, 670, 100);
    EXPECT_FALSE(IsMirrored(editor)) << "still a child: the backend has nothing to mirror";
    headless::PumpUntilIdle();
    const std::vector<HWND> painted = Receivers(WM_PAINT);
    for (HWND hwnd : {editor, control})
        EXPECT_NE(std::find(painted.begin(), painted.end(), hwnd), painted.end());
    headless::MouseMove(625, 85);
    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(Receivers(WM_LBUTTONDOWN), std::vector<HWND>{control});

    // The owner does not move with the child; GWLP_HWNDPARENT moves it, to the top-level window of the
    // window given, so that the old host window can go without taking the owned window along.
    EXPECT_EQ(GetWindow(owned, GW_OWNER), first);
    EXPECT_EQ(SetWindowLongPtrA(owned, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(editor)),
              reinterpret_cast<LONG_PTR>(first));
    EXPECT_EQ(GetWindow(owned, GW_OWNER), second);
    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_TRUE(IsWindow(editor));
    EXPECT_TRUE(IsWindow(owned));

    struct Refusal
    {
        const char* name;
        std::function<bool()> call;
        DWORD error;
    };
    const std::vector<Refusal> refusals = {
        {"a top-level window", [&] { return SetParent(second, editor) == nullptr; }, ERROR_INVALID_PARAMETER},
        {"into itself", [&] { return SetParent(editor, editor) == nullptr; }, ERROR_INVALID_PARAMETER},
        {"into its own child", [&] { return SetParent(editor, control) == nullptr; },
         ERROR_INVALID_PARAMETER},
        {"no new parent", [&] { return SetParent(editor, nullptr) == nullptr; }, ERROR_INVALID_PARAMETER},
        {"a destroyed new parent", [&] { return SetParent(editor, first) == nullptr; },
         ERROR_INVALID_WINDOW_HANDLE},
        {"a child's owner",
         [&] { return SetWindowLongPtrA(control, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(second)) == 0; },
         ERROR_INVALID_PARAMETER},
        {"an owner that it owns",
         [&] { return SetWindowLongPtrA(second, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owned)) == 0; },
         ERROR_INVALID_PARAMETER},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.name);
        SetLastError(0);
        EXPECT_TRUE(refusal.call());
        EXPECT_EQ(GetLastError(), refusal.error);
    }
    EXPECT_EQ(GetParent(editor), second);
    EXPECT_EQ(GetWindow(second, GW_OWNER), nullptr);
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(BackendSeamTest, APopupsLifeReachesTheBackend)
{
    HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, 0, 300, 200);
    const int created = backend.CountOf(TopLevelChange::Created);

    // Created hidden, as the manager makes every window.
    HWND popup = Create(WS_POPUP | WS_BORDER, owner, 30, 40, 120, 80);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(backend.CountOf(TopLevelChange::Created), created + 1);
    wm::TopLevelWindow mirrored = Mirrored(popup);
    EXPECT_EQ(mirrored.owner, owner);
    EXPECT_EQ(mirrored.style & (WS_POPUP | WS_BORDER | WS_VISIBLE), WS_POPUP | WS_BORDER);
    EXPECT_EQ(mirrored.hostWindow, nullptr);
    ExpectRect(mirrored.rect, 30, 40, 150, 120);
    ExpectRect(mirrored.client, 31, 41, 149, 119);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        TopLevelChange change;
    };
    const Step steps[] = {
        {"shown", [&] { ShowWindow(popup, SW_SHOWNA); }, TopLevelChange::Shown},
        {"moved", [&] { SetWindowPos(popup, nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         TopLevelChange::Moved},
        {"resized", [&] { SetWindowPos(popup, nullptr, 0, 0, 200, 90, SWP_NOMOVE | SWP_NOZORDER); },
         TopLevelChange::Resized},
        {"hidden", [&] { ShowWindow(popup, SW_HIDE); }, TopLevelChange::Hidden},
        {"shown by its style", [&] { SetWindowLongA(popup, GWL_STYLE, WS_POPUP | WS_BORDER | WS_VISIBLE); },
         TopLevelChange::Shown},
    };
    for (const Step& step : steps)
    {
        int counts[6];
        for (int kind = 0; kind < 6; ++kind)
        {
            counts[kind] = backend.CountOf(static_cast<TopLevelChange>(kind));
        }
        step.act();
        for (int kind = 0; kind < 6; ++kind)
        {
            EXPECT_EQ(backend.CountOf(static_cast<TopLevelChange>(kind)),
                      counts[kind] + (static_cast<TopLevelChange>(kind) == step.change ? 1 : 0))
                << step.what << ", change " << kind;
        }
    }
    mirrored = Mirrored(popup);
    EXPECT_NE(mirrored.style & WS_VISIBLE, 0u);
    ExpectRect(mirrored.rect, 60, 70, 260, 160);

    // One call that moves and shows tells both; the owner's destruction takes the popup along.
    ShowWindow(popup, SW_HIDE);
    const int moved = backend.CountOf(TopLevelChange::Moved);
    const int shown = backend.CountOf(TopLevelChange::Shown);
    SetWindowPos(popup, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    EXPECT_EQ(backend.CountOf(TopLevelChange::Moved), moved + 1);
    EXPECT_EQ(backend.CountOf(TopLevelChange::Shown), shown + 1);
    DestroyWindow(owner);
    EXPECT_FALSE(IsMirrored(popup));
    EXPECT_FALSE(IsMirrored(owner));
}

TEST_F(BackendSeamTest, CursorCaptureAndFocusAreMirrored)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    HWND child = Create(WS_CHILD | WS_VISIBLE, top, 10, 10, 20, 20);
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    SetCursor(hand);
    EXPECT_EQ(backend.MirroredCursor(), hand);
    SetCursor(nullptr);
    EXPECT_EQ(backend.MirroredCursor(), nullptr);

    SetCapture(child);
    EXPECT_EQ(backend.MirroredCapture(), child);
    ReleaseCapture();
    EXPECT_EQ(backend.MirroredCapture(), nullptr);

    SetFocus(child);
    EXPECT_EQ(backend.MirroredFocus(), child);
    SetCapture(child);
    DestroyWindow(child);
    EXPECT_EQ(backend.MirroredFocus(), GetFocus()) << "the focus leaves the destroyed window";
    EXPECT_NE(backend.MirroredFocus(), child);
    EXPECT_EQ(backend.MirroredCapture(), nullptr);
}

TEST_F(BackendSeamTest, ALayeredTopLevelWindowsAlphaIsMirroredUntilItsStyleGoes)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    HWND child = Create(WS_CHILD | WS_VISIBLE, top, 10, 10, 20, 20);
    // Without the layered style there is nothing to fade.
    SetLastError(0);
    EXPECT_FALSE(SetLayeredWindowAttributes(top, 0, 145, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GetLayeredWindowAttributes(top, nullptr, nullptr, nullptr));

    SetWindowLongA(top, GWL_EXSTYLE, GetWindowLongA(top, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
    ASSERT_TRUE(SetLayeredWindowAttributes(top, RGB(1, 2, 3), 145, LWA_ALPHA));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(top, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(1, 2, 3));
    EXPECT_EQ(alpha, 145);
    EXPECT_EQ(flags, LWA_ALPHA);
    EXPECT_EQ(backend.MirroredAlpha(top), 145);
    // A colour key alone fades nothing.
    ASSERT_TRUE(SetLayeredWindowAttributes(top, 0, 10, LWA_COLORKEY));
    EXPECT_EQ(backend.MirroredAlpha(top), 255);
    ASSERT_TRUE(SetLayeredWindowAttributes(top, 0, 35, LWA_ALPHA));
    EXPECT_EQ(backend.MirroredAlpha(top), 35);

    // A child is no top-level window for the backend to show faded.
    SetWindowLongA(child, GWL_EXSTYLE, static_cast<LONG>(WS_EX_LAYERED));
    ASSERT_TRUE(SetLayeredWindowAttributes(child, 0, 100, LWA_ALPHA));
    EXPECT_EQ(backend.MirroredAlpha(child), 255);

    // The style goes, and the attributes with it: opaque again, and opaque when it comes back.
    SetWindowLongA(top, GWL_EXSTYLE, GetWindowLongA(top, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_LAYERED));
    EXPECT_EQ(backend.MirroredAlpha(top), 255);
    SetWindowLongA(top, GWL_EXSTYLE, GetWindowLongA(top, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
    ASSERT_TRUE(GetLayeredWindowAttributes(top, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    EXPECT_EQ(flags, 0u);
}

TEST_F(BackendSeamTest, TheScreenIsTheBackendsDisplay)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    backend.SetDisplayMetrics(wm::DisplayMetrics{1280, 720});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
}

TEST_F(BackendSeamTest, APumpDoesABoundedAmountOfWorkAndNeverWaits)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    headless::SetStallTimeout(0);
    headless::PumpUntilIdle();
    ClearLog();

    // Nothing pending: it returns at once, without waiting (which would fail the stall check) or moving the
    // clock.
    const DWORD before = GetTickCount();
    EXPECT_EQ(PumpPendingMessages(100), 0);
    EXPECT_EQ(RunHostIdle(), 0);
    EXPECT_EQ(GetTickCount(), before);

    // Pending work is done a bounded amount at a time, in order.
    for (WPARAM i = 0; i < 5; ++i)
    {
        PostMessageA(top, WM_USER, i, 0);
    }
    EXPECT_EQ(PumpPendingMessages(3), 3);
    EXPECT_EQ(PumpPendingMessages(3), 2);
    EXPECT_EQ(PumpPendingMessages(3), 0);
    std::vector<WPARAM> order;
    for (const LoggedMessage& logged : Logged(WM_USER))
    {
        order.push_back(logged.wParam);
    }
    EXPECT_EQ(order, (std::vector<WPARAM>{0, 1, 2, 3, 4}));

    // A window that never validates its update region does not hold the pump.
    s_answer = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_PAINT)
        {
            return 0;
        }
        return std::nullopt;
    };
    InvalidateRect(top, nullptr, FALSE);
    EXPECT_EQ(PumpPendingMessages(10), 10);
    EXPECT_EQ(RunHostIdle(), kHostIdleMessageLimit);
    s_answer = nullptr;
    ValidateRect(top, nullptr);

    // A message posted from another thread wakes the backend and is then pumped.
    const int wakes = backend.WakeCount();
    std::thread poster([top] { PostMessageA(top, WM_USER, 9, 0); });
    poster.join();
    EXPECT_GT(backend.WakeCount(), wakes);
    EXPECT_EQ(PumpPendingMessages(100), 1);
    EXPECT_TRUE(m_failures.empty());
}

// Timers of 10 ms whose work takes 15 ms of the clock: each is due again as soon as it returns. A host's idle
// call fires each at most once, and takes no message once 50 ms have passed.
TEST_F(BackendSeamTest, AnIdleCallFiresEachTimerOnceAndTakesNoMessageAfterItsTime)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    headless::PumpUntilIdle();
    uint64_t clock = 1000;
    headless::UseExternalClock([&clock] { return clock; }, [&clock](uint64_t to) { clock = to; });
    std::vector<int> fired(8, 0);
    s_answer = [&](HWND, UINT message, WPARAM id, LPARAM) -> std::optional<LRESULT>
    {
        if (message != WM_TIMER)
        {
            return std::nullopt;
        }
        ++fired[id];
        clock += 15;
        return 0;
    };
    SetTimer(top, 0, 10, nullptr);
    clock += 10;
    for (int call = 1; call <= 3; ++call)
    {
        EXPECT_EQ(RunHostIdle(), 1) << call;
        EXPECT_EQ(fired[0], call);
    }
    EXPECT_EQ(PumpPendingMessages(100), 1) << "any pass fires a timer once";

    for (UINT_PTR id = 1; id < fired.size(); ++id)
    {
        SetTimer(top, id, 10, nullptr);
    }
    clock += 10;
    std::fill(fired.begin(), fired.end(), 0);
    const uint64_t start = clock;
    // Four timers take 60 ms: none starts after 50.
    EXPECT_EQ(RunHostIdle(), 4);
    EXPECT_EQ(clock - start, 60u);
    EXPECT_EQ(RunHostIdle(), 4) << "the timers that waited come first";
    EXPECT_EQ(fired, std::vector<int>(fired.size(), 1));
    s_answer = nullptr;
    EXPECT_TRUE(m_failures.empty());
}

} // namespace
