/*
 * Checks the geometry of frames, captions and scroll bars from three sides: the window rectangle
 * computed for a client area, the client area left inside a real window, and the hit codes and
 * mouse messages for points on either part. The expected numbers rest on a sizing frame of 4, a
 * caption of 20 and a scroll bar of 17 pixels, which the first test pins down. Hit tests take
 * screen coordinates, while client messages carry client coordinates.
 */
#include "WindowTest.h"

namespace
{

class NonClientAreaTest : public WindowTest
{
};

TEST_F(NonClientAreaTest, AdjustWindowRectExAddsFrameCaptionAndScrollBars)
{
    struct Case
    {
        DWORD style;
        RECT expected;
    };
    // A border adds 1 pixel per side, a dialog frame 3 and a sizing frame 4; a caption adds 20 on
    // top. For WS_OVERLAPPEDWINDOW the top is 20 - 4 - 20 = -4. Scroll bars grow only the right
    // and bottom edges: 110 + 17 = 127 and 70 + 17 = 87.
    const Case cases[] = {
        {WS_CHILD, {10, 20, 110, 70}},
        {WS_CHILD | WS_BORDER, {9, 19, 111, 71}},
        {WS_POPUP | WS_DLGFRAME, {7, 17, 113, 73}},
        {WS_POPUP | WS_CAPTION, {7, -3, 113, 73}},
        {WS_OVERLAPPEDWINDOW, {6, -4, 114, 74}},
        {WS_CHILD | WS_VSCROLL | WS_HSCROLL, {10, 20, 127, 87}},
    };
    for (const Case& c : cases)
    {
        // The call changes the rectangle in place, so each case starts from a fresh one.
        RECT rect{10, 20, 110, 70};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, FALSE, 0));
        EXPECT_TRUE(EqualRect(&rect, &c.expected))
            << std::hex << c.style << std::dec << ": " << rect.left << "," << rect.top << "," << rect.right
            << "," << rect.bottom;
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}

TEST_F(NonClientAreaTest, AFramedWindowsClientAreaSitsInsideItsFrame)
{
    HWND frame = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 300, 200);
    RECT client{};
    GetClientRect(frame, &client);
    // 300 - 2 * 4 = 292 wide and 200 - 2 * 4 - 20 = 172 high; the client origin is at 100 + 4 and
    // 100 + 4 + 20.
    EXPECT_EQ(client.right, 292);
    EXPECT_EQ(client.bottom, 172);
    RECT window{};
    GetWindowRect(frame, &window);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.right, 400);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    EXPECT_EQ(origin.x, 104);
    EXPECT_EQ(origin.y, 124);
    auto sizes = Logged(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // WM_SIZE carries the client size, not the window size.
    EXPECT_EQ(sizes.back().lParam, MAKELPARAM(292, 172));

    HWND child = Create(WS_CHILD | WS_VISIBLE, frame, 0, 0, 10, 10);
    GetWindowRect(child, &window);
    EXPECT_EQ(window.left, 104);
    EXPECT_EQ(window.top, 124);

    // On the screen the caption covers y 104 to 123 and the left frame x 100 to 103; (50, 50) lies
    // outside the window.
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(200, 110)), HTCAPTION);
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(101, 200)), HTBORDER);
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(200, 200)), HTCLIENT);
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTNOWHERE);
}

TEST_F(NonClientAreaTest, AClickOnTheCaptionIsANonClientMessage)
{
    HWND frame = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 300, 200);
    headless::PumpUntilIdle();
    ClearLog();
    headless::MouseMove(200, 110);
    headless::MouseDown(headless::MouseButton::Left);
    headless::MouseUp(headless::MouseButton::Left);
    headless::MouseMove(200, 200);
    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    ASSERT_EQ(Logged(WM_NCLBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Logged(WM_NCLBUTTONDOWN)[0].wParam, static_cast<WPARAM>(HTCAPTION));
    ASSERT_EQ(Logged(WM_LBUTTONDOWN).size(), 1u);
    // The second press is at (200, 200) on the screen, which is 200 - 104 = 96 and 200 - 124 = 76
    // in the client area. That there is one WM_LBUTTONDOWN shows that the caption press did not
    // send one too.
    EXPECT_EQ(Logged(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(96, 76));
    (void)frame;
}

TEST_F(NonClientAreaTest, ScrollBarsTakeRoomFromTheClientArea)
{
    HWND root = CreateTopLevel(0, 0, 300, 300);
    HWND scrolled = Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, root, 10, 10, 100, 100);
    RECT client{};
    GetClientRect(scrolled, &client);
    EXPECT_EQ(client.right, 83);
    EXPECT_EQ(client.bottom, 100);
    // With the root's client area at the screen origin, the point is at x 90 of the child, inside
    // the bar's 83 to 99.
    EXPECT_EQ(SendMessageA(scrolled, WM_NCHITTEST, 0, MAKELPARAM(100, 50)), HTVSCROLL);
}

} // namespace
