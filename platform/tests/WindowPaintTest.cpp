/*
 * Tests painting: clipping against children and siblings, update regions, WM_PRINT, background
 * erasing, device contexts, pen lines, PNG snapshots and system cursors. Most tests build a small
 * window tree, let the message pump deliver WM_PAINT to the fixture's s_answer, and then read
 * pixels back from a capture of the parent. Since the drawing code fills whole client areas
 * without regard to neighbours, a wrong pixel points at the clipping. Colours are set before
 * pumping, because the pump is what triggers the painting. Captures are compared without their
 * alpha byte, except where the PNG test checks it.
 */
#include "GdiTestHelpers.h"
#include "WindowTest.h"

#include <cstdio>
#include <functional>
#include <map>
#include <unistd.h>

namespace
{

/**
 * A parent (red), a child (green) and an overlapping sibling above it
 * (blue). Each window paints its whole client area in its colour with a
 * white diagonal, through BeginPaint or, for WM_PRINTCLIENT, into the given
 * DC; whatever lands outside is the clipping's business.
 */
class WindowPaintTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Installed after the base SetUp, which resets s_answer to null.
        s_answer = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            if (message == WM_PAINT)
            {
                PAINTSTRUCT paint;
                HDC hdc = BeginPaint(hwnd, &paint);
                Draw(hwnd, hdc);
                EndPaint(hwnd, &paint);
                return 0;
            }
            if (message == WM_PRINTCLIENT)
            {
                // WM_PRINTCLIENT passes the target DC in wParam. There is no BeginPaint here, so
                // the caller's DC is neither validated nor released.
                Draw(hwnd, reinterpret_cast<HDC>(wParam));
                return 0;
            }
            return std::nullopt;
        };
    }

    void Draw(HWND hwnd, HDC hdc)
    {
        RECT client{};
        GetClientRect(hwnd, &client);
        // A window missing from the map gets a new entry with the value 0, which is black.
        HBRUSH brush = NewBrush(m_colours[hwnd]);
        FillRect(hdc, &client, brush);
        DeleteObject(brush);
        // The old pen is put back before the function returns, so a DC that belongs to the caller
        // leaves as it came.
        HGDIOBJ previous = SelectObject(hdc, GetStockObject(WHITE_PEN));
        MoveToEx(hdc, 0, 0, nullptr);
        // The end point lies just outside the client area and LineTo leaves it out, so the
        // diagonal runs from corner to corner.
        LineTo(hdc, client.right, client.bottom);
        SelectObject(hdc, previous);
    }

    void BuildTree(DWORD parentStyle)
    {
        // In the parent's client coordinates the child covers (10, 10) to (50, 40) and the sibling
        // (30, 20) to (70, 50). They overlap from (30, 20) to (50, 40), which is where the tests
        // look for the stacking order.
        m_parent = Create(WS_POPUP | WS_VISIBLE | parentStyle, nullptr, 50, 40, 100, 80);
        m_child = Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, m_parent, 10, 10, 40, 30);
        m_sibling = Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, m_parent, 30, 20, 40, 30);
        // Raises the sibling explicitly, so that it covers the child whatever place creation gave
        // it.
        SetWindowPos(m_sibling, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        m_colours = {{m_parent, RGB(255, 0, 0)}, {m_child, RGB(0, 255, 0)}, {m_sibling, RGB(0, 0, 255)}};
        // Runs the first paint, then drops its messages from the log, so a test sees just what its
        // own calls cause.
        headless::PumpUntilIdle();
        ClearLog();
    }

    /** The colour at a point of the parent's client area, alpha removed. */
    uint32_t At(int x, int y) const { return headless::CaptureWindow(m_parent).At(x, y) & 0xFFFFFF; }

    HWND m_parent = nullptr;
    HWND m_child = nullptr;
    HWND m_sibling = nullptr;
    std::map<HWND, COLORREF> m_colours;
};

// Captured pixels are laid out as 0xRRGGBB, whereas RGB() builds a COLORREF with red in the low
// byte. The two forms must not be compared directly.
constexpr uint32_t kPaintRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kPaintBlue = 0x0000FF;
constexpr uint32_t kPaintWhite = 0xFFFFFF;

