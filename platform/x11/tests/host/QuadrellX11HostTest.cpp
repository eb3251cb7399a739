// The built mid/side equalizer in a real X11 host: the test program's Xvfb,
// a host window of the test's own, the deliverable dlopened with its factory
// skin, and its editor opened, idled every 40 ms and closed on a host editor
// thread, as a Linux host does. The test's thread is the person at the
// display: it drags, right-clicks, types and clicks through XTest on a
// connection of its own and looks at the screen with XGetImage. The two
// threads meet through the host's records (edits, idle calls, commands run),
// each wait bounded.
//
// Here: the picture the editor shows against its headless one, a knob drag as one edit gesture, a host
// window sized to the editor, and opening in a window that is gone or null.

#include "platform/x11/tests/host/QuadrellX11HostFixture.h"

namespace
{

using namespace x11test;

TEST_F(QuadrellX11Host, ShowsTheHeadlessPictureAndAKnobDragIsOneEditGestureOnItsInput)
{
    ASSERT_TRUE(OpenEditor(0));
    CUser user;

    // What X shows is what the skin builder draws headless at the default settings, in the host window's top
    // left.
    headless::Image expected;
    ASSERT_TRUE(headless::ReadPng(QUADRELL_MS_PICTURE, &expected));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(m_host.WaitForIdles(4)); // the editor repaints all of itself on its fourth idle call
    const std::vector<uint32_t> shown = EditorPixels(&width, &height);
    ASSERT_GE(width, expected.width);
    ASSERT_GE(height, expected.height);
    EXPECT_LE(QuadrellDifferingPixels(shown, width, expected), expected.width * expected.height / 200)
        << "pixels that differ from " << QUADRELL_MS_PICTURE;
    // What X showed, kept beside the build's other pictures (the README's picture of the editor in a host).
    headless::Image capture;
    capture.width = expected.width;
    capture.height = expected.height;
    for (int y = 0; y < expected.height; ++y)
    {
        for (int x = 0; x < expected.width; ++x)
        {
            capture.pixels.push_back(shown[static_cast<size_t>(y * width + x)]);
        }
    }
    const char* binary = std::getenv("PROJECT_BINARY_DIR");
    EXPECT_TRUE(
        headless::WritePng(capture, (binary != nullptr ? std::string(binary) + "/" : ::testing::TempDir()) +
                                        "quadrell_ms_x11.png"));

    // A drag upwards on the Center knob, found by its frame marker.
    SQuadrellMarker knob{};
    ASSERT_TRUE(FindCenterKnob(&knob));
    const float before = m_effect->getParameter(m_effect, kQuadrellCenterInput);
    const POINT origin = EditorOrigin(user);
    const int x = origin.x + knob.x + 18;
    const int y = origin.y + knob.y + 18;
    const std::vector<std::pair<int32_t, int32_t>> edits = DragUp(user, x, y);
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(OneGesture(kQuadrellCenterInput, edits.size()), edits);
    const float after = m_effect->getParameter(m_effect, kQuadrellCenterInput);
    EXPECT_GT(after, before);
    const int dragged = static_cast<int>(after * (kQuadrellKnobFrames - 1) + 0.5f);
    EXPECT_NE(dragged, knob.frame);
    EXPECT_EQ(FrameShownAt(knob, dragged), dragged);

    // A host's automation: 100 ms after setParameter (three idle intervals), the knob shows the value's
    // frame.
    m_effect->setParameter(m_effect, kQuadrellCenterInput, 0.0f);
    ASSERT_TRUE(m_host.WaitForIdles(4));
    EXPECT_EQ(FrameShownAt(knob, 0), 0);

    // The mid channel's first band switched on at its highest gain lifts the mid response curve out of its
    // flat line.
    EXPECT_LE(QuadrellDifferingPixels(EditorPixels(&width, &height), width, expected, kQuadrellResponseArea),
              0);
    m_effect->setParameter(m_effect, kQuadrellMidBand1Active, 1.0f);
    m_effect->setParameter(m_effect, kQuadrellMidBand1Gain, 1.0f);
    // The curves follow the settings that the sound runs with: this thread plays blocks as the host's audio
    // thread would.
    std::vector<float> left(256, 0.0f);
    std::vector<float> right(256, 0.0f);
    float* channels[2] = {left.data(), right.data()};
    int moved = 0;
    for (int idle = 0; idle < 50 && moved < 100; ++idle)
    {
        for (int block = 0; block < 8; ++block)
        {
            m_effect->processReplacing(m_effect, channels, channels, 256);
        }
        ASSERT_TRUE(m_host.WaitForIdles(1));
        moved =
            QuadrellDifferingPixels(EditorPixels(&width, &height), width, expected, kQuadrellResponseArea);
    }
    EXPECT_GE(moved, 100) << "pixels of the response display that changed";
    EXPECT_TRUE(CloseEditor());
}

TEST_F(QuadrellX11Host, AHostThatSizesItsWindowToTheEditorsSettlesAndSeesTheWholePicture)
{
    // Some hosts size their window to the child window it holds, with a margin of their own, each time that
    // child is configured. Our window keeps the skin's size, so the host's settles after one resize.
    headless::Image expected;
    ASSERT_TRUE(headless::ReadPng(QUADRELL_MS_PICTURE, &expected));
    ASSERT_TRUE(OpenEditor(0));
    Display* display = HostDisplay();
    const ::Window editor = ChildrenOf(m_window).front();
    constexpr int kMargin = 6;
    int resizes = 0;
    XWindowAttributes shown{};
    for (int round = 0; round < 10; ++round)
    {
        ASSERT_TRUE(m_host.WaitForIdles(1));
        XWindowAttributes host{};
        ASSERT_TRUE(XGetWindowAttributes(display, editor, &shown));
        ASSERT_TRUE(XGetWindowAttributes(display, m_window, &host));
        if (host.width != shown.width || host.height != shown.height + kMargin)
        {
            XResizeWindow(display, m_window, static_cast<unsigned>(shown.width),
                          static_cast<unsigned>(shown.height + kMargin));
            XSync(display, False);
            ++resizes;
        }
    }
    EXPECT_EQ(shown.width, expected.width);
    EXPECT_EQ(shown.height, expected.height);
    EXPECT_EQ(resizes, 1) << "the host's window and ours grew each other";

    // Settled, the editor's window shows the whole picture: nothing it holds was left unpainted.
    ASSERT_TRUE(m_host.WaitForIdles(4));
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = EditorPixels(&width, &height);
    ASSERT_GE(width, expected.width);
    ASSERT_GE(height, expected.height);
    EXPECT_LE(QuadrellDifferingPixels(pixels, width, expected), expected.width * expected.height / 200)
        << "pixels that differ from " << QUADRELL_MS_PICTURE;
    EXPECT_TRUE(CloseEditor());
}

// A host that hands the editor no window, or one that is gone, is told that nothing opened; the editor opens
// in a real window afterwards.
TEST_F(QuadrellX11Host, AnOpenInAWindowThatIsGoneOrNullAnswersThatNothingOpened)
{
    const ::Window gone = CreateHostWindow(20, 20, 200, 200);
    XDestroyWindow(HostDisplay(), gone);
    XSync(HostDisplay(), False);
    for (const ::Window window : {gone, ::Window{0}})
    {
        intptr_t opened = 1;
        ASSERT_TRUE(m_host.Do(
            [&] {
                opened = Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window)));
            }));
        EXPECT_EQ(0, opened) << window;
    }
    EXPECT_TRUE(OpenEditor(0));
}

