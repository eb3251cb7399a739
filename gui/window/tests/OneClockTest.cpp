// Window timers and the worker's timers run on one clock: in a test, one
// virtual clock drives both.

#include "core/CClock.h"
#include "core/CTaskThread.h"
#include "core/CVirtualClock.h"
#include "core/IListener.h"
#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace
{
constexpr int kClockPatienceMs = 5000;

std::vector<uint64_t> g_windowTimes;

LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER)
    {
        g_windowTimes.push_back(GetTickCount64());
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class CWorkerTimes : public IListener
{
public:
    void OnNotify() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_times.push_back(CClock::GetTime());
    }
    std::vector<int64_t> Times()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times;
    }

private:
    std::mutex m_mutex;
    std::vector<int64_t> m_times;
};
} // namespace

TEST(OneClock, AdvancingTheWindowsClockDrivesTheWorkersTimersToo)
{
    headless::Reset();
    CVirtualClock clock(0);
    CClock::Set(&clock);
    {
        CTaskThread worker;
        ASSERT_TRUE(clock.WaitForSleepers(1, kClockPatienceMs));
        // Each move of the shared clock lets the worker catch up before the windows go on.
        headless::UseExternalClock([&] { return static_cast<uint64_t>(clock.GetTime()); },
                                   [&](uint64_t to)
                                   {
                                       clock.Advance(static_cast<int64_t>(to) - clock.GetTime());
                                       clock.WaitForSleepers(1, kClockPatienceMs);
                                   });

        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &TimerWindowProc;
        windowClass.lpszClassName = "OneClockTimerWindow";
        RegisterClassA(&windowClass);
        HWND window = CreateWindowExA(0, "OneClockTimerWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        g_windowTimes.clear();
        SetTimer(window, 1, 100, nullptr);
        CWorkerTimes workerTimes;
        worker.AddTimer(250, &workerTimes);
        ASSERT_TRUE(clock.WaitForSleepers(1, kClockPatienceMs));

        headless::AdvanceTime(1000);
        ASSERT_TRUE(clock.WaitForSleepers(1, kClockPatienceMs));
        EXPECT_EQ(1000, clock.GetTime());
        EXPECT_EQ(1000u, GetTickCount64());
        EXPECT_EQ((std::vector<uint64_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}), g_windowTimes);
        // The worker woke at the first stops of the shared clock past each of its deadlines (a period counts
        // from the end of its callback).
        EXPECT_EQ((std::vector<int64_t>{300, 600, 900}), workerTimes.Times());

        IListener* reference = &workerTimes;
        worker.RemoveTimer(reference, false);
        DestroyWindow(window);
    }
    headless::Reset();
    CClock::Set(nullptr);
}
