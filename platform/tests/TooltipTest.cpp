#include "ControlTest.h"

#include "GdiTestHelpers.h"

#include <cstring>

namespace
{

constexpr DWORD kPlain = TTS_ALWAYSTIP | TTS_NOPREFIX;

class TooltipTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_tool = Control(kClass, WS_CHILD | WS_VISIBLE, 0, 20, 20, 100, 60);
        m_other = Control(kClass, WS_CHILD | WS_VISIBLE, 0, 120, 20, 100, 60);
        m_tip = MakeTip(kPlain, m_tool, "Gain");
        // The tool windows relay their mouse as the framework's tooltip does: moves are relayed, a press
        // deactivates the control until the release, leaving resets it.
        m_answer = [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            auto tipOf = [this](HWND window) {
                return window == m_tool ? m_tip : window == m_other ? m_otherTip : nullptr;
            };
            HWND tip = tipOf(hwnd);
            if (tip == nullptr)
            {
                return std::nullopt;
            }
            switch (message)
            {
            case WM_MOUSEMOVE:
            {
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, HOVER_DEFAULT};
                TrackMouseEvent(&track);
                MSG relayed{hwnd, WM_MOUSEMOVE, 0, 0, 0, POINT{0, 0}};
                SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
                break;
            }
            case WM_LBUTTONDOWN:
                SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
                break;
            case WM_LBUTTONUP:
                SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
                break;
            case WM_MOUSELEAVE:
                if (!m_resetOnLeave)
                {
                    break;
                }
                SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
                SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
                break;
            default:
                break;
            }
            return std::nullopt;
        };
    }

    /** A tooltip made as the framework makes it, with one tool: the window itself. */
    HWND MakeTip(DWORD style, HWND tool, const char* text)
    {
        HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, tool, nullptr, nullptr, nullptr);
        EXPECT_NE(tip, nullptr);
        TOOLINFOA info = Info(tool, "No text");
        info.uFlags = TTF_IDISHWND | TTF_TRANSPARENT;
        EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
        SetText(tip, tool, text);
        SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 4096);
        return tip;
    }
    static TOOLINFOA Info(HWND tool, const char* text)
    {
        TOOLINFOA info{};
        info.cbSize = sizeof(TOOLINFOA);
        info.hwnd = tool;
        info.uId = reinterpret_cast<UINT_PTR>(tool);
        info.lpszText = const_cast<char*>(text);
        return info;
    }
    static void SetText(HWND tip, HWND tool, const char* text)
    {
        TOOLINFOA info = Info(tool, text);
        SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
    }
    static bool Shown(HWND tip) { return IsWindowVisible(tip) != FALSE; }
    static int Height(HWND tip)
    {
        RECT rect{};
        GetWindowRect(tip, &rect);
        return rect.bottom - rect.top;
    }
    /** Waits `ms` on the virtual clock and says whether the tip then shows. */
    static bool ShownAfter(HWND tip, uint32_t ms)
    {
        headless::AdvanceTime(ms);
        return Shown(tip);
    }
    /** Takes the pointer out of both tools and back into the first, at a new point. */
    void ReEnter(int x = 30)
    {
        MoveTo(m_dialog, 300, 250);
        MoveTo(m_tool, x, 30);
    }

    HWND m_tool = nullptr;
    HWND m_other = nullptr;
    HWND m_tip = nullptr;
    HWND m_otherTip = nullptr;
    bool m_resetOnLeave = true;
};

TEST_F(TooltipTest, ShowsAfterTheInitialDelayHidesOnAClickAndAfterTheAutoPopDelay)
{
    MoveTo(m_tool, 30, 30);
    EXPECT_FALSE(ShownAfter(m_tip, 499));
    EXPECT_TRUE(ShownAfter(m_tip, 1));
    // Below the pointer, owned by the tool's top-level window, which stays active.
    POINT pointer{};
    GetCursorPos(&pointer);
    RECT rect{};
    GetWindowRect(m_tip, &rect);
    EXPECT_EQ(rect.left, pointer.x);
    EXPECT_EQ(rect.top, pointer.y + 20);
    EXPECT_EQ(GetWindow(m_tip, GW_OWNER), m_dialog);
    EXPECT_EQ(GetActiveWindow(), m_dialog);

    // A press hides it while the button is held; after the release it shows again once the pointer rests.
    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FALSE(Shown(m_tip));
    EXPECT_FALSE(ShownAfter(m_tip, 2000));
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FALSE(ShownAfter(m_tip, 2000));
    MoveTo(m_tool, 32, 30);
    EXPECT_FALSE(ShownAfter(m_tip, 499));
    EXPECT_TRUE(ShownAfter(m_tip, 1));

    // The auto-pop delay hides it, and it stays away while the pointer stays on the tool.
    EXPECT_TRUE(ShownAfter(m_tip, 4999));
    EXPECT_FALSE(ShownAfter(m_tip, 1));
    MoveTo(m_tool, 40, 30);
    EXPECT_FALSE(ShownAfter(m_tip, 2000));
    ReEnter();
    EXPECT_TRUE(ShownAfter(m_tip, 500));

    // Moving on the tool restarts the wait; TTM_POP hides at once.
    ReEnter(50);
    headless::AdvanceTime(300);
    MoveTo(m_tool, 55, 30);
    EXPECT_FALSE(ShownAfter(m_tip, 300));
    EXPECT_TRUE(ShownAfter(m_tip, 200));
    SendMessageA(m_tip, TTM_POP, 0, 0);
    EXPECT_FALSE(Shown(m_tip));
}

