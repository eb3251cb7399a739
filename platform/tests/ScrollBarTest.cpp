/*
 * Drives the scroll bars of a window through the mouse and through SetScrollInfo, and checks the
 * requests they send, the positions they end at and the pixels they draw. The fixture's window
 * reacts to each request by moving its own bar, so a press or drag goes from the mouse to the bar,
 * as WM_VSCROLL or WM_HSCROLL to the handler, and back through SetScrollInfo. Most expected
 * numbers follow from the layout: a client area of 200 by 200 pixels, bars 17 pixels thick, a
 * range of 0 to 99 and a page of 10.
 */
#include "ControlTest.h"

#include "GdiTestHelpers.h"

namespace
{

// One scroll message as the window received it, kept so that a whole gesture can be compared with
// an expected list.
struct Request
{
    UINT message;
    WORD request;
    /** HIWORD(wParam), and nTrackPos as GetScrollInfo reads it during the message. */
    int position;
    int trackPos;

    bool operator==(const Request& other) const
    {
        return message == other.message && request == other.request && position == other.position &&
               trackPos == other.trackPos;
    }
};

// Lets a failed comparison print readable values. It has to stay in the namespace of Request,
// where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Request& r)
{
    return out << "{" << r.message << ", " << r.request << ", " << r.position << ", " << r.trackPos << "}";
}

// Reads the complete state of a bar. The result of GetScrollInfo is not passed on, so ask only for
// bars the window has.
SCROLLINFO Info(HWND hwnd, int bar)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &info);
    return info;
}

class ScrollBarTest : public ControlTest
{
protected:
    /** A 200 x 200 client area with both bars, range 0..99 and a page of 10 on each. */
    void SetUp() override
    {
        ControlTest::SetUp();
        // The bars take their room from the window, so their thickness is added to keep the client
        // area at 200 by 200.
        m_window = Control(kClass, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 10, 10,
                           200 + GetSystemMetrics(SM_CXVSCROLL), 200 + GetSystemMetrics(SM_CYHSCROLL));
        for (int bar : {SB_VERT, SB_HORZ})
        {
            SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
            SetScrollInfo(m_window, bar, &info, TRUE);
        }
        // The window scrolls as the framework's scroll window does.
        m_answer = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            // An empty answer leaves the message to the normal handling.
            if (hwnd != m_window || (message != WM_VSCROLL && message != WM_HSCROLL))
            {
                return std::nullopt;
            }
            const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
            SCROLLINFO info = Info(hwnd, bar);
            // nTrackPos is recorded before the position is changed below, so it shows what the bar
            // reported during the message.
            m_requests.push_back(Request{message, LOWORD(wParam), HIWORD(wParam), info.nTrackPos});
            int position = info.nPos;
            // The horizontal codes have the same values as the vertical ones, for example
            // SB_LINERIGHT and SB_LINEDOWN, so one switch serves both bars.
            switch (LOWORD(wParam))
            {
            case SB_LINEUP:
                position -= 1;
                break;
            case SB_LINEDOWN:
                position += 1;
                break;
            case SB_PAGEUP:
                position -= static_cast<int>(info.nPage);
                break;
            case SB_PAGEDOWN:
                position += static_cast<int>(info.nPage);
                break;
            case SB_THUMBTRACK:
                position = info.nTrackPos;
                break;
            // SB_THUMBPOSITION and SB_ENDSCROLL come here and keep the position: the tracking
            // before them has already moved it.
            default:
                break;
            }
            // The position is passed on without limits, because SetScrollInfo applies them: a page
            // up from 4 asks for -6 and ends at 0.
            SCROLLINFO set{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
            SetScrollInfo(hwnd, bar, &set, TRUE);
            return 0;
        };
        headless::PumpUntilIdle();
    }
    /** Requests of the vertical bar only, without their positions (for line and page requests). */
    std::vector<WORD> VerticalRequests() const
    {
        std::vector<WORD> requests;
        for (const Request& r : m_requests)
        {
            if (r.message == WM_VSCROLL)
            {
                requests.push_back(r.request);
            }
        }
        return requests;
    }
    /** The vertical bar's x, and y coordinates along it, in client coordinates. */
    static constexpr int kBarX = 208;
    // The length of an arrow button along the bar. On a bar of 200 pixels the track runs from 17
    // to 183, which is 166 pixels.
    static constexpr int kArrow = 17;

    HWND m_window = nullptr;
    std::vector<Request> m_requests;
};

