/*
 * Drives small toolkit windows with scripted mouse and keyboard input and raw window messages,
 * then checks the handler calls, return values, focus, cursors and captured pixels that result. A
 * test hands its recording handlers and backgrounds to the windows by pointer before creating them
 * under the fixture's host window. Scripted input and repaints are followed by PumpUntilIdle
 * before their results are read, whereas SendMessageA runs the window's procedure at once and
 * needs no pump. The tests share the fixture's host and its list of failures, and the off-thread
 * test also uses a static list that outlives it.
 */
#include "ToolkitTestSupport.h"

#include "core/GUIThreadCheck.h"
#include "core/IListener.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawContext.h"
#include "gui/draw/GUIBitmapFunctions.h"
#include "gui/window/CGUIExternalWindow.h"
#include "gui/window/GUIWindowHelpers.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using headless::MouseButton;
using CGUIMessageWindowTest = ToolkitTest;

/** Host coordinates (the host's client origin is at (100, 100) on the screen). */
void MoveTo(int x, int y)
{
    headless::MouseMove(100 + x, 100 + y);
}

TEST_F(CGUIMessageWindowTest, PressedOutsideTheHitAreaAndReleasedInsideGivesAButtonUpWithoutAClick)
{
    // The window keeps plain pointers to the background and the handler. Locals are destroyed in
    // reverse order, so declaring both before the window makes them outlive it; the other tests
    // follow the same order.
    CSolidBackground background(RGB(0, 0, 255));
    background.hitArea = SGUIRect{0, 0, 50, 100};
    CRecordingMouseHandler mouse;
    CTestWindow window;
    window.background = &background;
    window.mouse = &mouse;
    CreateChild(window, 0, 0, 100, 100);

    // The press at x = 75 is right of the 50 wide hit area, so the window hears nothing of it. The
    // release at x = 25 is inside: the move there brings "enter" and "move", and the release
    // brings "up" but no "click", because the window never saw the press.
    MoveTo(75, 10);
    headless::MouseDown(MouseButton::Left);
    MoveTo(25, 10);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(mouse.events, (std::vector<std::string>{"enter", "move", "up"}));

    // The pointer has not moved since, so the second round starts without another "enter" or
    // "move" and shows the full sequence of a press and release that both land inside.
    mouse.events.clear();
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(mouse.events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(CGUIMessageWindowTest, ACapturingWindowIsHitEverywhereAndKeepsItsPressedStateWhenLeft)
{
    CSolidBackground background(RGB(0, 0, 255));
    background.hitArea = SGUIRect{0, 0, 50, 50};
    CRecordingMouseHandler mouse;
    CTestWindow window;
    window.background = &background;
    window.mouse = &mouse;
    CreateChild(window, 0, 0, 100, 100);

    // The press has to be pumped through before the capture is taken, so that the window is
    // already in its pressed state when the pointer goes away.
    MoveTo(10, 10);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    window.SetCapture();
    // The child sits at the host's origin, so host and window coordinates agree here. (300, 200)
    // is outside both the hit area and the 100 by 100 window, yet the move still arrives because
    // of the capture, and its coordinates are not clipped.
    MoveTo(300, 200);
    headless::PumpUntilIdle();
    EXPECT_EQ(mouse.lastMove, (SGUIPoint{300, 200}));
    // The leave message is sent by hand while the button is still down. If it cleared the pressed
    // state, the release below would end in "up" instead of "click".
    SendMessageA(window.GetHandle(), WM_MOUSELEAVE, 0, 0);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(mouse.events.back(), "click");
}

TEST_F(CGUIMessageWindowTest, LeavingTheHitAreaCallsLeaveAndEnteringAgainCallsEnter)
{
    CSolidBackground background(RGB(0, 0, 255));
    background.hitArea = SGUIRect{0, 0, 50, 50};
    CRecordingMouseHandler mouse;
    CTestWindow window;
    window.background = &background;
    window.mouse = &mouse;
    CreateChild(window, 0, 0, 100, 100);
    // Three moves inside the hit area give one "enter" and three "move" events: the first move is
    // reported as a move as well as an entry.
    MoveTo(10, 10);
    MoveTo(10, 11);
    MoveTo(40, 40);
    headless::PumpUntilIdle();
    EXPECT_TRUE(window.IsMouseOver());
    // Outside the background but inside the window: the window hands the point on (transparent hit).
    MoveTo(500, 250);
    headless::PumpUntilIdle();
    EXPECT_FALSE(window.IsMouseOver());
    EXPECT_EQ(mouse.events, (std::vector<std::string>{"enter", "move", "move", "move", "leave"}));
}

TEST_F(CGUIMessageWindowTest, AKeyTheWindowDoesNotWantReachesItsParentUnchanged)
{
    CRecordingKeyboardHandler parentKeys;
    CTestWindow parent;
    parent.keyboard = &parentKeys;
    CreateChild(parent, 0, 0, 200, 200);
    CRecordingKeyboardHandler childKeys;
    // With wantAll off the child takes the space key but not the arrow or the letter, which makes
    // the two recorded lists below differ.
    childKeys.wantAll = false;
    CTestWindow child;
    child.keyboard = &childKeys;
    CreateChild(child, 10, 10, 50, 50, parent.GetHandle());
    child.SetFocus(true);

    // The parent's list follows this order: the arrow has no character and arrives as a key, the
    // space key stays with the child while its character goes up, and the letter arrives twice, as
    // the key 'A' and then as the character 'a'.
    headless::KeyDown(VK_LEFT);
    headless::KeyDown(VK_SPACE);
    headless::KeyDown('A');
    headless::PumpUntilIdle();
    EXPECT_EQ(childKeys.keys, (std::vector<UINT>{VK_SPACE}));
    // Characters are not wanted without DLGC_WANTCHARS, so they travel up too.
    EXPECT_EQ(parentKeys.keys, (std::vector<UINT>{VK_LEFT, ' ', 'A', 'a'}));
}

TEST_F(CGUIMessageWindowTest, DialogCodeIsWantAllKeysOnlyWithACustomKeyboardHandler)
{
    CTestWindow plain;
    CreateChild(plain, 0, 0, 10, 10);
    CRecordingKeyboardHandler keys;
    CTestWindow custom;
    custom.keyboard = &keys;
    CreateChild(custom, 20, 0, 10, 10);
    // A window without a keyboard handler asks for no keys, so a dialog's own key handling stays
    // in charge. Setting a handler is what changes the answer.
    EXPECT_EQ(SendMessageA(plain.GetHandle(), WM_GETDLGCODE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(custom.GetHandle(), WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

TEST_F(CGUIMessageWindowTest, AWindowThatIsNotMouseSensitiveLetsTheMousePassToTheWindowBelow)
{
    CRecordingMouseHandler belowMouse;
    CTestWindow below;
    below.mouse = &belowMouse;
    CreateChild(below, 0, 0, 100, 100);
    CRecordingMouseHandler aboveMouse;
    CTestWindow above;
    above.mouse = &aboveMouse;
    CreateChild(above, 0, 0, 100, 100);
    above.BringToTop();
    above.SetMouseSensitive(false);
    // WM_NCHITTEST carries screen coordinates, so (110, 110) is the point (10, 10) of the window,
    // well inside it. HTTRANSPARENT makes the system try the next window below that belongs to the
    // same thread.
    EXPECT_EQ(SendMessageA(above.GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(110, 110)), HTTRANSPARENT);

    MoveTo(10, 10);
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_TRUE(aboveMouse.events.empty());
    EXPECT_EQ(belowMouse.events.back(), "click");
}

TEST_F(CGUIMessageWindowTest, AWindowWithoutFocusOnClickGetsTheClickAndLeavesTheFocusWhereItWas)
{
    CTestWindow focused;
    CreateChild(focused, 0, 0, 50, 50);
    CRecordingMouseHandler mouse;
    CTestWindow shown;
    shown.mouse = &mouse;
    CreateChild(shown, 60, 0, 50, 50);
    focused.SetFocus(true);

    shown.SetFocusOnClick(false);
    MoveTo(80, 10);
    // Both buttons are tried because a press of either must leave the focus alone. The right
    // button adds nothing to the recorded list, which therefore holds a single down, up and click.
    for (MouseButton button : {MouseButton::Left, MouseButton::Right})
    {
        headless::MouseDown(button);
        headless::MouseUp(button);
    }
    headless::PumpUntilIdle();
    EXPECT_EQ(mouse.events, (std::vector<std::string>{"enter", "move", "down", "up", "click"}));
    EXPECT_TRUE(focused.HasFocus());

    // By default a press takes the focus.
    shown.SetFocusOnClick(true);
    // The pointer still rests at (80, 10) over the window, so no move is needed before this press.
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_TRUE(shown.HasFocus());
}

TEST_F(CGUIMessageWindowTest, AMessageAfterDetachReachesNoHandler)
{
    CRecordingMouseHandler mouse;
    CTestWindow window;
    window.mouse = &mouse;
    CreateChild(window, 0, 0, 100, 100);
    // The handle is saved first because the object gives it up in Detach. The native window itself
    // lives on, which is why the messages below can still be sent to it and why the test has to
    // destroy it at the end.
    HWND handle = window.GetHandle();
    window.Detach();
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(CGUIMessageWindow::GetHandleObject(handle), nullptr);
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(handle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(mouse.events.empty());
    DestroyWindow(handle);
}

/** What the GUI-thread check reported while a test counted. */
std::vector<std::string>& OffThreadCalls()
{
    // A static list lets the failure handler, a lambda that captures nothing, reach it. It keeps
    // its contents between tests, so a test clears it before counting.
    static std::vector<std::string> calls;
    return calls;
}

// Debug builds check that windows are touched on the thread they live on; release builds check nothing.
TEST_F(CGUIMessageWindowTest, AWindowTouchedOnAnotherThreadFailsTheGUIThreadCheckInDebugBuilds)
{
    CTestWindow window;
    CreateChild(window, 0, 0, 100, 100);
    OffThreadCalls().clear();
    const GUIThreadCheck::Handler previous =
        GUIThreadCheck::SetFailureHandler([](const char* function) { OffThreadCalls().push_back(function); });
    // The call on the creating thread is the control case: it must report nothing, so that the
    // single entry expected in a debug build can come from the second thread alone.
    window.SetOffscreenBuffer(0);
    std::thread other([&window] { window.SetOffscreenBuffer(0); });
    // Joining before the old handler is put back keeps the recording handler installed for the
    // whole life of the other thread, and means nobody else is writing the list when it is read.
    other.join();
    GUIThreadCheck::SetFailureHandler(previous);
#ifndef DEBUG_CHECKS
    EXPECT_TRUE(OffThreadCalls().empty());
#else
    EXPECT_EQ(OffThreadCalls(), std::vector<std::string>{"SetOffscreenBuffer"});
#endif
    // With every window gone, the next thread to make one is the GUI thread.
    window.Destroy();
    std::thread next([] { EXPECT_TRUE(GUIThreadCheck::OnGUIThread()); });
    next.join();
}

TEST_F(CGUIMessageWindowTest, CommandsAndNotificationsAreReflectedToTheSendingControl)
{
    CTestWindow parent;
    CreateChild(parent, 0, 0, 100, 100);
    CTestWindow control;
    CreateChild(control, 0, 0, 10, 10, parent.GetHandle());
    // Records just the two reflected messages, since the listener also sees the control's ordinary
    // messages, and keeps their wParams in step with them.
    struct CReflected : public IGUIEventListener<CGUIMessage&>
    {
        void OnEvent(CGUIMessage& message) override
        {
            if (message.message == CGUIMessageWindow::kReflectedCommand ||
                message.message == CGUIMessageWindow::kReflectedNotify)
            {
                received.push_back(message.message);
                wParams.push_back(message.wParam);
            }
        }
        std::vector<UINT> received;
        std::vector<WPARAM> wParams;
    };
    CReflected* reflected = new CReflected;
    control.GetMessageListeners().Add(reflected);

    // WM_COMMAND names its sender in lParam and WM_NOTIFY does so in the header's first field. The
    // parent uses that handle to send the message back to the control with wParam unchanged, here
    // MAKEWPARAM(7, 1) and 9.
    SendMessageA(parent.GetHandle(), WM_COMMAND, MAKEWPARAM(7, 1),
                 reinterpret_cast<LPARAM>(control.GetHandle()));
    NMHDR header{control.GetHandle(), 9, 0xFFFFFFFEu};
    SendMessageA(parent.GetHandle(), WM_NOTIFY, 9, reinterpret_cast<LPARAM>(&header));
    // A command with a zero lParam has no sending control, as from a menu, so nothing is reflected
    // and the lists stay at two entries.
    SendMessageA(parent.GetHandle(), WM_COMMAND, 3, 0);
    EXPECT_EQ(reflected->received,
              (std::vector<UINT>{CGUIMessageWindow::kReflectedCommand, CGUIMessageWindow::kReflectedNotify}));
    EXPECT_EQ(reflected->wParams, (std::vector<WPARAM>{MAKEWPARAM(7, 1), 9}));
}

TEST_F(CGUIMessageWindowTest, ACreateHandlerSayingNoMakesTheCreationFail)
{
    class CRefusing : public CGUIDefaultWindowHandler
    {
    public:
        bool OnCreate(CGUICreateEvent&) override { return false; }
    };
    class CRefusingWindow : public CGUIChildWindow
    {
    public:
        // Handing out its own handler is how the window gets a say in its creation. The handler is
        // a member, so it lives as long as the window that returns it.
        IGUIWindowHandler* GetWindowHandler() override { return &m_refusing; }

    private:
        CRefusing m_refusing;
    } window;
    window.SetSize(SGUISize{10, 10});
    EXPECT_FALSE(window.CreateChildWindow(host, true, false));
    EXPECT_FALSE(window.IsCreated());
    // A refusal must not leave a native window behind: the host has no child at all afterwards.
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
}

TEST_F(CGUIMessageWindowTest, AChildAtHalfOpacityIsBlendedOverItsParentAndTheSiblingBelow)
{
    CSolidBackground red(RGB(200, 0, 0));
    CSolidBackground blue(RGB(0, 0, 200));
    CSolidBackground green(RGB(0, 200, 0));
    CTestWindow parent;
    parent.background = &red;
    CreateChild(parent, 0, 0, 200, 100);
    CTestWindow sibling;
    sibling.background = &blue;
    CreateChild(sibling, 0, 0, 50, 100, parent.GetHandle());
    CTestWindow child;
    child.background = &green;
    // The child covers x and y from 25 to 75. It therefore overlaps the sibling up to x = 50 and
    // the bare parent beyond that, which gives both kinds of blend in one picture.
    CreateChild(child, 25, 25, 50, 50, parent.GetHandle());
    child.BringToTop();
    child.GetOpacity()->SetOpacity(0.5f);
    headless::PumpUntilIdle();

    headless::Image image = headless::CaptureWindow(host);
    ASSERT_EQ(image.width, 400);
    // Over the sibling: half blue, half green; over the parent: half red, half green.
    EXPECT_EQ(image.At(30, 50) & 0xFFFFFF, 0x006464u);
    EXPECT_EQ(image.At(60, 50) & 0xFFFFFF, 0x646400u);
    EXPECT_EQ(image.At(10, 50) & 0xFFFFFF, 0x0000C8u);
    EXPECT_EQ(image.At(100, 50) & 0xFFFFFF, 0xC80000u);
    EXPECT_TRUE(child.GetDrawable()->HasCaptureBitmap());
    if (HasFailure())
    {
        headless::WritePng(image, "opacity-blend.png");
    }

    // Going back to full opacity drops the capture bitmap at once, before any repaint. The pixel
    // then shows the child's plain green with nothing of the sibling in it.
    child.GetOpacity()->SetOpacity(1.0f);
    EXPECT_FALSE(child.GetDrawable()->HasCaptureBitmap());
    headless::PumpUntilIdle();
    EXPECT_EQ(headless::CaptureWindow(host).At(30, 50) & 0xFFFFFF, 0x00C800u);
}

/** Covers the left half of its window with one colour and leaves the right half to what lies below. */
class CLeftHalf : public CGUIDrawable
{
public:
    explicit CLeftHalf(const SRGBColor& colour) : m_colour(colour) {}
    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override
    {
        const SGUISize size = GetSize();
        // Cutting the left half down to the requested area keeps a partial repaint from painting
        // more than was asked for. In a 100 wide window x = 0 to 49 is painted and the rest is
        // left untouched.
        context.FillRect(IntersectRects(AreaOf(rect), SGUIRect{0, 0, size.width / 2, size.height}), m_colour);
    }
    bool HitTest(const SGUIPoint& point) override { return point.x < GetSize().width / 2; }
    // The right half is never painted, so the drawable has to declare itself transparent; what
    // lies below must supply those pixels.
    bool IsTransparent() override { return true; }

private:
    SRGBColor m_colour;
};

TEST_F(CGUIMessageWindowTest, AHalfCoveredChildAtHalfOpacityKeepsTheParentsColourWhereItIsUncovered)
{
    CSolidBackground red(RGB(200, 0, 0));
    CTestWindow parent;
    parent.background = &red;
    CreateChild(parent, 0, 0, 200, 100);
    CLeftHalf blue(SRGBColor{0, 0, 200});
    CTestWindow child;
    child.background = &blue;
    // The child spans x = 50 to 150 and its drawable fills the part up to 100. So x = 60 is
    // covered, x = 140 is inside the child but unpainted, and x = 20 is outside the child.
    CreateChild(child, 50, 25, 100, 50, parent.GetHandle());
    child.GetOpacity()->SetOpacity(0.5f);
    headless::PumpUntilIdle();

    headless::Image image = headless::CaptureWindow(host);
    EXPECT_EQ(image.At(60, 50) & 0xFFFFFF, 0x640064u) << "the covered half blends blue over red";
    EXPECT_EQ(image.At(140, 50) & 0xFFFFFF, 0xC80000u) << "the uncovered half shows the parent as it is";
    EXPECT_EQ(image.At(20, 50) & 0xFFFFFF, 0xC80000u);
    if (HasFailure())
    {
        headless::WritePng(image, "opacity-half-covered.png");
    }
}

/** White, with a black pixel at (5, 10) and a blue anti-aliased line, drawn through the direct pixel paths.
 */
class CPixelAndLine : public CGUIDrawable
{
public:
    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override
    {
        // The fill has to come first, or it would wipe out the pixel and the line. It also covers
        // the whole requested area, which is what lets IsTransparent return false.
        context.FillRect(AreaOf(rect), SRGBColor{255, 255, 255});
        context.GetPixelAccess()->SetPixel(SGUIPoint{5, 10}, SRGBColor{0, 0, 0});
        std::unique_ptr<IGUIFloatPen> pen(context.CreateFloatPen(SRGBColor{0, 0, 160}, PS_SOLID));
        // The fractional end points call for sub-pixel placement. At x = 40 the line is at about y
        // = 49.9, which is why the test below can expect a drawn pixel at (40, 50).
        pen->DrawLine(SGUIFloatPoint{10.25f, 20.5f}, SGUIFloatPoint{70.75f, 80.25f});
    }
    bool HitTest(const SGUIPoint&) override { return true; }
    bool IsTransparent() override { return false; }
};

TEST_F(CGUIMessageWindowTest, PixelsAndFloatLinesLandInPlaceWhateverTheOffscreenBuffer)
{
    CSolidBackground red(RGB(200, 0, 0));
    CTestWindow parent;
    parent.background = &red;
    CreateChild(parent, 0, 0, 200, 150);
    struct Case
    {
        int offscreenType;
        float opacity;
    };
    // Where the child's drawing shows (pixels other than its plain background), in the first case.
    std::vector<bool> expected;
    // The unbuffered, opaque case must stay first, because its result becomes the reference for
    // the others. The remaining cases vary the buffer type and the opacity, alone and together.
    for (const Case c : {Case{0, 1.0f}, Case{1, 1.0f}, Case{2, 1.0f}, Case{0, 0.5f}, Case{2, 0.5f}})
    {
        SCOPED_TRACE(testing::Message() << "offscreen type " << c.offscreenType << ", opacity " << c.opacity);
        CPixelAndLine drawable;
        CTestWindow child;
        child.background = &drawable;
        child.SetOffscreenBuffer(c.offscreenType);
        child.GetOpacity()->SetOpacity(c.opacity);
        CreateChild(child, 20, 30, 100, 100, parent.GetHandle());
        headless::PumpUntilIdle();

        const headless::Image image = headless::CaptureWindow(host);
        // The child's top right corner carries neither the pixel nor the line, so it gives the
        // background as it appears in this case. Comparing with it instead of with white lets the
        // half opaque cases, where white is mixed with the red parent, yield the same pattern.
        const uint32_t plain = image.At(20 + 99, 30) & 0xFFFFFF;
        if (c.opacity == 1.0f)
        {
            EXPECT_EQ(plain, 0xFFFFFFu);
            EXPECT_EQ(image.At(20 + 5, 30 + 10) & 0xFFFFFF, 0u);
        }
        // One flag for each pixel of the child, row by row, so the pixel (x, y) is found at y *
        // 100 + x.
        std::vector<bool> drawn;
        for (int y = 0; y < 100; ++y)
        {
            for (int x = 0; x < 100; ++x)
            {
                drawn.push_back((image.At(20 + x, 30 + y) & 0xFFFFFF) != plain);
            }
        }
        if (expected.empty())
        {
            expected = drawn;
            // The black pixel must be at (5, 10). Row 89 is row 10 mirrored top to bottom (99 -
            // 10), so the second check catches pixels written upside down into a bitmap.
            EXPECT_TRUE(expected[10 * 100 + 5]);
            EXPECT_FALSE(expected[89 * 100 + 5]);
            EXPECT_TRUE(expected[50 * 100 + 40]) << "the line passes (40, 50)";
        }
        EXPECT_EQ(drawn, expected);
        if (HasFailure())
        {
            headless::WritePng(image, "offscreen-" + std::to_string(c.offscreenType) + ".png");
        }
    }
}

TEST_F(CGUIMessageWindowTest, AnOffscreenBufferReRendersAfterInvalidateTreeAndOnlyCopiesOnAPartialRepaint)
{
    CSolidBackground red(RGB(200, 0, 0));
    CTestWindow window;
    window.background = &red;
    window.SetOffscreenBuffer(1);
    CreateChild(window, 0, 0, 100, 100);
    headless::PumpUntilIdle();
    // The draw counter tells rendering from copying: the first paint renders the buffer once, and
    // a later repaint that merely copies the buffer leaves the count alone.
    EXPECT_EQ(red.draws, 1);
    EXPECT_FALSE(window.IsBufferDirty());

    // InvalidateRect asks the system for a repaint without marking the buffer dirty, so the area
    // is restored from the buffer and the count stays at 1.
    RECT part{10, 10, 20, 20};
    InvalidateRect(window.GetHandle(), &part, TRUE);
    headless::PumpUntilIdle();
    EXPECT_EQ(red.draws, 1);
    EXPECT_EQ(headless::CaptureWindow(host).At(15, 15) & 0xFFFFFF, 0xC80000u);

    // InvalidateTree, unlike the plain InvalidateRect above, makes the buffer's contents stale, so
    // the next paint calls the background again.
    window.InvalidateTree(SGUIRect{0, 0, 100, 100}, false);
    headless::PumpUntilIdle();
    EXPECT_EQ(red.draws, 2);

    // Another buffer type makes a new buffer, which is rendered before it is shown.
    window.SetOffscreenBuffer(2);
    InvalidateRect(window.GetHandle(), nullptr, TRUE);
    headless::PumpUntilIdle();
    EXPECT_EQ(red.draws, 3);
    EXPECT_TRUE(window.HasOffscreenBuffer());
    // Type 0 means no buffer, and the existing one is released straight away without waiting for a
    // paint.
    window.SetOffscreenBuffer(0);
    EXPECT_FALSE(window.HasOffscreenBuffer());
}

TEST_F(CGUIMessageWindowTest, TheNativeDrawableDrawsNothingForAHiddenWindowAndHitTestsThroughWmNcHitTest)
{
    CSolidBackground red(RGB(200, 0, 0));
    red.hitArea = SGUIRect{0, 0, 10, 10};
    CTestWindow window;
    window.background = &red;
    CreateChild(window, 0, 0, 50, 50);
    window.GetOpacity()->SetOpacity(0.5f);
    // Both points are inside the 50 by 50 window, but only the first lies in the background's 10
    // by 10 hit area, so the answer comes from the background and not from the window's bounds.
    EXPECT_TRUE(window.GetDrawable()->HitTest(SGUIPoint{5, 5}));
    EXPECT_FALSE(window.GetDrawable()->HitTest(SGUIPoint{20, 20}));

    window.SetVisible(false);
    // Pumping before the count is taken lets any outstanding paint finish, so a draw counted
    // afterwards could only come from the explicit Draw call below.
    headless::PumpUntilIdle();
    int draws = red.draws;
    HDC screenDC = GetDC(nullptr);
    {
        // The inner scope destroys the wrapper before the device context it uses is released.
        CGUIWindowDC screen(screenDC);
        window.GetDrawable()->Draw(screen, nullptr);
    }
    ReleaseDC(nullptr, screenDC);
    EXPECT_EQ(red.draws, draws);
    // The opacity is still one half, which would call for a capture bitmap on a visible window; a
    // hidden one must not create it.
    EXPECT_FALSE(window.GetDrawable()->HasCaptureBitmap());
}

TEST_F(CGUIMessageWindowTest, AForeignWindowWrappedTwiceIsOneObjectDeletedAfterItsLastMessage)
{
    EXPECT_EQ(CGUIWindow::FromHandle(nullptr), nullptr);
    HWND foreign = CreateWindowExA(0, headless_host::kHostWindowClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 10,
                                   10, host, nullptr, nullptr, nullptr);
    // The count is taken before the first lookup. Wrapping the foreign window adds one, and asking
    // for its parent wraps the host as well, which accounts for the one object still alive at the
    // end.
    size_t before = CGUIExternalWindow::GetLiveCount();
    IGUIWindow* first = CGUIWindow::FromHandle(foreign);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CGUIWindow::FromHandle(foreign), first);
    EXPECT_EQ(CGUIExternalWindow::GetLiveCount(), before + 1);
    EXPECT_EQ(first->GetParent(), CGUIWindow::FromHandle(host));

    // The window is destroyed from inside one of its own messages: the object outlives that handler.
    struct CDestroyOnMessage : public IGUIEventListener<CGUIMessage&>
    {
        explicit CDestroyOnMessage(HWND hwnd) : m_hwnd(hwnd) {}
        void OnEvent(CGUIMessage& message) override
        {
            if (message.message == WM_USER + 5)
            {
                // The window is gone once this returns, but the message is still being handled.
                // Writing the result afterwards, and getting 77 back from SendMessageA, shows that
                // the message and its wrapper last until the handler has finished.
                DestroyWindow(m_hwnd);
                message.result = 77;
            }
        }
        HWND m_hwnd;
    };
    first->GetMessageListeners().Add(new CDestroyOnMessage(foreign));
    EXPECT_EQ(SendMessageA(foreign, WM_USER + 5, 0, 0), 77);
    EXPECT_FALSE(IsWindow(foreign));
    // Only the host's wrapper is left.
    EXPECT_EQ(CGUIExternalWindow::GetLiveCount(), before + 1);
    // A dead handle gives null and must not be given a fresh wrapper.
    EXPECT_EQ(CGUIWindow::FromHandle(foreign), nullptr);
}

TEST_F(CGUIMessageWindowTest, AModalLoopRunsUntilItsWindowIsGoneWithTheOwnerDisabled)
{
    CTestWindow dialog;
    ASSERT_TRUE(dialog.CreateDialogWindow(CGUIWindow::FromHandle(host), 0));
    HWND handle = dialog.GetHandle();
    bool ownerDisabledMeanwhile = false;
    // RunModalLoop does not return until the dialog is gone, so the action that ends it has to be
    // scheduled beforehand. It runs when the loop becomes idle, samples the owner's state there
    // and destroys the dialog.
    headless::ScriptIdleAction(
        [&]
        {
            ownerDisabledMeanwhile = !IsWindowEnabled(host);
            DestroyWindow(handle);
        });
    EXPECT_TRUE(dialog.RunModalLoop(true));
    EXPECT_TRUE(ownerDisabledMeanwhile);
    // The owner must be usable again once the loop has ended, or the host would stay blocked.
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_TRUE(failures.empty());
}

TEST_F(CGUIMessageWindowTest, AModalLoopWithNothingToAnswerItFailsInsteadOfHanging)
{
    // No idle action is scripted, so nothing can ever close this dialog. The short stall timeout
    // makes the loop give up: it returns false, one failure is recorded and the dialog still
    // exists.
    headless::SetStallTimeout(50);
    CTestWindow dialog;
    ASSERT_TRUE(dialog.CreateDialogWindow(nullptr, 0));
    EXPECT_FALSE(dialog.RunModalLoop(true));
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(dialog.IsCreated());
}

} // namespace

namespace
{

TEST_F(CGUIMessageWindowTest, TheMouseForwarderPassesEventsToItsDelegateOrDropsThem)
{
    CRecordingMouseHandler inner;
    CGUIMouseHandlerForwarder forwarder;
    CGUIMessage record;
    record.message = WM_LBUTTONDOWN;
    CGUIMouseButtonEvent event(record);
    // No delegate is set yet, so this event is dropped without harm. That is why "down" appears
    // once in the list although it is sent twice.
    forwarder.OnLeftButtonDown(event);
    forwarder.SetDelegate(&inner);
    forwarder.OnLeftButtonDown(event);
    forwarder.OnLeftClick(event);
    CGUIEvent bare(record);
    forwarder.OnMouseLeave(bare);
    EXPECT_EQ(inner.events, (std::vector<std::string>{"down", "click", "leave"}));
}

TEST_F(CGUIMessageWindowTest, WheelHoverTextTabStopAndFocusEvents)
{
    struct CWheel : public CRecordingMouseHandler
    {
        void OnMouseWheel(CGUIWheelEvent& event) override { deltas.push_back(event.GetDelta()); }
        std::vector<int32_t> deltas;
    } mouse;
    struct CHover : public IGUIEventListener<const SGUIPoint&>
    {
        explicit CHover(SGUIPoint* target) : m_target(target) {}
        void OnEvent(const SGUIPoint& point) override { *m_target = point; }
        SGUIPoint* m_target;
    };
    // The pointer starts as a non-null dummy, so a focus event that names no other window (null)
    // can be told from one that never came. The dummy is compared but never dereferenced.
    struct CFocus : public CGUIDefaultKeyboardHandler
    {
        void OnSetFocus(CGUIFocusEvent& event) override { from = event.GetOtherWindow(); }
        IGUIWindow* from = reinterpret_cast<IGUIWindow*>(1);
    } focus;
    CTestWindow window;
    window.mouse = &mouse;
    window.keyboard = &focus;
    CreateChild(window, 0, 0, 100, 100);
    SGUIPoint hovered{-1, -1};
    window.GetHoverListeners().Add(new CHover(&hovered));

    // The wheel distance is the signed high word of wParam and is reported in whole steps of
    // WHEEL_DELTA, which is 120: -240 gives -2, while 100 is less than a step and gives 0, though
    // the handler is still called.
    SendMessageA(window.GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0);
    SendMessageA(window.GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 100), 0);
    EXPECT_EQ(mouse.deltas, (std::vector<int32_t>{-2, 0}));
    SendMessageA(window.GetHandle(), WM_MOUSEHOVER, 0, MAKELPARAM(7, 9));
    EXPECT_EQ(hovered, (SGUIPoint{7, 9}));

    window.SetText("Gain");
    EXPECT_STREQ(window.GetText(), "Gain");
    // A null text is ignored and leaves the old one in place; it does not clear it.
    window.SetText(nullptr);
    EXPECT_STREQ(window.GetText(), "Gain");
    EXPECT_FALSE(window.IsTabStop());
    window.SetTabStop(true);
    EXPECT_TRUE(window.IsTabStop());

    // The focus owner has to be read before the focus moves, as it is what the focus event should
    // name as the other window.
    IGUIWindow* before = CGUIWindow::FromHandle(GetFocus());
    window.SetFocus(true);
    EXPECT_TRUE(window.HasFocus());
    EXPECT_EQ(focus.from, before);
    window.SetFocus(false);
    EXPECT_FALSE(window.HasFocus());
}

} // namespace

namespace
{

TEST_F(CGUIMessageWindowTest, TheWindowsCursorIsShownWhileThePointerIsOverIt)
{
    CTestWindow window;
    std::unique_ptr<CGUICursor> hand(CGUICursor::LoadSystem(IDC_HAND));
    window.SetCursor(hand.get());
    CreateChild(window, 0, 0, 50, 50);
    headless::MouseMove(100 + 10, 100 + 10);
    headless::PumpUntilIdle();
    // Comparing handles works because the system's predefined cursors are shared: loading the same
    // one again gives the same handle.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
}

TEST_F(CGUIMessageWindowTest, Early2007GenerationSetsTheCursorOnlyWhenItChangesAndHidesItWithoutOne)
{
    std::unique_ptr<CGUICursor> hand(CGUICursor::LoadSystem(IDC_HAND));
    CTestWindow current;
    current.SetCursor(hand.get());
    CreateChild(current, 0, 0, 50, 50);
    CTestWindow early;
    early.SetCursorUpdate(ECursorUpdate::WhenChanged);
    early.SetCursor(hand.get());
    CreateChild(early, 100, 0, 50, 50);
    CTestWindow bare;
    bare.SetCursorUpdate(ECursorUpdate::WhenChanged);
    bare.SetCursor(nullptr);
    CreateChild(bare, 200, 0, 50, 50);

    // Counts the cursor calls caused by moves within one window. The first move enters the window
    // and is pumped before the count is taken, so setting the cursor on entry is left out; for x =
    // 110 the counted moves go to 111 and 112.
    const auto callsForMoves = [](int x)
    {
        MoveTo(x, 10);
        headless::PumpUntilIdle();
        const int before = headless::SetCursorCallCount();
        MoveTo(x + 1, 11);
        MoveTo(x + 2, 12);
        headless::PumpUntilIdle();
        return headless::SetCursorCallCount() - before;
    };
    // The first window sets its cursor again while the pointer moves inside it, whereas the
    // WhenChanged one makes no call at all, although both show the same hand.
    EXPECT_GT(callsForMoves(10), 0);
    EXPECT_EQ(GetCursor(), hand->GetHandle());
    EXPECT_EQ(callsForMoves(110), 0);
    EXPECT_EQ(GetCursor(), hand->GetHandle());

    // Entering the window without a cursor hides the pointer's image. Going back to the second
    // window is then a real change, so the hand has to be set again.
    callsForMoves(210);
    EXPECT_EQ(GetCursor(), nullptr);
    MoveTo(110, 10);
    headless::PumpUntilIdle();
    EXPECT_EQ(GetCursor(), hand->GetHandle());
}

} // namespace

namespace
{

// Stands in for a ready-made control: it asks for the arrow keys and leaves the rest to the
// system. Its distinctive answer shows whether the original procedure is still consulted after
// subclassing.
LRESULT CALLBACK ArrowControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
    {
        return DLGC_WANTARROWS;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(CGUIMessageWindowTest, ASubclassedControlKeepsItsProcedureForDefaultProcessing)
{
    // A window class stays registered for the whole process, and registering the same name again
    // would fail, so a repeated run of this test skips it.
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSA wndClass{};
        wndClass.lpfnWndProc = &ArrowControlProcedure;
        wndClass.lpszClassName = "ToolkitTestArrowControl";
        RegisterClassA(&wndClass);
        registered = true;
    }
    CRecordingKeyboardHandler parentKeys;
    CTestWindow parent;
    parent.keyboard = &parentKeys;
    CreateChild(parent, 0, 0, 200, 200);
    CTestWindow control;
    ASSERT_TRUE(control.CreateControlWindow(WS_CHILD, 0, "ToolkitTestArrowControl", "text", 30, 20, &parent));
    // The lookup must find the toolkit object itself, not an external wrapper made for a foreign
    // window. The cast brings both sides to the same pointer type.
    EXPECT_EQ(CGUIWindow::FromHandle(control.GetHandle()), static_cast<IGUIWindow*>(&control));
    EXPECT_STREQ(control.GetText(), "text");
    // The window has no keyboard handler of its own, so the question falls through to the
    // control's original procedure, which answers with the arrows.
    EXPECT_EQ(SendMessageA(control.GetHandle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);

    control.SetFocus(true);
    headless::KeyDown(VK_LEFT);
    headless::KeyDown(VK_ESCAPE);
    headless::PumpUntilIdle();
    // The arrow stays with the control; Escape goes up as a key and as its character.
    EXPECT_EQ(parentKeys.keys, (std::vector<UINT>{VK_ESCAPE, 0x1B}));

    HWND handle = control.GetHandle();
    control.Detach();
    // Detaching must put the original procedure back, since the native window lives on without its
    // object until it is destroyed here.
    EXPECT_EQ(GetWindowLongPtrA(handle, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ArrowControlProcedure));
    DestroyWindow(handle);
}

} // namespace