TEST_F(WindowPaintTest, ATreePaintsWithItsChildrenAndSiblingsClipped)
{
    // Without WS_CLIPCHILDREN the parent may paint across its children's area, so the children
    // have to be painted after it. With the style that area is left out. The final picture is the
    // same.
    for (DWORD parentStyle : {DWORD{0}, WS_CLIPCHILDREN})
    {
        BuildTree(parentStyle);
        headless::Image image = headless::CaptureWindow(m_parent);
        ASSERT_EQ(image.width, 100);
        ASSERT_EQ(image.height, 80);
        EXPECT_EQ(At(5, 70), kPaintRed);
        EXPECT_EQ(At(15, 12), kGreen);
        EXPECT_EQ(At(45, 25), kPaintBlue) << "the sibling above covers the child";
        EXPECT_EQ(At(65, 45), kPaintBlue);
        // The point (11, 11) is (1, 1) in the child, the second pixel of its diagonal.
        EXPECT_EQ(At(11, 11), kPaintWhite) << "the child's own diagonal";
        EXPECT_EQ(At(31, 21), kPaintWhite) << "the sibling's diagonal";
        // The point is (30, 22) in the child. Its diagonal from (0, 0) to (40, 30) reaches height
        // 22.5 there and the tie goes to 22, so white would show if the sibling did not clip it.
        EXPECT_EQ(At(40, 32), kPaintBlue) << "the child's diagonal stays under the sibling";
        EXPECT_EQ(At(5, 4), kPaintWhite) << "the parent's diagonal";
        // One pixel above the child's top edge and off the parent's diagonal, which is at height
        // 10 for x = 12.
        EXPECT_EQ(At(12, 9), kPaintRed);
        EXPECT_GT(headless::PresentCount(), 0);
        // Clears away this tree before the next pass builds its own. The answer function belongs
        // to the fixture and stays in place.
        headless::Reset();
    }
}

TEST_F(WindowPaintTest, InvalidatingASmallAreaRepaintsOnlyWhatMeetsIt)
{
    BuildTree(WS_CLIPCHILDREN);
    // Lies to the right of and below both children, so neither of them has anything to repaint.
    RECT corner{80, 60, 90, 70};
    InvalidateRect(m_parent, &corner, TRUE);
    headless::PumpUntilIdle();
    EXPECT_EQ(Receivers(WM_PAINT), std::vector<HWND>{m_parent});

    // The child repaints in white, but only inside its update region and outside the sibling.
    ClearLog();
    // A new colour makes the repainted pixels distinguishable from those left over from the first
    // paint.
    m_colours[m_child] = RGB(255, 255, 255);
    // In the child's coordinates; in the parent's it is (35, 15) to (45, 25). The sibling begins
    // at y = 20, so just the upper half of this area can show the new colour.
    RECT part{25, 5, 35, 15};
    InvalidateRect(m_child, &part, FALSE);
    headless::PumpUntilIdle();
    EXPECT_EQ(Receivers(WM_PAINT), std::vector<HWND>{m_child});
    EXPECT_EQ(At(10 + 26, 10 + 6), kPaintWhite);
    EXPECT_EQ(At(10 + 24, 10 + 6), kGreen) << "outside the update region";
    EXPECT_EQ(At(10 + 26, 10 + 12), kPaintBlue) << "under the sibling";
    EXPECT_EQ(At(10 + 26, 10 + 4), kGreen) << "outside the update region";
}

// The paint rectangle is the clip box, as on Windows: the part of the update region that the window can draw,
// without what the sibling above it hides. Under that sibling entirely, the rectangle is empty, so the window
// renders nothing that would not be seen.
TEST_F(WindowPaintTest, ThePaintRectangleLeavesOutWhatASiblingAboveHides)
{
    BuildTree(WS_CLIPCHILDREN);
    // A value that no expected rectangle has. An empty rcPaint is all zeros, so a paint that did
    // not happen stays distinguishable from one with nothing to draw.
    RECT painted{-1, -1, -1, -1};
    // A copy of the fixture's answer, taken before s_answer is replaced, so the parent and the
    // sibling go on painting as usual.
    const auto answer = s_answer;
    s_answer = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_PAINT && hwnd == m_child)
        {
            PAINTSTRUCT paint;
            BeginPaint(hwnd, &paint);
            painted = paint.rcPaint;
            EndPaint(hwnd, &paint);
            return 0;
        }
        return answer(hwnd, message, wParam, lParam);
    };
    // The sibling covers the child's client area from (20, 10) to its bottom right corner.
    const struct
    {
        // Both rectangles are in the child's client coordinates. The second update loses
        // everything from x = 20 on and shrinks to {15, 15, 20, 25}. The third starts above the
        // sibling, so an L-shaped rest remains whose bounding box is still the whole update. The
        // fourth is hidden completely.
        RECT update;
        RECT paint;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}},
        {{15, 15, 35, 25}, {15, 15, 20, 25}},
        {{15, 5, 35, 25}, {15, 5, 35, 25}},
        {{25, 15, 35, 25}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        painted = RECT{-1, -1, -1, -1};
        InvalidateRect(m_child, &c.update, FALSE);
        headless::PumpUntilIdle();
        // One WM_PAINT even for the hidden case shows that BeginPaint cleared the update region;
        // otherwise the pump would keep delivering the message.
        EXPECT_EQ(Receivers(WM_PAINT), std::vector<HWND>{m_child}) << "validated also when nothing shows";
        EXPECT_TRUE(EqualRect(&painted, &c.paint) != FALSE)
            << c.update.left << "," << c.update.top << ": " << painted.left << "," << painted.top << " "
            << painted.right << "," << painted.bottom;
        ClearLog();
    }
}