TEST_P(Early2007X11Host, AKnobDragIsOneEditGestureOnItsInputAndTheKnobShowsTheNewValue)
{
    const SEarly2007X11Editor& editor = GetParam();
    ASSERT_TRUE(OpenEditor(0));
    CUser user;
    ASSERT_TRUE(m_host.WaitForIdles(4));
    // Both knobs rest on their middle frame at the defaults.
    const SQuadrellMarker knob{editor.knobX, editor.knobY, kQuadrellKnobFrames / 2};
    ASSERT_EQ(FrameShownAt(knob, knob.frame), knob.frame);
    const float before = m_effect->getParameter(m_effect, editor.input);
    const POINT origin = EditorOrigin(user);
    const std::vector<std::pair<int32_t, int32_t>> edits =
        DragUp(user, origin.x + knob.x + 18, origin.y + knob.y + 18);
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(OneGesture(editor.input, edits.size()), edits);
    const float after = m_effect->getParameter(m_effect, editor.input);
    EXPECT_GT(after, before);
    const int dragged = static_cast<int>(after * (kQuadrellKnobFrames - 1) + 0.5f);
    EXPECT_EQ(FrameShownAt(knob, dragged), dragged);
    EXPECT_TRUE(CloseEditor());
}

// The analyzer's Speed and the dynamics processor's Makeup Gain, in their editors' pictures
// (docs/images/lumbrae_st.png, brenmoor_st.png).
INSTANTIATE_TEST_SUITE_P(Deliverables, Early2007X11Host,
                         ::testing::Values(SEarly2007X11Editor{LUMBRAE_ST_LIBRARY, 108, 443, 2},
                                           SEarly2007X11Editor{BRENMOOR_ST_LIBRARY, 573, 448, 22}),
                         [](const ::testing::TestParamInfo<SEarly2007X11Editor>& info)
                         { return LibraryTestName(info.param.library); });

} // namespace
