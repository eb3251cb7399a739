// The older generation's deliverables in a real X11 host: the test program's
// Xvfb, a host window of the test's own, the built deliverable dlopened with
// its factory skin and its editor opened and idled on the test's thread, as a
// single-threaded Linux host does. A drag through XTest on a knob, found by
// its strip's frame marker, must reach the host as one edit gesture on the
// knob's input.

#include "platform/x11/tests/X11TestHost.h"
#include "platform/x11/tests/host/HostedEffect.h"
#include "plugin/vst/VstInterface.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace x11test;

/** The marker of the factory art: a strip frame's top-left pixel has this red and green, its index in blue.
 */
constexpr uint32_t kOlderFrameMarker = 0x2329;
/** The factory skins' knobs have this many frames; at rest on a centred input they show the middle one. */
constexpr int kOlderKnobFrames = 65;
/** The knobs' strips are this wide and high: a press at their middle takes them. */
constexpr int kOlderKnobSize = 36;

struct SOlderX11Case
{
    const char* name;
    const char* library;
    /** The first knob in reading order that rests on its middle frame, and its input. */
    const char* knob;
    int32_t input;
    /** Whether the host sets the input to its middle first (the knobs of the deliverable rest at 0). */
    bool setByTheHost = false;
};

const SOlderX11Case kOlderX11Cases[] = {
    {"ternvale_ms", TERNVALE_MS_LIBRARY, "Center", 1},
    {"plessan_dual", PLESSAN_DUAL_LIBRARY, "Gain (L)", 1},
    {"ostrel_st", OSTREL_ST_LIBRARY, "Offset", 6},
    {"wendrix", WENDRIX_LIBRARY, "Gain", 1},
    {"corvask_32", CORVASK_32_LIBRARY, "C 20", 20, true},
};

void PrintTo(const SOlderX11Case& row, std::ostream* out)
{
    *out << row.name;
}

/** The host's records of the plug-in's edit calls (opcode, index), from whichever thread makes them. */
std::mutex g_olderEditsMutex;
std::vector<std::pair<int32_t, int32_t>> g_olderEdits;

intptr_t OlderHostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float)
{
    if (opcode == audioMasterVersion)
    {
        return 2400;
    }
    if (opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit || opcode == audioMasterAutomate)
    {
        const std::lock_guard<std::mutex> guard(g_olderEditsMutex);
        g_olderEdits.emplace_back(opcode, index);
        return 1;
    }
    return 0;
}

std::vector<std::pair<int32_t, int32_t>> OlderTakeEdits()
{
    const std::lock_guard<std::mutex> guard(g_olderEditsMutex);
    return std::exchange(g_olderEdits, {});
}

class OlderX11Host : public ::testing::TestWithParam<SOlderX11Case>
{
protected:
    void SetUp() override
    {
        RequireHostDisplay();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        OlderTakeEdits();
        const SHostedEffect hosted = OpenHostedEffect(GetParam().library, &OlderHostCallback);
        m_library = hosted.library;
        m_effect = hosted.effect;
        ASSERT_NE(m_effect, nullptr) << hosted.error;
        ASSERT_NE(0, m_effect->flags & effFlagsHasEditor);
        ERect* rect = nullptr;
        ASSERT_EQ(1, Dispatch(effEditGetRect, 0, 0, &rect));
        ASSERT_NE(rect, nullptr);
        m_window = CreateHostWindow(10, 10, rect->right - rect->left, rect->bottom - rect->top);
    }

    void TearDown() override
    {
        if (m_open)
        {
            Dispatch(effEditClose);
        }
        CloseHostedEffect(m_effect, m_window, m_library);
    }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0)
    {
        return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
    }

    /**
     * The host's idle calls, 20 ms apart, until `done` holds: at most `rounds` of them (what the editor
     * draws reaches the server on its own connection, which the server may take after the test's).
     */
    bool IdleUntil(const std::function<bool()>& done, int rounds = 250)
    {
        for (int round = 0; round < rounds; ++round)
        {
            Dispatch(effEditIdle);
            if (done())
            {
                return true;
            }
            pollfd none{-1, 0, 0};
            poll(&none, 0, 20);
        }
        return false;
    }

    /** The first strip frame in reading order that shows `frame`, in the editor's window. */
    bool FindFrame(int frame, POINT* at)
    {
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> pixels = ReadXPixels(ChildrenOf(m_window).front(), &width, &height);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const uint32_t pixel = pixels[static_cast<size_t>(y * width + x)];
                if ((pixel >> 8 & 0xFFFF) == kOlderFrameMarker && static_cast<int>(pixel & 0xFF) == frame)
                {
                    *at = POINT{x, y};
                    return true;
                }
            }
        }
        return false;
    }

    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
    ::Window m_window = 0;
    bool m_open = false;
};

TEST_P(OlderX11Host, AKnobDragThroughXTestReachesTheHostAsOneEditGestureOnItsInput)
{
    const SOlderX11Case& row = GetParam();
    char name[64] = {}; // hosts give more than the 8 characters the interface names
    Dispatch(effGetParamName, row.input, 0, name);
    ASSERT_EQ(std::string(row.knob), name);
    if (row.setByTheHost)
    {
        m_effect->setParameter(m_effect, row.input, 0.5f);
    }
    ASSERT_EQ(1, Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(m_window))));
    m_open = true;
    ASSERT_TRUE(WaitForChildCount(m_window, 1));
    POINT knob{};
    ASSERT_TRUE(IdleUntil([&] { return FindFrame(kOlderKnobFrames / 2, &knob); })) << "no knob at rest";

    // Upwards from the knob's middle, in steps of 10 pixels, each taken by an idle call.
    CUser user;
    const POINT origin = user.RootPosition(ChildrenOf(m_window).front());
    const int x = origin.x + knob.x + kOlderKnobSize / 2;
    const int y = origin.y + knob.y + kOlderKnobSize / 2;
    const float before = m_effect->getParameter(m_effect, row.input);
    user.MoveTo(x, y);
    XTestFakeButtonEvent(user.display(), 1, True, CurrentTime);
    XSync(user.display(), False);
    for (int dy = 10; dy <= 40; dy += 10)
    {
        IdleUntil([] { return true; });
        user.MoveTo(x, y - dy);
    }
    IdleUntil([] { return true; });
    XTestFakeButtonEvent(user.display(), 1, False, CurrentTime);
    XSync(user.display(), False);
    std::vector<std::pair<int32_t, int32_t>> edits;
    ASSERT_TRUE(IdleUntil(
        [&]
        {
            for (const auto& edit : OlderTakeEdits())
            {
                edits.push_back(edit);
            }
            return !edits.empty() && edits.back().first == audioMasterEndEdit;
        }))
        << "no end of the gesture";

    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front(), std::make_pair(int32_t{audioMasterBeginEdit}, row.input));
    EXPECT_EQ(edits.back(), std::make_pair(int32_t{audioMasterEndEdit}, row.input));
    for (size_t i = 1; i + 1 < edits.size(); ++i)
    {
        EXPECT_EQ(edits[i], std::make_pair(int32_t{audioMasterAutomate}, row.input));
    }
    EXPECT_GT(m_effect->getParameter(m_effect, row.input), before);
    Dispatch(effEditClose);
    m_open = false;
}

INSTANTIATE_TEST_SUITE_P(Deliverables, OlderX11Host, ::testing::ValuesIn(kOlderX11Cases),
                         [](const ::testing::TestParamInfo<SOlderX11Case>& info)
                         { return std::string(info.param.name); });

} // namespace