TEST_F(WindowPaintTest, ClippingFollowsSiblingsShownHiddenMovedAddedAndDestroyed)
{
    // What clips a child is kept between paints; each change of the siblings above it must reach it.
    BuildTree(WS_CLIPCHILDREN);
    const auto repaintChild = [this]
    {
        // Invalidates the whole child, so that the overlap is redrawn if the current clip allows
        // it.
        InvalidateRect(m_child, nullptr, FALSE);
        headless::PumpUntilIdle();
    };
    // The steps run in order and build on each other: each undoes the one before, and the
    // destruction comes last because m_sibling is a dead handle afterwards.
    const struct
    {
        const char* what;
        std::function<void()> change;
        /** What the overlap (45, 25) shows once the child repainted. */
        uint32_t overlap;
    } steps[] = {
        {"hidden", [this] { ShowWindow(m_sibling, SW_HIDE); }, 0x00FF00},
        {"shown", [this] { ShowWindow(m_sibling, SW_SHOWNA); }, kPaintBlue},
        {"moved away", [this] { SetWindowPos(m_sibling, nullptr, 60, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         0x00FF00},
        {"moved back", [this] { SetWindowPos(m_sibling, nullptr, 30, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         kPaintBlue},
        {"put below", [this] { SetWindowPos(m_sibling, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         0x00FF00},
        {"put above", [this] { SetWindowPos(m_sibling, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         kPaintBlue},
        {"destroyed", [this] { DestroyWindow(m_sibling); }, 0x00FF00},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        repaintChild();
        EXPECT_EQ(At(45, 25), step.overlap);
        // Guards against a clip that became too large and cut away parts the sibling does not
        // cover.
        EXPECT_EQ(At(15, 12), 0x00FF00u) << "the child outside the overlap";
    }
    // A sibling added at the bottom stays under the child, one moved to the top of it covers it.
    HWND added = Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, m_parent, 20, 15, 20, 20);
    // The new window covers (20, 15) to (40, 35) of the parent, so (30, 18) lies in it and in the
    // child, but in neither diagonal. Its colour must be known before the pump paints it.
    m_colours[added] = RGB(0, 0, 255);
    headless::PumpUntilIdle();
    repaintChild();
    EXPECT_EQ(At(30, 18), 0x00FF00u);
    SetWindowPos(added, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    headless::PumpUntilIdle();
    repaintChild();
    EXPECT_EQ(At(30, 18), kPaintBlue);
}

TEST_F(WindowPaintTest, PrintOfATreeEqualsItsPaintedPixels)
{
    BuildTree(0);
    BITMAPINFO info{};
    // A positive height asks for a bottom-up bitmap. Comparing pixels by index further down
    // therefore relies on both captures delivering their rows in the same order.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 100, 80, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(hdc, bitmap);
    // PRF_CLIENT leads to WM_PRINTCLIENT, which the fixture answers by drawing into this DC, and
    // PRF_CHILDREN carries the request on to the children, so the whole tree lands in one bitmap.
    SendMessageA(m_parent, WM_PRINT, reinterpret_cast<WPARAM>(hdc),
                 PRF_CHECKVISIBLE | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    // The bitmap is taken out of the DC before the DC goes away and well before the bitmap itself
    // is deleted.
    SelectObject(hdc, previous);
    DeleteDC(hdc);

    headless::Image printed = headless::CaptureBitmap(bitmap);
    headless::Image painted = headless::CaptureWindow(m_parent);
    ASSERT_EQ(printed.pixels.size(), painted.pixels.size());
    int differences = 0;
    for (size_t i = 0; i < printed.pixels.size(); ++i)
    {
        // Counts differing pixels rather than stopping at the first, so a failure tells how large
        // the deviation is.
        differences += (printed.pixels[i] & 0xFFFFFF) != (painted.pixels[i] & 0xFFFFFF) ? 1 : 0;
    }
    EXPECT_EQ(differences, 0);
    DeleteObject(bitmap);

    // A hidden window prints nothing with PRF_CHECKVISIBLE.
    ShowWindow(m_parent, SW_HIDE);
    // Drops the messages caused by hiding, so the empty list below speaks about WM_PRINT alone.
    ClearLog();
    HDC screen = GetDC(nullptr);
    SendMessageA(m_parent, WM_PRINT, reinterpret_cast<WPARAM>(screen), PRF_CHECKVISIBLE | PRF_CLIENT);
    EXPECT_TRUE(Logged(WM_PRINTCLIENT).empty());
    ReleaseDC(nullptr, screen);
}

TEST_F(WindowPaintTest, EraseUsesTheClassBrushOrASystemColour)
{
    WNDCLASSA erasing{};
    // The default procedure handles WM_PAINT and erasing without the fixture's answer, so the
    // colour seen can come from the class brush alone.
    erasing.lpfnWndProc = &DefWindowProcA;
    // A class may give a system colour index plus one in place of a brush handle. The added one
    // keeps index 0 distinct from a null brush.
    erasing.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    erasing.lpszClassName = "PlatformTestErasingWindow";
    RegisterClassA(&erasing);
    HWND hwnd = Create(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 20, 10, "PlatformTestErasingWindow");
    headless::PumpUntilIdle();
    EXPECT_EQ(headless::CaptureWindow(hwnd).At(5, 5) & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    HBRUSH face = GetSysColorBrush(COLOR_WINDOW);
    // Deleting a system colour brush reports success but has no effect, as the GetObjectA call on
    // the same handle then proves.
    EXPECT_TRUE(DeleteObject(face));
    LOGBRUSH brush{};
    EXPECT_EQ(GetObjectA(face, sizeof(brush), &brush), static_cast<int>(sizeof(brush)));
    EXPECT_EQ(brush.lbColor, RGB(255, 255, 255));
    DestroyWindow(hwnd);
    UnregisterClassA("PlatformTestErasingWindow", nullptr);
}

TEST_F(WindowPaintTest, GetDCDrawsOnlyTheVisibleClientArea)
{
    BuildTree(WS_CLIPCHILDREN);
    // As large as the parent's client area, so a fill through the child's 40 by 30 DC would spill
    // over if it were not clipped.
    RECT all{0, 0, 100, 80};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HDC hdc = GetDC(m_child);
    FillRect(hdc, &all, black);
    ReleaseDC(m_child, hdc);
    EXPECT_EQ(At(15, 12), 0u);
    EXPECT_EQ(At(45, 25), kPaintBlue) << "WS_CLIPSIBLINGS keeps the sibling";
    // The child ends at x = 50, so this point belongs to the parent.
    EXPECT_EQ(At(55, 12), kPaintRed) << "nothing beyond the child's client area";

    hdc = GetDC(m_parent);
    FillRect(hdc, &all, black);
    ReleaseDC(m_parent, hdc);
    EXPECT_EQ(At(55, 12), 0u);
    EXPECT_EQ(At(45, 25), kPaintBlue) << "WS_CLIPCHILDREN keeps the children";
}

TEST_F(WindowPaintTest, OnePixelLinesThroughAClipOfManyRectanglesDrawWhatAnUnclippedSurfaceDrawsOutsideIt)
{
    // The parent's DC leaves out its two children: a clip of several rectangles that a line crosses in
    // and out of.
    BuildTree(WS_CLIPCHILDREN);
    // Taken before drawing. It is both the starting content of the memory bitmap and the expected
    // picture wherever a child covers the parent.
    const headless::Image before = headless::CaptureWindow(m_parent);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = before.width;
    info.bmiHeader.biHeight = -before.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    for (int y = 0; y < before.height; ++y)
    {
        for (int x = 0; x < before.width; ++x)
        {
            const uint32_t pixel = before.At(x, y);
            // Repacks the captured 0xRRGGBB value into a COLORREF, whose red is in the low byte.
            SetPixel(memory, x, y, RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
        }
    }
    // The vertical lines at x = 20 and x = 65 run through the child and the sibling. The last two
    // points lie left and right of the 100 pixel wide surface, so clipping at its edges is covered
    // too.
    const std::vector<POINT> polyline = {{0, 5},  {99, 60}, {20, 79}, {20, 0},
                                         {65, 0}, {65, 79}, {-5, 40}, {120, 35}};
    HDC window = GetDC(m_parent);
    for (HDC hdc : {window, memory})
    {
        // Opaque gaps are painted in yellow, so a dash pattern shifted by clipping shows up as a
        // wrong colour and not just as a missing pixel.
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, RGB(255, 255, 0));
        HPEN pen = NewPen(PS_DASHDOT, 1, RGB(255, 255, 255));
        HGDIOBJ previous = SelectObject(hdc, pen);
        Polyline(hdc, polyline.data(), static_cast<int>(polyline.size()));
        SelectObject(hdc, previous);
        DeleteObject(pen);
    }
    ReleaseDC(m_parent, window);
    const headless::Image after = headless::CaptureWindow(m_parent);
    RECT child{};
    RECT sibling{};
    GetWindowRect(m_child, &child);
    GetWindowRect(m_sibling, &sibling);
    POINT corner{0, 0};
    ClientToScreen(m_parent, &corner);
    const auto drawn = [memory](int x, int y)
    {
        const COLORREF colour = GetPixel(memory, x, y);
        return uint32_t{GetRValue(colour)} << 16 | uint32_t{GetGValue(colour)} << 8 | GetBValue(colour);
    };
    int changed = 0;
    for (int y = 0; y < before.height; ++y)
    {
        for (int x = 0; x < before.width; ++x)
        {
            // Window rectangles are in screen coordinates, so the pixel is moved by the parent's
            // client origin. With the parent at (50, 40), pixel (10, 10) becomes (60, 50), the
            // child's top left corner.
            const POINT screen{x + corner.x, y + corner.y};
            const bool covered = PtInRect(&child, screen) || PtInRect(&sibling, screen);
            // Under a child the pixel must be what it was; elsewhere it must match the line drawn
            // on the unclipped bitmap.
            const uint32_t expected = covered ? before.At(x, y) & 0xFFFFFF : drawn(x, y);
            ASSERT_EQ(expected, after.At(x, y) & 0xFFFFFF) << "at " << x << "," << y;
            changed += (after.At(x, y) & 0xFFFFFF) != (before.At(x, y) & 0xFFFFFF) ? 1 : 0;
        }
    }
    // Two pictures without any line would agree as well, so this makes sure that a fair number of
    // pixels were really drawn.
    EXPECT_GT(changed, 100);
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST_F(WindowPaintTest, SnapshotsRoundTripThroughPng)
{
    BuildTree(0);
    headless::Image painted = headless::CaptureWindow(m_parent);
    // The process id keeps test runs that execute side by side from writing to the same file.
    const std::string path =
        ::testing::TempDir() + "platform-window-snapshot-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(headless::WritePng(painted, path));
    headless::Image read;
    ASSERT_TRUE(headless::ReadPng(path, &read));
    ASSERT_EQ(read.width, painted.width);
    ASSERT_EQ(read.height, painted.height);
    for (size_t i = 0; i < read.pixels.size(); ++i)
    {
        // The expected value has its alpha forced to 255, so the pixels read back must be fully
        // opaque whatever alpha the capture held.
        ASSERT_EQ(read.pixels[i], painted.pixels[i] | 0xFF000000u) << "pixel " << i;
    }
    std::remove(path.c_str());
    // With the file removed, reading has to report failure.
    EXPECT_FALSE(headless::ReadPng(path, &read));
}

// Runs without the WindowTest fixture, so no reset takes place around it and the test itself
// restores the cursor it found.
TEST(CursorTest, SystemCursorsAreStockAndSetCursorSwapsTheCurrentOne)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(arrow, hand);
    // Loading the same system cursor again gives the same handle, so callers may compare handles.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    for (LPCSTR id : {IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
                      IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_APPSTARTING})
    {
        EXPECT_NE(LoadCursorA(nullptr, id), nullptr);
    }
    // Neither a number outside the predefined identifiers nor a name finds a system cursor.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, "arrow"), nullptr);

    HCURSOR before = SetCursor(arrow);
    // SetCursor returns the cursor it replaces, which is how the order of the two calls becomes
    // visible.
    EXPECT_EQ(SetCursor(hand), arrow);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_TRUE(DeleteObject(hand));
    EXPECT_EQ(LoadCursorA(nullptr, IDC_HAND), hand) << "system cursors survive DeleteObject";
    SetCursor(before);
}

} // namespace