TEST_F(TooltipTest, DelaysFollowSetDelayTime)
{
    struct Case
    {
        const char* what;
        WPARAM which;
        int ms;
        uint32_t initial;
        uint32_t autopop;
    } cases[] = {
        {"initial", TTDT_INITIAL, 200, 200, 5000},
        {"auto-pop", TTDT_AUTOPOP, 1000, 200, 1000},
        {"the low word 0xFFFF restores the default", TTDT_INITIAL, -1, 500, 1000},
        {"automatic sets all three", TTDT_AUTOMATIC, 100, 100, 1000},
        {"and restores all three", TTDT_AUTOMATIC, -1, 500, 5000},
    };
    int x = 10;
    for (const Case& c : cases)
    {
        SendMessageA(m_tip, TTM_SETDELAYTIME, c.which, MAKELPARAM(static_cast<WORD>(c.ms), 0));
        ReEnter(x += 5);
        EXPECT_FALSE(ShownAfter(m_tip, c.initial - 1)) << c.what;
        EXPECT_TRUE(ShownAfter(m_tip, 1)) << c.what;
        EXPECT_TRUE(ShownAfter(m_tip, c.autopop - 1)) << c.what;
        EXPECT_FALSE(ShownAfter(m_tip, 1)) << c.what;
    }
}

