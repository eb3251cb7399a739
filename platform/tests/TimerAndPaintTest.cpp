/*
 * Checks timers and painting on a virtual clock, with messages pumped on demand. The fixture opens
 * one window, pumps its creation messages and empties the log; a test may then install s_answer to
 * watch or answer messages before it advances the clock or pumps. Results come from the log, from
 * values the callbacks stored, or from the window's update region. Expected tick times are
 * absolute, so the clock must read 0 when a test body begins.
 */
#include "WindowTest.h"

#include <utility>

namespace
{

class TimerAndPaintTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_window = CreateTopLevel(0, 0, 100, 100);
        headless::PumpUntilIdle();
        ClearLog();
    }

    /** (timer id, clock) for every WM_TIMER of the window, in order. */
    std::vector<std::pair<WPARAM, DWORD>> Ticks() const
    {
        std::vector<std::pair<WPARAM, DWORD>> ticks;
        for (const LoggedMessage& logged : Logged(WM_TIMER))
        {
            ticks.emplace_back(logged.wParam, static_cast<DWORD>(logged.lParam));
        }
        return ticks;
    }

    // Overwrites lParam in the newest log entry, which relies on a message being logged before
    // s_answer sees it. Call it before the first tick, as Ticks() reads lParam as a time.
    void RecordTickTimes()
    {
        // lParam of WM_TIMER is the timer procedure (none here); log the clock instead.
        s_answer = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message == WM_TIMER)
            {
                s_log.back().lParam = static_cast<LPARAM>(GetTickCount());
            }
            return std::nullopt;
        };
    }

    HWND m_window = nullptr;
};

TEST_F(TimerAndPaintTest, AFiftyMillisecondTimerFiresTwiceInAHundredAndNeverAfterKillTimer)
{
    RecordTickTimes();
    EXPECT_EQ(SetTimer(m_window, 3, 50, nullptr), 3u);
    headless::AdvanceTime(100);
    EXPECT_EQ(Ticks(), (std::vector<std::pair<WPARAM, DWORD>>{{3, 50}, {3, 100}}));

    EXPECT_TRUE(KillTimer(m_window, 3));
    headless::AdvanceTime(500);
    EXPECT_EQ(Ticks().size(), 2u);
    EXPECT_FALSE(KillTimer(m_window, 3));
}

TEST_F(TimerAndPaintTest, TimersFireInOrderOfTheirDueTimes)
{
    RecordTickTimes();
    SetTimer(m_window, 50, 50, nullptr);
    SetTimer(m_window, 30, 30, nullptr);
    headless::AdvanceTime(100);
    // Timer 30 is due at 30, 60 and 90, with 120 out of reach; timer 50 is due at 50 and at 100,
    // the end of the advance included.
    EXPECT_EQ(Ticks(),
              (std::vector<std::pair<WPARAM, DWORD>>{{30, 30}, {50, 50}, {30, 60}, {30, 90}, {50, 100}}));
}

TEST_F(TimerAndPaintTest, SettingATimerAgainRestartsItAndShortPeriodsBecomeTen)
{
    RecordTickTimes();
    SetTimer(m_window, 1, 40, nullptr);
    headless::AdvanceTime(30);
    // Set again at 30, the timer is due at 30 + 40 = 70 instead of 40, so nothing has fired by 60.
    SetTimer(m_window, 1, 40, nullptr);
    headless::AdvanceTime(30);
    EXPECT_TRUE(Ticks().empty());
    headless::AdvanceTime(10);
    EXPECT_EQ(Ticks(), (std::vector<std::pair<WPARAM, DWORD>>{{1, 70}}));

    KillTimer(m_window, 1);
    // The period of 1 is raised to 10, giving ticks at 80 and 90; the earlier one makes three.
    SetTimer(m_window, 2, 1, nullptr);
    headless::AdvanceTime(20);
    EXPECT_EQ(Ticks().size(), 3u);
}

// A timer procedure gets no user pointer, so it reports through this global, which outlives a test
// and must be cleared before use.
std::vector<UINT_PTR> g_procedureTicks;

void CALLBACK TimerProcedure(HWND, UINT message, UINT_PTR id, DWORD)
{
    if (message == WM_TIMER)
    {
        g_procedureTicks.push_back(id);
    }
}

TEST_F(TimerAndPaintTest, ATimerProcedureIsCalledInsteadOfTheWindowProcedure)
{
    g_procedureTicks.clear();
    SetTimer(m_window, 9, 10, &TimerProcedure);
    headless::AdvanceTime(20);
    EXPECT_EQ(g_procedureTicks, (std::vector<UINT_PTR>{9, 9}));
    EXPECT_TRUE(Logged(WM_TIMER).empty());
}

