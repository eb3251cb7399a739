/*
 * Checks windows on the headless platform: geometry, visibility, enabling, opacity, timers, hot
 * keys, capture, stacking, focus and repainting. A recurring pattern is that the window object
 * changes its own state at once, while the native window follows when the GUI thread pumps, so
 * many tests check both before and after a pump. Rule sets chosen before creation alter that for
 * the enabled state. Listeners are declared after the window they listen to and so are destroyed
 * first, which is why they are removed before a test ends.
 */
#include "ToolkitTestSupport.h"

#include "core/IListener.h"
#include "core/INotifier.h"
#include "gui/window/CGUIExternalWindow.h"
#include "platform/WinBase.h"

#include <atomic>
#include <thread>

namespace
{

class CWindowCountingListener : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

using CGUIWindowTest = ToolkitTest;

TEST_F(CGUIWindowTest, GeometryBeforeCreationWorksOnTheCachedValuesAndIsAppliedOnCreation)
{
    CTestWindow window;
    window.SetSize(SGUISize{100, 50});
    window.SetPosition(SGUIPoint{10, 20});
    EXPECT_EQ(window.GetSize(), (SGUISize{100, 50}));
    // Without a parent there is nothing to be relative to, so the screen position and the position
    // are the same.
    EXPECT_EQ(window.GetScreenPosition(), (SGUIPoint{10, 20}));
    EXPECT_EQ(window.GetPosition(), (SGUIPoint{10, 20}));
    window.MoveBy(5, 5);
    EXPECT_EQ(window.GetPosition(), (SGUIPoint{15, 25}));
    EXPECT_EQ(window.GetClientArea(), (SGUIRect{0, 0, 100, 50}));

    ASSERT_TRUE(window.CreateChildWindow(host, true, false));
    EXPECT_EQ(window.GetPosition(), (SGUIPoint{15, 25}));
    // The host's client area starts at (100, 100) on the screen, so (15, 25) becomes (115, 125).
    EXPECT_EQ(window.GetScreenPosition(), (SGUIPoint{115, 125}));
    EXPECT_EQ(window.GetPositionInParentWindow(), (SGUIPoint{15, 25}));
    EXPECT_EQ(window.GetClientSize(), (SGUISize{100, 50}));
    window.MoveBy(-5, 0);
    EXPECT_EQ(window.GetPosition(), (SGUIPoint{10, 25}));
    window.SetSize(SGUISize{60, 40});
    EXPECT_EQ(window.GetSize(), (SGUISize{60, 40}));

    window.Destroy();
    EXPECT_FALSE(window.IsCreated());
    // The size set last is remembered, so it can still be read without a native window.
    EXPECT_EQ(window.GetSize(), (SGUISize{60, 40}));
}

TEST_F(CGUIWindowTest, SetVisibleChangesTheStateAtOnceAndTheNativeWindowAfterAPump)
{
    CTestWindow window;
    CreateChild(window, 0, 0, 50, 50);
    CWindowCountingListener listener;
    window.GetVisibilityNotifier()->AddListener(&listener);
    ASSERT_TRUE(window.IsShown());

    window.SetVisible(false);
    EXPECT_FALSE(window.GetVisible());
    // The object already counts as hidden and has told its listener, but the native window changes
    // only when the pump handles the queued request.
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(listener.count, 1);
    headless::PumpUntilIdle();
    EXPECT_FALSE(window.IsShown());

    // Setting the state it already has is no change and gives no notification.
    window.SetVisible(false);
    EXPECT_EQ(listener.count, 1);
    window.SetVisible(true);
    headless::PumpUntilIdle();
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(listener.count, 2);
    window.GetVisibilityNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIWindowTest, VisibilityAndEnablingSetOnAnotherThreadReachTheNativeWindowOnTheGuiThread)
{
    CTestWindow window;
    CreateChild(window, 0, 0, 50, 50);
    // The notifications arrive on the worker thread, so this counter is atomic, unlike the one in
    // the plain listener.
    std::atomic<int> notified{0};
    class CAtomicListener : public IListener
    {
    public:
        explicit CAtomicListener(std::atomic<int>* count) : m_count(count) {}
        void OnNotify() override { ++*m_count; }

    private:
        std::atomic<int>* m_count;
    } listener(&notified);
    window.GetVisibilityNotifier()->AddListener(&listener);
    window.GetChangeNotifier()->AddListener(&listener);

    std::thread worker(
        [&window]
        {
            window.SetVisible(false);
            window.SetEnabled(false);
        });
    worker.join();
    // One from each notifier, both delivered before the worker ended and without any pump.
    EXPECT_EQ(notified.load(), 2);
    // The worker left the native window alone. The pump on this thread is what applies both
    // changes.
    EXPECT_TRUE(window.IsShown());
    headless::PumpUntilIdle();
    EXPECT_FALSE(window.IsShown());
    EXPECT_FALSE(IsWindowEnabled(window.GetHandle()));
    window.GetVisibilityNotifier()->RemoveListener(&listener);
    window.GetChangeNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIWindowTest, AShowCommandArrivingAfterTheWindowIsGoneDoesNothing)
{
    CTestWindow window;
    CreateChild(window, 0, 0, 50, 50);
    window.SetVisible(false);
    // The request to hide is still queued when the window goes, so the pump must cope with a
    // target that no longer exists.
    window.Destroy();
    headless::PumpUntilIdle();
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(window.GetVisible());
}

TEST_F(CGUIWindowTest, EnablingFollowsTheNativeWindowBothWays)
{
    CTestWindow window;
    CreateChild(window, 0, 0, 50, 50);
    CWindowCountingListener listener;
    window.GetChangeNotifier()->AddListener(&listener);

    window.SetEnabled(false);
    EXPECT_FALSE(window.IsEnabled());
    EXPECT_TRUE(IsWindowEnabled(window.GetHandle()));
    headless::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(window.GetHandle()));
    // Applying the state to the native window during the pump does not notify a second time.
    EXPECT_EQ(listener.count, 1);

