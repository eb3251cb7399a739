/*
 * Builds and clears the surroundings of one editor test. SetUp resets the display, writes the
 * skins into a temporary folder, makes the paths and settings objects over that folder and points
 * the context at the fixture's own members. TearDown closes the GUI, checks what the run left
 * behind and removes the folder.
 */
#include "gui/editor/testing/EditorTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace editor_test
{

void PluginEditorFixture::SetUp()
{
    headless::Reset();
    // Reasons are only collected here; TearDown turns them into a test failure.
    headless::SetFailureHandler([this](const char* reason) { failures.emplace_back(reason); });
    hostWindow = headless::Backend().AddHostWindow(RECT{100, 100, 500, 400});
    // Of this process alone: other runs of the same test may be going on (other checkouts, other shards), and
    // a parameterised test's name holds a '/'.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root = std::filesystem::path(::testing::TempDir()) /
           ("plugin_editor_" + name + "_" + std::to_string(getpid()));
    // Process ids are reused, so a folder left by an earlier run may have this very name.
    std::filesystem::remove_all(root);
    data = (root / "data").string();
    user = (root / "user").string();
    std::filesystem::create_directories(root / "data" / "Skins");
    std::filesystem::create_directories(root / "user");
    // The strip is 20 by 320 pixels, and its colour value grows by 40 a row, so no two frames look
    // alike.
    ASSERT_TRUE(drawing_test::WriteBmp24(SkinPath("knob.bmp"), kKnobFrame, kKnobFrame * 16,
                                         [](int, int y) { return static_cast<uint32_t>(y * 40); }));
    WriteSkin("default.xml", KnobSkin("Factory", 200, 120));
    WriteSkin("global.xml", KnobSkin("Global", 160, 100));
    WriteSkin("other.xml", KnobSkin("Other", 140, 90));
    WriteSkin("plain.xml", "<SKIN name=\"Plain\" width=\"140\" height=\"90\"/>");
    WriteSkin("broken.xml", "<SKIN name=\"Broken\"><IMAGE_PARAM_KNOB");
    paths = std::make_unique<CProductPaths>(data.c_str(), user.c_str());
    global = std::make_unique<CGlobalSettings>(paths.get());
    global->SetSkinFile(SkinPath("global.xml").c_str());
    context.description = &description;
    context.inputs = &inputs;
    context.state = &state;
    context.undo = &undo;
    context.mappings = &mappings;
    context.global = global.get();
    context.inputFlag = &inputFlag;
    context.outputFlag = &outputFlag;
    context.paths = paths.get();
}

void PluginEditorFixture::TearDown()
{
    // Closed before the checks, so that failures reported while closing still count.
    gui.reset();
    EXPECT_EQ(0, headless::PendingScriptSteps());
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    headless::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

} // namespace editor_test
