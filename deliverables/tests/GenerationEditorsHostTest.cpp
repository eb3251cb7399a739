// The editors of the older and the early-2007 generation as a host drives
// them: a small effect of each generation, built headless with its editor
// (tests/editor/GenerationEditorTestEffect.cpp), with a test skin of its
// generation's language as its factory skin, opened in a host window,
// idled while the audio thread moves an output, dragged, saved through the
// host's chunk, closed and opened again.

#include "deliverables/tests/EditorHostSupport.h"

#include "plugin/vst/VstInterface.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
struct SGenerationEditorEffect
{
    const char* library;
    /** The test skin: 200 x 120, a knob on input 1 and a meter on output 0 side by side in its middle. */
    const char* skin;
    /** What the editor's record in the chunk holds besides "version", "useDefault" and "paramStates". */
    const char* recordPart;
};

const SGenerationEditorEffect kGenerationEditorEffects[] = {
    {"generation_editor_older",
     "<SKIN name=\"Older\" width=\"200\" height=\"120\"><ROW>"
     "<IMAGE_PARAM_KNOB param_id=\"input1\" image=\"knob.bmp\" images_count=\"16\"/>"
     "<IMAGE_PARAM_METER param_id=\"output0\" image=\"knob.bmp\" images_count=\"16\"/></ROW>"
     "<PARAM id=\"x\" max=\"10\" default=\"2\"/><PERSISTENT_PARAMS param_ids=\"x\"/></SKIN>",
     ""},
    {"generation_editor_early2007",
     "<SKIN name=\"Early 2007\" width=\"200\" height=\"120\"><ROW>"
     "<IMAGE_PARAM_KNOB param_id=\"dsp.input1\" image=\"knob.bmp\" images_count=\"16\"/>"
     "<IMAGE_PARAM_METER param_id=\"dsp.output0\" image=\"knob.bmp\" images_count=\"16\"/></ROW>"
     "<PARAM id=\"x\" max=\"10\" default=\"2\" persistent=\"true\"/><CURVE id=\"c\" persistent=\"true\"/>"
     "</SKIN>",
     "<curveStates><curveCount>1</curveCount><curve0><name>c</name>"},
};

void PrintTo(const SGenerationEditorEffect& effect, std::ostream* out)
{
    *out << effect.library;
}

class GenerationEditorHost : public CEditorHostFixture,
                             public ::testing::WithParamInterface<SGenerationEditorEffect>
{
protected:
    void SetUp() override
    {
        Load(host, GetParam().library);
        std::ofstream(copy->DataFolder() + "/Skins/default.xml") << GetParam().skin;
    }
    /**
     * Opens the editor in the host window; true when it answered with the test skin's size (and asked the
     * host for a window of that size, when `resizes`).
     */
    bool Open(bool resizes)
    {
        host.calls.clear();
        if (host.Dispatch(effEditOpen, 0, 0, hostWindow) != 1)
            return false;
        const std::vector<CHostEvent> sizes = Calls(host, audioMasterSizeWindow);
        ERect* rect = nullptr;
        host.Dispatch(effEditGetRect, 0, 0, &rect);
        const bool asked = sizes.size() == 1 && sizes[0].index == 200 && sizes[0].value == 120;
        return rect != nullptr && rect->right - rect->left == 200 && rect->bottom - rect->top == 120 &&
               (asked || !resizes);
    }
    /** Blocks of a square wave of this amplitude through the effect, for `frames` frames. */
    void Play(float amplitude, int frames)
    {
        constexpr int kBlock = 256;
        std::vector<float> in(kBlock), out(kBlock);
        for (int i = 0; i < kBlock; ++i)
            in[static_cast<size_t>(i)] = (i / 16) % 2 ? amplitude : -amplitude;
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {out.data(), out.data()};
        for (int done = 0; done < frames; done += kBlock)
            host.ProcessBlock(inputs, outputs, kBlock);
    }
    /** Idle calls 10 ms of virtual time apart, each after the clock moved; how many presented pixels. */
    int IdleFor(int calls)
    {
        const int before = hooks->presentCount();
        for (int i = 0; i < calls; ++i)
        {
            hooks->advanceTime(10);
            Idle(host);
        }
        return hooks->presentCount() - before;
    }
};

TEST_P(GenerationEditorHost, OpensAtItsSkinsSizeAndRepaintsWithinTwoRefreshesOfAnOutputsPoll)
{
    ASSERT_TRUE(Open(true));
    host.Dispatch(effMainsChanged, 0, 1);
    Play(0.0f, 4096);
    IdleFor(30);
    EXPECT_EQ(0, IdleFor(20)) << "nothing moves, nothing is painted";

    // 4096 frames hold one poll of the outputs (20 a second at 44.1 kHz): the meter's level moves. Polls
    // at five phases of the refresh timer, each repainted within 100 ms.
    for (int round = 0; round < 5; ++round)
    {
        IdleFor(1 + 3 * round);
        Play(round % 2 == 0 ? 0.5f : 0.05f, 4096);
        int calls = 0;
        while (calls < 10 && IdleFor(1) == 0)
            ++calls;
        EXPECT_LT(calls, 10) << "no repaint within 100 ms of poll " << round;
    }
    host.Dispatch(effMainsChanged, 0, 0);
    host.Dispatch(effEditClose);
}

TEST_P(GenerationEditorHost, AKnobDragReachesTheHostAsOneGestureAndTheChunkHoldsTheRecordAcrossAReopen)
{
    ASSERT_TRUE(Open(true));
    Idle(host);
    // The knob is the left one of the row in the middle: (80, 50) to (100, 70) in the editor, which sits at
    // the host window's (100, 100).
    host.calls.clear();
    hooks->advanceTime(1000);
    DragUp(190, 160);
    EXPECT_TRUE(IsOneGesture(host, 1));
    const float dragged = host.Effect()->getParameter(host.Effect(), 1);
    EXPECT_GT(dragged, 0.5f);

    auto record = [this]
    {
        const std::string chunk = PresetChunk(host);
        std::smatch found;
        return std::regex_search(chunk, found, std::regex("<GUI>([\\s\\S]*)</GUI>")) ? found[1].str()
                                                                                     : std::string();
    };
    const std::string open = record();
    EXPECT_NE(open.find("<version>1</version><useDefault>1</useDefault>"), std::string::npos) << open;
    EXPECT_NE(open.find("<paramStates><paramCount>1</paramCount><param0><name>x</name><value>2</value>"),
              std::string::npos)
        << open;
    EXPECT_NE(open.find(GetParam().recordPart), std::string::npos) << open;

    host.Dispatch(effEditClose);
    EXPECT_EQ(open, record()) << "closed";
    ASSERT_TRUE(Open(false)) << "reopened in the same host window";
    Idle(host);
    EXPECT_EQ(open, record()) << "reopened";
    EXPECT_EQ(dragged, host.Effect()->getParameter(host.Effect(), 1));
    host.Dispatch(effEditClose);
}

INSTANTIATE_TEST_SUITE_P(Generations, GenerationEditorHost, ::testing::ValuesIn(kGenerationEditorEffects),
                         [](const ::testing::TestParamInfo<SGenerationEditorEffect>& info)
                         { return std::string(info.param.library); });
} // namespace