    // Enabling the native window directly flows back into the object and counts as a change for
    // its listeners.
    EnableWindow(window.GetHandle(), TRUE);
    EXPECT_TRUE(window.GetValue());
    EXPECT_EQ(listener.count, 2);
    window.GetChangeNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIWindowTest, OlderGenerationTheEnabledStateIsTheNativeWindowsAlone)
{
    CTestWindow window;
    // Under this rule the object keeps no enabled state of its own; it asks the native window each
    // time.
    window.SetCoreRules(SWindowCoreRules{EEnabledStateSource::NativeOnly});
    CWindowCountingListener listener;
    window.GetChangeNotifier()->AddListener(&listener);

    // Nothing to store it in before the native window exists.
    window.SetEnabled(false);
    // Without a native window the answer is false no matter what was requested.
    EXPECT_FALSE(window.IsEnabled());
    CreateChild(window, 0, 0, 50, 50);
    // The disabling asked for before creation left no trace, so the window starts enabled.
    EXPECT_TRUE(IsWindowEnabled(window.GetHandle()));
    EXPECT_TRUE(window.IsEnabled());

    // At once, without a pump, and notifying nobody.
    window.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(window.GetHandle()));
    EXPECT_FALSE(window.GetValue());
    EnableWindow(window.GetHandle(), TRUE);
    headless::PumpUntilIdle();
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_EQ(listener.count, 0);

    window.Destroy();
    // The native window was enabled when it was destroyed, yet the answer is false again because
    // there is nothing left to ask.
    EXPECT_FALSE(window.IsEnabled());
    window.GetChangeNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIWindowTest, Early2007GenerationCachesTheNativeStateAndNotifiesOnlyItsOwnChanges)
{
    CTestWindow window;
    window.SetCoreRules(SWindowCoreRules{EEnabledStateSource::NativeCached});
    CWindowCountingListener listener;
    window.GetChangeNotifier()->AddListener(&listener);

    // Before creation the remembered state is what the window is created with.
    window.SetEnabled(false);
    EXPECT_FALSE(window.IsEnabled());
    EXPECT_EQ(listener.count, 1);
    CreateChild(window, 0, 0, 50, 50);
    EXPECT_FALSE(IsWindowEnabled(window.GetHandle()));
    window.SetEnabled(true);
    // Unlike under the default rule, the native window has changed before any pump.
    EXPECT_TRUE(IsWindowEnabled(window.GetHandle()));
    EXPECT_EQ(listener.count, 2);

    // A disable that bypasses the window object shows in its state but is no news to its listeners.
    EnableWindow(window.GetHandle(), FALSE);
    headless::PumpUntilIdle();
    EXPECT_FALSE(window.IsEnabled());
    EXPECT_EQ(listener.count, 2);

    // The state last read is what the window reports once its native window is gone.
    window.Destroy();
    EXPECT_FALSE(window.IsEnabled());
    window.GetChangeNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIWindowTest, OpacityIsClampedAndNotifiesOnlyOnChange)
{
    CTestWindow window;
    CWindowCountingListener listener;
    window.GetOpacity()->GetChangeNotifier()->AddListener(&listener);
    window.GetOpacity()->SetOpacity(1.5f);
    // 1.5 is clamped to 1.0, which is already the opacity, so nothing has changed.
    EXPECT_EQ(listener.count, 0);
    window.GetOpacity()->SetOpacity(-0.2f);
    EXPECT_EQ(window.GetOpacity()->GetOpacity(), 0.0f);
    EXPECT_EQ(listener.count, 1);
    // The comparison is made after clamping: -0.2 becomes 0.0 again and equals the stored value.
    window.GetOpacity()->SetOpacity(-0.2f);
    EXPECT_EQ(listener.count, 1);
    // This yields NaN, for which every ordered comparison is false, so a clamp made of comparisons
    // alone could let it through. It must come out as fully opaque.
    window.GetOpacity()->SetOpacity(0.0f / 0.0f);
    EXPECT_EQ(window.GetOpacity()->GetOpacity(), 1.0f);
    window.GetOpacity()->GetChangeNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIWindowTest, TimersRunOnlyWithANativeWindowAndAreKeyedByListener)
{
    CTestWindow first;
    CTestWindow second;
    CWindowCountingListener shared;
    // A timer added before the native window exists is dropped and not kept for later, so it is
    // added again after creation.
    first.GetTimers().Add(50, &shared);
    EXPECT_FALSE(first.GetTimers().Contains(&shared));
    CreateChild(first, 0, 0, 10, 10);
    CreateChild(second, 20, 0, 10, 10);
    first.GetTimers().Add(50, &shared);
    second.GetTimers().Add(100, &shared);

    headless::AdvanceTime(200);
    // In 200 ms the 50 ms timer fires four times and the 100 ms timer twice. The same listener
    // serves both windows without either replacing the other.
    EXPECT_EQ(shared.count, 4 + 2);

    first.GetTimers().Remove(&shared, false);
    headless::AdvanceTime(100);
    // Removal affects the first window only; the second adds one tick in the next 100 ms.
    EXPECT_EQ(shared.count, 6 + 1);
    // A timer's identifier is the address of its listener. Neither 0 nor the listener just removed
    // has a timer here, so both are reported as not handled.
    EXPECT_FALSE(first.GetTimers().OnTimer(0));
    EXPECT_FALSE(first.GetTimers().OnTimer(reinterpret_cast<UINT_PTR>(&shared)));
    second.GetTimers().Remove(&shared, false);
}

