// The older generation's deliverables in a real X11 host: the test program's
// Xvfb, a host window of the test's own, a built deliverable dlopened with
// its factory skin and its editor opened in the window. The test's thread is
// both the host, which idles the editor, and the person at the display, who
// drags a knob through XTest on a connection of their own; what the drag
// reaches the host as is counted in the host's callback. Each wait is bounded.

#include "platform/x11/tests/X11TestHost.h"
#include "platform/x11/tests/host/HostedEffect.h"
#include "plugin/vst/VstInterface.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace x11test;

struct SOlderX11Deliverable
{
    const char* library;
    /** The input the drag moves; the host sets it first to a value whose knob frame no other strip shows. */
    int32_t input;
};

const SOlderX11Deliverable kOlderX11Deliverables[] = {
    {OSTREL_ST_LIBRARY, 3},   // Release
    {WENDRIX_LIBRARY, 6},     // Depth
    {CORVASK_32_LIBRARY, 20}, // C 20
};

void PrintTo(const SOlderX11Deliverable& deliverable, std::ostream* out)
{
    *out << deliverable.library;
}

/** The factory art's marker: a strip frame's top-left pixel has this red and green, its index in blue. */
constexpr uint32_t kFrameMarker = 0x2329;
/** The knobs' frames, and the one the dragged knob rests on (the panel's pixels read as frame 50). */
constexpr int kKnobFrames = 65;
constexpr int kRestingFrame = 19;
constexpr int kKnobSize = 36;

/** The host's edit calls (opcode, index), oldest first. */
std::vector<std::pair<int32_t, int32_t>> g_edits;

intptr_t OlderX11HostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit || opcode == audioMasterAutomate)
    {
        g_edits.emplace_back(opcode, index);
        return 1;
    }
    return 0;
}

class OlderX11Host : public ::testing::TestWithParam<SOlderX11Deliverable>
{
protected:
    void SetUp() override
    {
        RequireHostDisplay();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_edits.clear();
        std::string error;
        m_effect = LoadHostedEffect(GetParam().library, &OlderX11HostCallback, &m_library, &error);
        ASSERT_NE(m_effect, nullptr) << error;
        m_window = CreateHostWindow(10, 10, 1100, 700);
    }
    void TearDown() override
    {
        if (m_open)
            Dispatch(effEditClose);
        UnloadHostedEffect(m_effect, HostDisplay(), m_window, m_library);
    }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0)
    {
        return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
    }
    /**
     * Idles the editor, as a host does every few milliseconds, until `done` holds; false when it did not
     * within a patience far beyond a loaded machine's slowest answer.
     */
    bool IdleUntil(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until)
        {
            Dispatch(effEditIdle);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    /** The places of the editor's X window (the host window's one child) that show the knob frame `frame`. */
    std::vector<std::pair<int, int>> ShownAt(int frame)
    {
        std::vector<std::pair<int, int>> places;
        const std::vector<::Window> children = ChildrenOf(m_window);
        if (children.size() != 1)
            return places;
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> pixels = ReadXPixels(children.front(), &width, &height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[static_cast<size_t>(y * width + x)] ==
                    (kFrameMarker << 8 | static_cast<uint32_t>(frame)))
                    places.emplace_back(x, y);
        return places;
    }
    bool Saw(int32_t opcode) const
    {
        for (const auto& edit : g_edits)
            if (edit.first == opcode)
                return true;
        return false;
    }

    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
    ::Window m_window = 0;
    bool m_open = false;
};

TEST_P(OlderX11Host, OpensItsEditorAndAKnobDragReachesTheHostAsOneEditGestureOnItsInput)
{
    const int32_t input = GetParam().input;
    m_effect->setParameter(m_effect, input, static_cast<float>(kRestingFrame) / (kKnobFrames - 1));
    ASSERT_NE(0, m_effect->flags & effFlagsHasEditor);
    ASSERT_EQ(1, Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(m_window))));
    m_open = true;
    ASSERT_TRUE(WaitForChildCount(m_window, 1));
    std::vector<std::pair<int, int>> knob;
    ASSERT_TRUE(IdleUntil(
        [&]
        {
            knob = ShownAt(kRestingFrame);
            return !knob.empty();
        }))
        << "no knob on frame " << kRestingFrame;
    ASSERT_EQ(1u, knob.size());

    // A drag upwards from the knob's middle, 40 pixels in steps of 10, each step seen by the editor.
    CUser user;
    const POINT origin = user.RootPosition(ChildrenOf(m_window).front());
    const int x = origin.x + knob.front().first + kKnobSize / 2;
    const int y = origin.y + knob.front().second + kKnobSize / 2;
    g_edits.clear();
    user.MoveTo(x, y);
    XTestFakeButtonEvent(user.display(), 1, True, CurrentTime);
    XSync(user.display(), False);
    ASSERT_TRUE(IdleUntil([&] { return Saw(audioMasterBeginEdit); }));
    for (int dy = 10; dy <= 40; dy += 10)
    {
        const size_t before = g_edits.size();
        user.MoveTo(x, y - dy);
        ASSERT_TRUE(IdleUntil([&] { return g_edits.size() > before; }));
    }
    XTestFakeButtonEvent(user.display(), 1, False, CurrentTime);
    XSync(user.display(), False);
    ASSERT_TRUE(IdleUntil([&] { return Saw(audioMasterEndEdit); }));

    ASSERT_GE(g_edits.size(), 3u);
    EXPECT_EQ(g_edits.front(), std::make_pair(int32_t{audioMasterBeginEdit}, input));
    EXPECT_EQ(g_edits.back(), std::make_pair(int32_t{audioMasterEndEdit}, input));
    for (size_t i = 1; i + 1 < g_edits.size(); ++i)
        EXPECT_EQ(g_edits[i], std::make_pair(int32_t{audioMasterAutomate}, input));
    EXPECT_GT(m_effect->getParameter(m_effect, input), static_cast<float>(kRestingFrame) / (kKnobFrames - 1));
}

INSTANTIATE_TEST_SUITE_P(Built, OlderX11Host, ::testing::ValuesIn(kOlderX11Deliverables),
                         [](const ::testing::TestParamInfo<SOlderX11Deliverable>& info)
                         {
                             const std::string path = info.param.library;
                             const std::string file = path.substr(path.find_last_of('/') + 1);
                             return file.substr(0, file.find('.'));
                         });
} // namespace
