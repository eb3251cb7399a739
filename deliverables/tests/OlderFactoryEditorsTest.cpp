// The older deliverables' editors with their factory skins, as a host drives them: each opens at its skin's
// size without a report of the parse and shows the README's picture of its defaults, and an input the host
// sets moves its control 100 ms later.

#include "DeliverableTestSupport.h"
#include "deliverables/tests/EditorHostSupport.h"

#include "platform/headless/driver/Headless.h"
#include "plugin/vst/VstInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct SOlderFactoryEditor
{
    const char* library;
    /** An input the host sets, shown by a knob of the factory art (kEditorKnobFrames frames), and its value.
     */
    int32_t input;
    float value;
};

const SOlderFactoryEditor kOlderFactoryEditors[] = {
    {"ostrel_st", 3, 0.25f},  // Release
    {"ostrel_mono", 1, 0.5f}, // Attack
    {"vimbrel_ms", 1, 1.0f},  // Center
    {"wendrix", 6, 1.0f},     {"corvask_16", 16, 0.5f},
    {"corvask_32", 17, 0.5f}, {"corvask_64", 64, 0.5f}, // Depth
};

/** Failures name the library, not the bytes of the row. */
void PrintTo(const SOlderFactoryEditor& editor, std::ostream* out)
{
    *out << editor.library;
}

/** A deliverable with its factory skin, as the build laid out its data folder. */
class OlderFactoryEditor : public CEditorHostFixture,
                           public ::testing::WithParamInterface<SOlderFactoryEditor>
{
protected:
    void SetUp() override { Load(host, GetParam().library, true); }

    /** Plays `ms` of silence in blocks of 10 ms, idling the editor after each. */
    void Play(int ms)
    {
        AEffect* e = host.Effect();
        const auto block = static_cast<int32_t>(host.SampleRate() / 100.0f);
        std::vector<std::vector<float>> buffers(static_cast<size_t>(e->numInputs + e->numOutputs),
                                                std::vector<float>(static_cast<size_t>(block), 0.0f));
        std::vector<float*> channels;
        for (std::vector<float>& buffer : buffers)
            channels.push_back(buffer.data());
        for (int elapsed = 0; elapsed < ms; elapsed += 10)
        {
            host.ProcessBlock(channels.data(), channels.data() + e->numInputs, block);
            Idle(host);
            hooks->advanceTime(10);
        }
    }
};

TEST_P(OlderFactoryEditor, ShowsTheREADMEsPictureOfItsDefaultsAndAnInputTheHostSets100MsLater)
{
    const SOlderFactoryEditor& editor = GetParam();
    const std::string picture = std::string(EDITOR_PICTURES_DIR) + "/" + editor.library + ".png";
    AEffect* e = host.Effect();
    EXPECT_TRUE(e->flags & effFlagsHasEditor);
    // The size the host is told before the editor opens is the one it opens at, within the screen.
    ERect* before = nullptr;
    ASSERT_EQ(1, host.Dispatch(effEditGetRect, 0, 0, &before));
    ASSERT_NE(nullptr, before);
    const int width = before->right - before->left;
    const int height = before->bottom - before->top;
    EXPECT_LE(width, 1280);
    EXPECT_LE(height, 800);
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    // Built without a line in its log: no report of the parse (nor of a fall-back) was shown.
    EXPECT_THAT(hooks->askedMessageBoxes(), ::testing::IsEmpty());
    host.Dispatch(effMainsChanged, 0, 1);
    Play(40); // the fourth idle call repaints all of the editor

    const headless::Image shown = Shown();
    if (std::getenv("SKIN_UPDATE_PICTURES") != nullptr)
    {
        EXPECT_TRUE(headless::WritePng(shown, picture));
    }
    headless::Image expected;
    ASSERT_TRUE(headless::ReadPng(picture, &expected)) << picture;
    EXPECT_EQ(width, expected.width);
    EXPECT_EQ(height, expected.height);
    ASSERT_EQ(expected.width, shown.width);
    ASSERT_EQ(expected.height, shown.height);
    const int differing = EditorDifferingPixels(shown, expected);
    EXPECT_EQ(0, differing) << "pixels that differ from " << picture;
    if (differing != 0)
        headless::WritePng(shown, ::testing::TempDir() + editor.library + "_shown.png");

    // 100 ms after the host set the input, its knob shows the frame of the new value and no other strip
    // shows another frame.
    const auto frameOf = [](float value) { return static_cast<int>(value * (kEditorKnobFrames - 1) + 0.5f); };
    const int from = frameOf(e->getParameter(e, editor.input));
    e->setParameter(e, editor.input, editor.value);
    Play(100);
    const headless::Image after = Shown();
    // Panel pixels share the markers' red and green: only places that show a frame before and after count.
    const std::map<std::pair<int, int>, int> markersAfter = EditorFrameMarkers(after);
    std::vector<std::pair<int, int>> changed;
    for (const auto& [at, frame] : EditorFrameMarkers(shown))
    {
        const auto now = markersAfter.find(at);
        if (now != markersAfter.end() && now->second != frame)
            changed.emplace_back(frame, now->second);
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{from, frameOf(editor.value)}}), changed)
        << "the frames before and after of each strip that changed";
    host.Dispatch(effEditClose);
    host.Dispatch(effMainsChanged, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, OlderFactoryEditor, ::testing::ValuesIn(kOlderFactoryEditors),
                         [](const ::testing::TestParamInfo<SOlderFactoryEditor>& info)
                         { return std::string(info.param.library); });
} // namespace