TEST_F(CGUIWindowTest, HotKeysGetDistinctAtomsThatTheDestructorReleases)
{
    // Declared outside the scope so that the atoms can still be looked up once the window's
    // destructor has run.
    ATOM first = 0;
    ATOM second = 0;
    {
        CTestWindow window;
        CreateChild(window, 0, 0, 10, 10);
        first = window.RegisterHotKey(MOD_CONTROL | MOD_ALT, 'Q');
        second = window.RegisterHotKey(MOD_CONTROL | MOD_ALT, 'W');
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
        char firstName[64];
        char secondName[64];
        ASSERT_GT(GlobalGetAtomNameA(first, firstName, sizeof(firstName)), 0u);
        ASSERT_GT(GlobalGetAtomNameA(second, secondName, sizeof(secondName)), 0u);
        EXPECT_STRNE(firstName, secondName);
        EXPECT_EQ(firstName[0], '_');
        // The combination is already taken, so a second registration fails and gives no atom.
        EXPECT_EQ(window.RegisterHotKey(MOD_CONTROL | MOD_ALT, 'Q'), 0);
    }
    char name[64];
    // A name length of 0 means that the atom no longer exists.
    EXPECT_EQ(GlobalGetAtomNameA(first, name, sizeof(name)), 0u);
    EXPECT_EQ(GlobalGetAtomNameA(second, name, sizeof(name)), 0u);
}