TEST_F(TooltipTest, TheNextToolShowsAfterTheReshowDelay)
{
    // Both windows relay to one control, which alone decides when the pointer changed tools.
    m_otherTip = m_tip;
    m_resetOnLeave = false;
    TOOLINFOA info = Info(m_other, "Frequency");
    info.uFlags = TTF_IDISHWND;
    SendMessageA(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(SendMessageA(m_tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    MoveTo(m_tool, 30, 30);
    EXPECT_TRUE(ShownAfter(m_tip, 500));
    const int first = Height(m_tip);
    RECT before{};
    GetWindowRect(m_tip, &before);
    MoveTo(m_other, 30, 30);
    EXPECT_FALSE(Shown(m_tip));
    EXPECT_FALSE(ShownAfter(m_tip, 99));
    EXPECT_TRUE(ShownAfter(m_tip, 1));
    RECT after{};
    GetWindowRect(m_tip, &after);
    EXPECT_GT(after.right - after.left, before.right - before.left) << "the other tool's text";
    EXPECT_EQ(Height(m_tip), first);
    // Deleting the shown tool hides its tip.
    SendMessageA(m_tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_FALSE(Shown(m_tip));
    EXPECT_EQ(SendMessageA(m_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(TooltipTest, LineBreaksNeedAMaximumWidthAndTheTextFollowsWhileShown)
{
    HWND single = MakeTip(kPlain, m_other, "Gain");
    m_otherTip = single;
    SendMessageA(single, TTM_SETMAXTIPWIDTH, 0, static_cast<LPARAM>(-1));
    MoveTo(m_tool, 30, 30);
    EXPECT_TRUE(ShownAfter(m_tip, 500));
    const int oneLine = Height(m_tip);
    SetText(m_tip, m_tool, "Gain\n-3.0 dB");
    EXPECT_TRUE(Shown(m_tip));
    const int twoLines = Height(m_tip);
    EXPECT_GT(twoLines, oneLine + 10);
    // Without a maximum width the same text stays on one line.
    SetText(single, m_other, "Gain\n-3.0 dB");
    MoveTo(m_other, 30, 30);
    EXPECT_TRUE(ShownAfter(single, 500));
    EXPECT_EQ(Height(single), oneLine);
    // An empty text shows nothing.
    SetText(single, m_other, "");
    EXPECT_FALSE(Shown(single));
}

TEST_F(TooltipTest, WithoutAlwaysTipOnlyTheActiveWindowsToolsShowTips)
{
    HWND tip = MakeTip(TTS_NOPREFIX, m_other, "Frequency");
    m_otherTip = tip;
    HWND elsewhere = CreateTopLevel(600, 100, 100, 100);
    headless::PumpUntilIdle();
    ASSERT_EQ(GetActiveWindow(), elsewhere);
    MoveTo(m_other, 30, 30);
    EXPECT_FALSE(ShownAfter(tip, 2000));
    SetActiveWindow(m_dialog);
    MoveTo(m_other, 35, 30);
    EXPECT_TRUE(ShownAfter(tip, 500));
}

TEST_F(TooltipTest, ToolAndCreationMessages)
{
    // Made visible, the control still shows nothing until a tip is due.
    HWND tip = CreateWindowExA(
        0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON | WS_VISIBLE, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_other, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(Shown(tip));
    EXPECT_EQ(GetActiveWindow(), m_dialog);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(tip, GWL_STYLE)) & 0xFF, 67u);
    EXPECT_NE(GetWindowLongA(tip, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    // The record of the first version (without lParam) is accepted; a wrong size is not.
    TOOLINFOA info = Info(m_other, "x");
    info.cbSize = offsetof(TOOLINFOA, lParam);
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
    info.cbSize = 12;
    EXPECT_FALSE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 300), -1);
    EXPECT_EQ(SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 4096), 300);

    // Its own font until another is set; the caller can read its description.
    HFONT own = reinterpret_cast<HFONT>(SendMessageA(tip, WM_GETFONT, 0, 0));
    ASSERT_NE(own, nullptr);
    LOGFONTA description{};
    EXPECT_EQ(GetObjectA(own, sizeof(description), &description), static_cast<int>(sizeof(description)));
    EXPECT_LT(description.lfHeight, 0);
    SendMessageA(tip, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    EXPECT_EQ(SendMessageA(tip, WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));

    // Without TTS_NOPREFIX "&" is dropped: the tip is as wide as the text without it.
    HWND prefixed = MakeTip(TTS_ALWAYSTIP, m_tool, "&Gain && trim");
    HWND plain = MakeTip(kPlain, m_other, "Gain & trim");
    m_tip = prefixed;
    m_otherTip = plain;
    MoveTo(m_tool, 30, 30);
    EXPECT_TRUE(ShownAfter(prefixed, 500));
    MoveTo(m_other, 30, 30);
    EXPECT_TRUE(ShownAfter(plain, 500));
    RECT a{};
    RECT b{};
    GetWindowRect(prefixed, &a);
    GetWindowRect(plain, &b);
    EXPECT_EQ(a.right - a.left, b.right - b.left);
    // A transparent tool's tip lets the mouse through.
    POINT inside{b.left + 2, b.top + 2};
    EXPECT_EQ(SendMessageA(plain, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTTRANSPARENT);
}

TEST_F(TooltipTest, SnapshotsOfPlainAndBalloonTips)
{
    // A dark patch under the balloon shows around its corners and its stem.
    m_answer = [this, previous = m_answer](HWND hwnd, UINT message, WPARAM wParam,
                                           LPARAM lParam) -> std::optional<LRESULT>
    {
        if (hwnd == m_dialog && message == WM_ERASEBKGND)
        {
            RECT client{};
            GetClientRect(hwnd, &client);
            HBRUSH dark = NewBrush(RGB(40, 48, 60));
            FillRect(reinterpret_cast<HDC>(wParam), &client, dark);
            DeleteObject(dark);
            return 1;
        }
        return previous(hwnd, message, wParam, lParam);
    };
    InvalidateRect(m_dialog, nullptr, TRUE);
    headless::PumpUntilIdle();
    CSnapshotSheet sheet;
    SetText(m_tip, m_tool, "Frequency: 440.00 Hz");
    MoveTo(m_tool, 30, 30);
    headless::AdvanceTime(500);
    sheet.Add(0, headless::CaptureWindow(m_tip));
    SetText(m_tip, m_tool, "Gain\n-3.0 dB");
    headless::PumpUntilIdle();
    sheet.Add(0, headless::CaptureWindow(m_tip));
    SendMessageA(m_tip, TTM_SETTIPBKCOLOR, RGB(32, 32, 32), 0);
    SendMessageA(m_tip, TTM_SETTIPTEXTCOLOR, RGB(240, 200, 80), 0);
    headless::PumpUntilIdle();
    sheet.Add(0, headless::CaptureWindow(m_tip));

    HWND balloon = MakeTip(TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON, m_other, "Drive\n6.0 dB");
    m_otherTip = balloon;
    MoveTo(m_other, 30, 30);
    headless::AdvanceTime(500);
    ASSERT_TRUE(Shown(balloon));
    sheet.Add(1, headless::CaptureWindow(balloon));
    sheet.ExpectMatches("tooltip.png");
}

} // namespace