TEST_F(ScrollBarTest, SetScrollInfoLimitsPageAndPosition)
{
    // The cases run in order on one bar, and a partial mask keeps what the case before left. The
    // highest position is max - page + 1: for 0 to 99 with a page of 10 it is 90, so 95 becomes
    // 90. The last case starts from range 0 to 50 and position 41; a page of 20 lowers the limit
    // to 50 - 20 + 1 = 31.
    struct Case
    {
        const char* what;
        UINT mask;
        int min;
        int max;
        UINT page;
        int pos;
        UINT expectedPage;
        int expectedPos;
    } cases[] = {
        {"in range", SIF_ALL, 0, 99, 10, 50, 10, 50},
        {"to max - page + 1", SIF_ALL, 0, 99, 10, 95, 10, 90},
        {"below min", SIF_ALL, 10, 20, 5, -3, 5, 10},
        {"page 0: up to max", SIF_ALL, 0, 99, 0, 500, 0, 99},
        {"page larger than the range", SIF_ALL, 0, 9, 50, 5, 10, 0},
        {"a smaller range moves the position", SIF_RANGE, 0, 50, 0, 0, 10, 0},
        {"a position alone", SIF_POS, 0, 0, 0, 41, 10, 41},
        {"a page alone moves it", SIF_PAGE, 0, 0, 20, 0, 20, 31},
    };
    for (const Case& c : cases)
    {
        SCROLLINFO info{sizeof(SCROLLINFO), c.mask, c.min, c.max, c.page, c.pos, 0};
        const int returned = SetScrollInfo(m_window, SB_VERT, &info, TRUE);
        const SCROLLINFO read = Info(m_window, SB_VERT);
        // SetScrollInfo returns the position after limiting, not the one asked for.
        EXPECT_EQ(returned, c.expectedPos) << c.what;
        EXPECT_EQ(read.nPos, c.expectedPos) << c.what;
        EXPECT_EQ(read.nPage, c.expectedPage) << c.what;
        // While no thumb is dragged, the track position follows the position.
        EXPECT_EQ(read.nTrackPos, read.nPos) << c.what;
    }
    // Wrong sizes and windows without the bar fail.
    SCROLLINFO wrong{sizeof(SCROLLINFO) - 4, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(m_window, SB_VERT, &wrong));
    EXPECT_EQ(SetScrollInfo(m_window, SB_VERT, &wrong, FALSE), 0);
    // Created without WS_VSCROLL, so even a correct structure has no bar to read.
    HWND plain = Control(kClass, WS_CHILD | WS_VISIBLE, 0, 250, 10, 50, 50);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &info));
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndIsClampedToMaxMinusPagePlusOne)
{
    // Track 166 pixels, thumb 16 (a page of 10 in 100): 150 pixels of travel for positions 0..90.
    MoveTo(m_window, kBarX, kArrow + 8);
    // The press is at y 25. At position 0 the thumb covers 17 to 32, so this grabs it 8 pixels
    // below its top.
    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(GetCapture(), m_window);
    // 25 pixels of 150 are worth 25 * 90 / 150 = 15 positions, so the three moves give 15, 30 and
    // 45.
    for (int y = kArrow + 8 + 25; y <= kArrow + 8 + 75; y += 25)
    {
        MoveTo(m_window, kBarX, y);
    }
    // Far below the bar and 40 pixels to its side: the capture keeps the drag alive, and the
    // position stops at 90.
    MoveTo(m_window, kBarX + 40, 400);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    // Tracking is followed by one SB_THUMBPOSITION with the final place and then SB_ENDSCROLL,
    // whose high word is 0 although nTrackPos still reads 90.
    const std::vector<Request> expected = {
        {WM_VSCROLL, SB_THUMBTRACK, 15, 15},    {WM_VSCROLL, SB_THUMBTRACK, 30, 30},
        {WM_VSCROLL, SB_THUMBTRACK, 45, 45},    {WM_VSCROLL, SB_THUMBTRACK, 90, 90},
        {WM_VSCROLL, SB_THUMBPOSITION, 90, 90}, {WM_VSCROLL, SB_ENDSCROLL, 0, 90},
    };
    EXPECT_EQ(m_requests, expected);
    EXPECT_EQ(Info(m_window, SB_VERT).nPos, 90);
    EXPECT_EQ(GetCapture(), nullptr);
    // The mouse went to the bar alone while it was held.
    EXPECT_TRUE(Logged(WM_MOUSEMOVE).empty() || Receivers(WM_MOUSEMOVE).back() != m_window);
    // The release ends the drag inside the bar and does not reach the window as a client message.
    EXPECT_TRUE(Receivers(WM_LBUTTONUP).empty());
}