TEST_F(CGUIWindowTest, AHotKeyReachesTheKeyboardHandler)
{
    class CHotKeys : public CGUIDefaultKeyboardHandler
    {
    public:
        void OnHotKey(CGUIHotKeyEvent& event) override
        {
            key = event.GetKey();
            modifiers = event.GetModifiers();
        }
        UINT key = 0;
        UINT modifiers = 0;
    } keyboard;
    CTestWindow window;
    // The window holds a plain pointer to the handler, which is declared before it and therefore
    // outlives it.
    window.keyboard = &keyboard;
    CreateChild(window, 0, 0, 10, 10);
    ASSERT_NE(window.RegisterHotKey(MOD_SHIFT, VK_F1), 0);
    // Shift must be down before F1 arrives, or the combination would not match.
    headless::KeyDown(VK_SHIFT);
    headless::KeyDown(VK_F1);
    headless::PumpUntilIdle();
    EXPECT_EQ(keyboard.key, VK_F1);
    EXPECT_EQ(keyboard.modifiers, MOD_SHIFT);
}

TEST_F(CGUIWindowTest, ReleasingCaptureLeavesAnotherWindowsCaptureAlone)
{
    CTestWindow holder;
    CTestWindow other;
    CreateChild(holder, 0, 0, 10, 10);
    CreateChild(other, 20, 0, 10, 10);
    // SetCapture returns the previous holder: nobody here, and the first window when the second
    // one takes over below.
    EXPECT_EQ(holder.SetCapture(), nullptr);
    // The native release call drops the capture of whichever window on the thread has it, so a
    // window must first check that it is the holder.
    other.ReleaseCapture();
    EXPECT_TRUE(holder.HasCapture());
    EXPECT_EQ(other.SetCapture(), static_cast<IGUIWindow*>(&holder));
    EXPECT_EQ(other.GetCaptureWindow(), static_cast<IGUIWindow*>(&other));
}

TEST_F(CGUIWindowTest, SetTopMostRaisesAFrameAboveLaterWindowsAndKeepsItThere)
{
    CTestWindow frame;
    ASSERT_TRUE(frame.CreateFrameWindow(nullptr, WS_POPUP | WS_VISIBLE, 0));
    HWND later = headless_host::CreateHostWindow(0, 0, 50, 50);
    // The later window has to be in front at first, or raising the frame would prove nothing.
    ASSERT_EQ(GetWindow(frame.GetHandle(), GW_HWNDFIRST), later);
    EXPECT_EQ(GetWindowLongA(frame.GetHandle(), GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST), 0);

    frame.SetTopMost();
    EXPECT_EQ(GetWindow(frame.GetHandle(), GW_HWNDFIRST), frame.GetHandle());
    // The style is checked as well as the place: being in front would be lost at the next raise of
    // another window, while a topmost window stays above the plain ones.
    EXPECT_NE(GetWindowLongA(frame.GetHandle(), GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST), 0);
    // A plain window raised afterwards stays below it.
    SetWindowPos(later, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(later, GW_HWNDFIRST), frame.GetHandle());
}