TEST_F(TimerAndPaintTest, InvalidationsMergeIntoOnePaintAfterThePostedMessages)
{
    RECT paintRect{};
    // Starts TRUE so that the final check fails unless the paint handler stored FALSE.
    BOOL erase = TRUE;
    s_answer = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_PAINT)
        {
            PAINTSTRUCT paint;
            EXPECT_NE(BeginPaint(hwnd, &paint), nullptr);
            paintRect = paint.rcPaint;
            erase = paint.fErase;
            EndPaint(hwnd, &paint);
            return 0;
        }
        return std::nullopt;
    };
    RECT first{10, 10, 20, 20};
    RECT second{50, 40, 60, 200};
    InvalidateRect(m_window, &first, FALSE);
    InvalidateRect(m_window, &second, FALSE);
    // Posted after both invalidations yet handled first, because WM_PAINT is produced when no
    // posted message is waiting.
    PostMessageA(m_window, WM_APP, 0, 0);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(m_window, &update, FALSE));

    headless::PumpUntilIdle();

    EXPECT_EQ(Sequence(m_window, {WM_APP, WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_APP, WM_PAINT}));
    // The bounding box of both rectangles is 10, 10, 60, 200, and the window's height cuts the
    // bottom to 100.
    RECT expected{10, 10, 60, 100};
    EXPECT_TRUE(EqualRect(&paintRect, &expected));
    EXPECT_FALSE(erase);
    EXPECT_FALSE(GetUpdateRect(m_window, &update, FALSE));
}

TEST_F(TimerAndPaintTest, EraseRequestsReachWmEraseBkgndFromBeginPaint)
{
    InvalidateRect(m_window, nullptr, TRUE);
    headless::PumpUntilIdle();
    EXPECT_EQ(Sequence(m_window, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(TimerAndPaintTest, ChildrenShareTheParentsInvalidationUnlessItClipsThem)
{
    HWND open = Create(WS_CHILD | WS_VISIBLE, m_window, 0, 0, 50, 50);
    HWND inner = Create(WS_CHILD | WS_VISIBLE, open, 10, 10, 10, 10);
    HWND clipping = Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, m_window, 50, 50, 50, 50);
    HWND clipped = Create(WS_CHILD | WS_VISIBLE, clipping, 0, 0, 10, 10);
    HWND hidden = Create(WS_CHILD, m_window, 0, 0, 50, 50);
    headless::PumpUntilIdle();
    ClearLog();

    InvalidateRect(open, nullptr, FALSE);
    InvalidateRect(clipping, nullptr, FALSE);
    InvalidateRect(hidden, nullptr, FALSE);
    headless::PumpUntilIdle();

    // inner is painted along with open, which lacks WS_CLIPCHILDREN; clipped is left out by its
    // parent's style, and hidden takes no invalidation while it is not visible.
    EXPECT_EQ(Receivers(WM_PAINT), (std::vector<HWND>{open, inner, clipping}));
    (void)clipped;

    ShowWindow(hidden, SW_SHOWNA);
    ClearLog();
    headless::PumpUntilIdle();
    EXPECT_EQ(Receivers(WM_PAINT).front(), hidden);
}

TEST_F(TimerAndPaintTest, ValidateRectRemovesPartsOfTheUpdateRegion)
{
    RECT all{0, 0, 100, 100};
    RECT left{0, 0, 50, 100};
    InvalidateRect(m_window, &all, FALSE);
    ValidateRect(m_window, &left);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(m_window, &update, FALSE));
    RECT expected{50, 0, 100, 100};
    EXPECT_TRUE(EqualRect(&update, &expected));
    ValidateRect(m_window, nullptr);
    EXPECT_FALSE(GetUpdateRect(m_window, &update, FALSE));
}

TEST_F(TimerAndPaintTest, AWindowThatNeverValidatesIsReportedInsteadOfStormingForever)
{
    // Answering WM_PAINT without BeginPaint leaves the update region dirty, so the message keeps
    // coming back until the limit of 50 stops the pump and one failure is recorded.
    s_answer = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    { return message == WM_PAINT ? std::optional<LRESULT>(0) : std::nullopt; };
    InvalidateRect(m_window, nullptr, FALSE);
    EXPECT_EQ(headless::PumpUntilIdle(50), 50);
    EXPECT_EQ(m_failures.size(), 1u);
}

} // namespace
