// The built mid/side equalizer in a real X11 host: the test program's Xvfb,
// a host window of the test's own, the deliverable dlopened with its factory
// skin, and its editor opened, idled every 40 ms and closed on a host editor
// thread, as a Linux host does. The test's thread is the person at the
// display: it drags, right-clicks, types and clicks through XTest on a
// connection of its own and looks at the screen with XGetImage. The two
// threads meet through the host's records (edits, idle calls, commands run),
// each wait bounded.
//
// Here: the context menu and its dialogs, the value edit box and where the keyboard focus goes.

#include "platform/x11/tests/host/QuadrellX11HostFixture.h"

namespace
{

using namespace x11test;

TEST_F(QuadrellX11Host, TheContextMenuIsAPopupWhosePresetSettingsDialogClosesWithOk)
{
    ASSERT_TRUE(OpenEditor(0));
    CUser user;

    // A right click on the editor's background opens the menu as an override-redirect popup.
    const ::Window menu = RightClickBackground(user);
    ASSERT_NE(menu, 0u) << "no popup menu";
    // Its keys reach "Preset Settings...", the seventh entry past the separators ("Set Preset Skin...",
    // "Use Global Skin", "Undo", "Redo", "Load Preset...", "Save Preset...").
    user.Keys({XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Return});
    const ::Window dialog = user.WaitForMap(false);
    ASSERT_NE(dialog, 0u) << "no settings dialog";

    POINT ok{};
    ASSERT_TRUE(QuadrellFindOk(user.display(), dialog, &ok)) << "no row of buttons in the dialog";
    const POINT at = user.RootPosition(dialog);
    user.Click(at.x + ok.x, at.y + ok.y);
    EXPECT_TRUE(QuadrellWaitForGone(user.display(), dialog));
    // The host's idle call that ran the menu and the dialog returns, and the editor idles on.
    EXPECT_TRUE(m_host.WaitForIdles(2));
    EXPECT_TRUE(CloseEditor());
}

TEST_F(QuadrellX11Host, ATypedValueIsAppliedWhenTheUserClicksInAnotherWindowOfTheHost)
{
    ASSERT_TRUE(OpenEditor(0));
    // Another window of the host (its mixer, say), under the plug-in's.
    const ::Window other = CreateHostWindow(10, 620, 200, 200);
    CUser user;
    const ::Window box = OpenCenterEditBox(user);
    ASSERT_NE(box, 0u) << "no value edit box";
    user.Type("25");
    ASSERT_TRUE(m_host.WaitForIdles(2));
    // The host's toolkit gives its window the keyboard when it is clicked.
    user.Click(100, 700);
    XSetInputFocus(HostDisplay(), other, RevertToParent, CurrentTime);
    XSync(HostDisplay(), False);
    // One gesture around the typed value, and none before it (the box's opening checked that).
    ASSERT_TRUE(m_host.WaitForCall(audioMasterEndEdit));
    const std::vector<std::pair<int32_t, int32_t>> edits = m_host.TakeEdits();
    EXPECT_EQ(OneGesture(kQuadrellCenterInput, std::max<size_t>(edits.size(), 3)), edits);
    EXPECT_TRUE(QuadrellWaitForGone(user.display(), box));
    EXPECT_NEAR(m_effect->getParameter(m_effect, kQuadrellCenterInput), 0.625f, 1e-4f) << "25 % of -100..100";
    XDestroyWindow(HostDisplay(), other);
    EXPECT_TRUE(CloseEditor());
}

TEST_F(QuadrellX11Host, EscapeCancelsTheValueEditBoxAndClosesBothSettingsDialogs)
{
    ASSERT_TRUE(OpenEditor(0));
    CUser user;
    const float before = m_effect->getParameter(m_effect, kQuadrellCenterInput);
    const ::Window box = OpenCenterEditBox(user);
    ASSERT_NE(box, 0u) << "no value edit box";
    user.Type("50");
    user.Keys({XK_Escape});
    EXPECT_TRUE(QuadrellWaitForGone(user.display(), box));
    // The box set nothing: the host hears of no gesture.
    EXPECT_TRUE(m_host.WaitForIdles(2));
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{}), m_host.TakeEdits());
    EXPECT_EQ(m_effect->getParameter(m_effect, kQuadrellCenterInput), before);

    // The preset's settings, then the global ones: the seventh and the eighth entry of the menu.
    for (int downs : {7, 8})
    {
        ASSERT_NE(RightClickBackground(user), 0u) << "no popup menu";
        std::vector<unsigned long> keys(static_cast<size_t>(downs), XK_Down);
        keys.push_back(XK_Return);
        user.Keys(keys);
        const ::Window dialog = user.WaitForMap(false);
        ASSERT_NE(dialog, 0u) << "no settings dialog after " << downs;
        ASSERT_TRUE(m_host.WaitForIdles(0));
        user.Keys({XK_Escape});
        EXPECT_TRUE(QuadrellWaitForGone(user.display(), dialog)) << downs;
        EXPECT_TRUE(m_host.WaitForIdles(2));
    }
    EXPECT_TRUE(CloseEditor());
}

TEST_F(QuadrellX11Host, AClickOnAWidgetThatShowsSomethingLeavesTheFocusWithTheKnob)
{
    ASSERT_TRUE(OpenEditor(0));
    CUser user;
    SQuadrellMarker knob{};
    ASSERT_TRUE(FindCenterKnob(&knob));
    const POINT origin = EditorOrigin(user);
    user.Click(origin.x + knob.x + 18, origin.y + knob.y + 18);
    ASSERT_TRUE(m_host.WaitForIdles(2));
    // Places of the skin's picture (docs/images/quadrell_ms.png) where only such widgets are.
    struct SSpot
    {
        const char* what;
        int x;
        int y;
    };
    // One of each kind: a meter bar, the dB scale, a text, a meter light, a parameter's text, the response
    // display, the history graph and a panel.
    const SSpot spots[] = {
        {"level meter", 656, 135},   {"dB scale", 630, 117},         {"meter's name", 654, 202},
        {"clip light", 645, 218},    {"knob's value text", 43, 119}, {"response curve", 940, 145},
        {"peak history", 1000, 400}, {"band panel", 162, 155},
    };
    float value = m_effect->getParameter(m_effect, kQuadrellCenterInput);
    for (const SSpot& spot : spots)
    {
        user.Click(origin.x + spot.x, origin.y + spot.y);
        ASSERT_TRUE(m_host.WaitForIdles(1));
        m_host.TakeEdits();
        // A key still reaches the knob: Up moves it.
        user.Keys({XK_Up});
        EXPECT_TRUE(WaitForEditOf(audioMasterEndEdit, kQuadrellCenterInput)) << spot.what;
        const float now = m_effect->getParameter(m_effect, kQuadrellCenterInput);
        EXPECT_GT(now, value) << spot.what << " took the focus";
        value = now;
    }
    EXPECT_TRUE(CloseEditor());
}

} // namespace