TEST_F(CGUIWindowTest, AWindowWithoutANativeWindowNeitherTakesNorDropsTheFocus)
{
    CTestWindow holder;
    CreateChild(holder, 0, 0, 10, 10);
    holder.SetFocus(true);
    ASSERT_TRUE(holder.HasFocus());

    CTestWindow unborn;
    unborn.SetFocus(true);
    // The native SetFocus takes the focus away from everyone when given a null handle, so a window
    // without a handle must not make that call.
    EXPECT_TRUE(holder.HasFocus());
    unborn.SetFocus(false);
    EXPECT_TRUE(holder.HasFocus());
    EXPECT_FALSE(unborn.HasFocus());
}

TEST_F(CGUIWindowTest, InvalidateTreeReachesTransparentChildrenOrAllOfThem)
{
    CSolidBackground red(RGB(255, 0, 0));
    CTestWindow parent;
    parent.background = &red;
    CreateChild(parent, 0, 0, 200, 200);
    CTestWindow opaque;
    CTestWindow transparent;
    CSolidBackground blue(RGB(0, 0, 255));
    CSolidBackground green(RGB(0, 255, 0));
    opaque.background = &blue;
    transparent.background = &green;
    CreateChild(opaque, 10, 10, 50, 50, parent.GetHandle());
    CreateChild(transparent, 100, 10, 50, 50, parent.GetHandle());
    // An opacity below 1 is what makes this child count as transparent, although its background is
    // solid.
    transparent.GetOpacity()->SetOpacity(0.5f);
    // Painting empties the update regions, so the queries below see only what the next
    // invalidation adds.
    headless::PumpUntilIdle();

    RECT update{};
    parent.InvalidateTree(SGUIRect{0, 0, 200, 200}, false);
    EXPECT_FALSE(GetUpdateRect(opaque.GetHandle(), &update, FALSE));
    EXPECT_TRUE(GetUpdateRect(transparent.GetHandle(), &update, FALSE));
    headless::PumpUntilIdle();

    // The square runs from (20, 20) to (30, 30) in the parent. The opaque child starts at (10,
    // 10), so it gets 10 to 20 in its own coordinates; the other child starts at x = 100 and is
    // not touched.
    parent.InvalidateTree(SGUIRect{20, 20, 10, 10}, true);
    ASSERT_TRUE(GetUpdateRect(opaque.GetHandle(), &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.right, 20);
    EXPECT_FALSE(GetUpdateRect(transparent.GetHandle(), &update, FALSE));
    headless::PumpUntilIdle();

    // A hidden window invalidates nothing, not even the transparent window over it.
    opaque.SetVisible(false);
    // Hiding the child exposes the parent beneath it. The pump repaints that, so an update region
    // found afterwards could come only from the call below.
    headless::PumpUntilIdle();
    opaque.Invalidate(SGUIRect{0, 0, 50, 50});
    EXPECT_FALSE(GetUpdateRect(parent.GetHandle(), &update, FALSE));
}

TEST_F(CGUIWindowTest, InvalidatingAWindowRepaintsTheTransparentWindowAboveIt)
{
    CTestWindow below;
    CTestWindow above;
    CSolidBackground blue(RGB(0, 0, 255));
    below.background = &blue;
    above.background = &blue;
    CreateChild(below, 0, 0, 100, 100);
    CreateChild(above, 50, 50, 100, 100);
    // Only a window above the invalidated one shows its pixels through, so the order is set
    // explicitly.
    above.BringToTop();
    above.GetOpacity()->SetOpacity(0.5f);
    headless::PumpUntilIdle();

    below.Invalidate(SGUIRect{60, 60, 10, 10});
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(above.GetHandle(), &update, FALSE));
    // The square starts at (60, 60) in the host and the upper window at (50, 50), which gives 10
    // to 20 in the upper window's coordinates.
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.right, 20);
}

} // namespace