TEST_F(ScrollBarTest, PressingTheTrackOrAnArrowScrollsAndRepeatsWhileHeld)
{
    // Below the thumb: one page, then nothing more until the button is released.
    Click(m_window, kBarX, 150);
    EXPECT_EQ(VerticalRequests(), (std::vector<WORD>{SB_PAGEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(Info(m_window, SB_VERT).nPos, 10);

    // Held on the down arrow: a line at once, another after 400 ms, then every 50 ms.
    m_requests.clear();
    // y 195 is on the down arrow, which covers 183 to 199.
    MoveTo(m_window, kBarX, 195);
    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(VerticalRequests().size(), 1u);
    // 399 ms is one short of the first repeat; the next millisecond brings it.
    headless::AdvanceTime(399);
    EXPECT_EQ(VerticalRequests().size(), 1u);
    headless::AdvanceTime(1);
    EXPECT_EQ(VerticalRequests().size(), 2u);
    // Two more repeats of 50 ms bring the total to four.
    headless::AdvanceTime(100);
    EXPECT_EQ(VerticalRequests().size(), 4u);
    // Off the arrow the repeats pause.
    MoveTo(m_window, kBarX + 40, 195);
    // On the arrow, 200 ms would have brought four more requests.
    headless::AdvanceTime(200);
    EXPECT_EQ(VerticalRequests().size(), 4u);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(VerticalRequests(),
              (std::vector<WORD>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
    // 10 from the page before plus four lines.
    EXPECT_EQ(Info(m_window, SB_VERT).nPos, 14);

    // Held on the track above the thumb: pages until the thumb reaches the pointer.
    m_requests.clear();
    headless::AdvanceTime(1000);
    MoveTo(m_window, kBarX, kArrow + 2);
    headless::MouseDown(headless::MouseButton::Left);
    // The pointer is at y 19. One page goes from 14 to 4, where the thumb still begins below the
    // pointer; the next reaches 0 and puts the thumb over it. The rest of the 2000 ms must then
    // bring nothing.
    headless::AdvanceTime(2000);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(VerticalRequests(), (std::vector<WORD>{SB_PAGEUP, SB_PAGEUP, SB_ENDSCROLL}));
    EXPECT_EQ(Info(m_window, SB_VERT).nPos, 0);

    // The horizontal bar's arrows send WM_HSCROLL.
    m_requests.clear();
    headless::AdvanceTime(1000);
    // The coordinates swap roles: x 195 is on the right arrow, and kBarX serves as the y in the
    // middle of the horizontal bar.
    Click(m_window, 195, kBarX);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[0], (Request{WM_HSCROLL, SB_LINERIGHT, 0, 0}));
    EXPECT_EQ(Info(m_window, SB_HORZ).nPos, 1);
}

TEST_F(ScrollBarTest, ABarWithNothingToScrollOrADisabledWindowIgnoresPresses)
{
    // A page of 100 covers the whole range, so 99 - 100 + 1 = 0 is the only position left.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 100, 0, 0};
    SetScrollInfo(m_window, SB_VERT, &info, TRUE);
    Click(m_window, kBarX, 195);
    Click(m_window, kBarX, 100);
    // The horizontal bar still has its page of 10 and could scroll, so its silence below comes
    // from the window being disabled.
    EnableWindow(m_window, FALSE);
    headless::AdvanceTime(1000);
    Click(m_window, 195, kBarX);
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, ScrollWindowMovesTheChildrenAndRepaints)
{
    HWND child = Control(kClass, WS_CHILD | WS_VISIBLE, 0, 20, 30, 40, 40, "", m_window);
    // Drops the messages from creating the child, so that the WM_MOVE checked below comes from the
    // scrolling.
    ClearLog();
    ScrollWindow(m_window, 0, -25, nullptr, nullptr);
    RECT rect{};
    GetWindowRect(child, &rect);
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    // GetWindowRect gives screen coordinates; taking off the client origin leaves the child's
    // place in its parent, where 30 - 25 = 5.
    EXPECT_EQ(rect.left - origin.x, 20);
    EXPECT_EQ(rect.top - origin.y, 5);
    EXPECT_EQ(Receivers(WM_MOVE), std::vector<HWND>{child});
    // Checked before any pump, while the area to repaint is still pending.
    EXPECT_TRUE(GetUpdateRect(m_window, nullptr, FALSE));
}

TEST_F(ScrollBarTest, BarsRepaintAfterTheParentPaintsOverThem)
{
    // A parent without WS_CLIPCHILDREN paints red over its children, scroll bars included.
    m_answer = [this, previous = m_answer](HWND hwnd, UINT message, WPARAM wParam,
                                           LPARAM lParam) -> std::optional<LRESULT>
    {
        if (hwnd == m_dialog && message == WM_PAINT)
        {
            PAINTSTRUCT paint;
            HDC hdc = BeginPaint(hwnd, &paint);
            HBRUSH red = NewBrush(RGB(255, 0, 0));
            FillRect(hdc, &paint.rcPaint, red);
            DeleteObject(red);
            EndPaint(hwnd, &paint);
            return 0;
        }
        // Everything else goes to the fixture's handler. `previous` holds a copy of it, because
        // m_answer itself is being replaced.
        return previous(hwnd, message, wParam, lParam);
    };
    InvalidateRect(m_dialog, nullptr, TRUE);
    headless::PumpUntilIdle();
    const headless::Image shown = Shot(m_window, 0);
    // The window has no border, so client and window coordinates agree. At position 0 the thumb
    // covers y 17 to 32; y 100 is track and y 25 is thumb.
    EXPECT_EQ(ColourAt(shown, 208, 100), GetSysColor(COLOR_BTNFACE)) << "the vertical track";
    EXPECT_EQ(ColourAt(shown, 208, 7), GetSysColor(COLOR_3DDKSHADOW)) << "its up arrow";
    EXPECT_EQ(ColourAt(shown, 208, 25), GetSysColor(COLOR_SCROLLBAR)) << "its thumb";
    EXPECT_EQ(ColourAt(shown, 210, 210), GetSysColor(COLOR_BTNFACE)) << "the corner";

    // WM_PRINT with PRF_NONCLIENT draws the same bars.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made to match the screen: a new memory DC holds a monochrome bitmap, and one made to match
    // that would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, shown.width, shown.height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    SendMessageA(m_window, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_NONCLIENT);
    // The bitmap is taken out of the DC before it is captured and deleted; GDI does not delete a
    // bitmap that is still selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
    const headless::Image printed = headless::CaptureBitmap(bitmap);
    DeleteObject(bitmap);
    for (int y = 0; y < shown.height; ++y)
    {
        // Compares just the bars. Rows above 200 start at x 200, where the vertical bar begins;
        // the rows below belong to the horizontal bar and the corner in full width. PRF_NONCLIENT
        // does not ask for the client area.
        for (int x = y < 200 ? 200 : 0; x < shown.width; ++x)
        {
            // An ASSERT stops at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(ColourAt(printed, x, y), ColourAt(shown, x, y)) << x << ", " << y;
        }
    }
}

TEST_F(ScrollBarTest, SnapshotsOfItsStates)
{
    // A white client area, as the framework's scroll window has.
    m_answer = [this, previous = m_answer](HWND hwnd, UINT message, WPARAM wParam,
                                           LPARAM lParam) -> std::optional<LRESULT>
    {
        if (hwnd == m_window && message == WM_ERASEBKGND)
        {
            RECT client{};
            GetClientRect(hwnd, &client);
            // For WM_ERASEBKGND, wParam is the DC to paint on. The brush belongs to the system and
            // is not deleted here.
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_WINDOW));
            // Nonzero says that the background is done, so no default erasing follows.
            return 1;
        }
        return previous(hwnd, message, wParam, lParam);
    };
    CSnapshotSheet sheet;
    // 45 is half of the highest position 90, which puts each thumb in the middle of its track.
    SCROLLINFO middle{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 45, 0};
    SetScrollInfo(m_window, SB_VERT, &middle, TRUE);
    SetScrollInfo(m_window, SB_HORZ, &middle, TRUE);
    // Leaves a client area of 100 by 80. The vertical track then runs from 17 to 63 with its
    // middle at 40, which is the kArrow + 23 pressed below.
    MoveWindow(m_window, 10, 10, 100 + kArrow, 80 + kArrow, TRUE);
    headless::PumpUntilIdle();
    sheet.Add(0, Shot(m_window));
    // Dragging the thumb; then pressing an arrow.
    MoveTo(m_window, 108, kArrow + 23);
    headless::MouseDown(headless::MouseButton::Left);
    MoveTo(m_window, 108, kArrow + 27);
    // Taken before the release, so that the sheet shows the bar while its thumb is held.
    sheet.Add(0, Shot(m_window));
    headless::MouseUp(headless::MouseButton::Left);
    // x 5 is on the left arrow of the horizontal bar, which now covers y 80 to 96.
    MoveTo(m_window, 5, 88);
    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    sheet.Add(0, Shot(m_window));
    headless::MouseUp(headless::MouseButton::Left);
    // Nothing to scroll, and a disabled window.
    SCROLLINFO all{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 100, 0, 0};
    SetScrollInfo(m_window, SB_VERT, &all, TRUE);
    headless::PumpUntilIdle();
    sheet.Add(1, Shot(m_window));
    EnableWindow(m_window, FALSE);
    headless::PumpUntilIdle();
    sheet.Add(1, Shot(m_window));
    sheet.ExpectMatches("scrollbar.png");
}

} // namespace
