// The widgets that the skins of the current, the early-2007 and the older
// generation build from the same text, side by side: the editor's size from
// a background picture and one dimension, and the value edit box a double
// click opens.

#include "generations/early2007/gui/CPluginEditor.h"
#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "generations/older/gui/CPluginEditor.h"
#include "generations/older/gui/OlderSkinLanguage.h"
#include "gui/editor/CStandardEditor.h"
#include "gui/editor/testing/EditorTestSupport.h"
#include "gui/skin/testing/SkinLanguageTest.h"
#include "gui/widgets/CImageParamKnob.h"
#include "gui/widgets/CValueEditBox.h"
#include "lang/model/ModelRegistration.h"
#include "params/CParamInfo.h"
#include "params/CParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
struct SWidgetGeneration
{
    const char* name;
    std::function<SSkinLanguage()> language;
    std::function<std::unique_ptr<CPluginEditor>()> editor;
};

const SWidgetGeneration kWidgetGenerations[] = {
    {"current", [] { return CSkinParser::GetCurrentLanguage(); },
     [] { return std::make_unique<CStandardEditor>(); }},
    {"early 2007", [] { return early2007::GetSkinLanguage(); },
     [] { return std::make_unique<early2007::CPluginEditor>(); }},
    {"older", [] { return older::GetSkinLanguage(); },
     [] { return std::make_unique<older::CPluginEditor>(); }},
};

class GenerationSkinWidgetsTest : public SkinLanguageTest
{
protected:
    GenerationSkinWidgetsTest()
    {
        gain.GetModifiableInfo().CopyFrom(CParamInfo("Gain", ParamTypeReal, 0.0f, 1.0f, 0.0f));
    }

    /** The skin text, in a new window, in the generation's language, with "p" bound to `gain`. */
    void BuildIn(const SWidgetGeneration& generation, const std::string& text)
    {
        NewWindow();
        language = generation.language();
        ASSERT_TRUE(SkinLanguageTest::Build(
            language, text, [this](CObjectRegistry& registry) { RegisterParameter("p", &gain, registry); }));
        headless::PumpUntilIdle();
    }
    /** The single knob of the skin. */
    CImageParamKnob& Knob()
    {
        EXPECT_EQ(1u, Widgets<CImageParamKnob>().size());
        return *Widgets<CImageParamKnob>().front();
    }
    static void Press(const SGUIPoint& at)
    {
        headless::MouseMove(at.x, at.y);
        headless::MouseDown(headless::MouseButton::Left);
        headless::PumpUntilIdle();
    }
    static void Release()
    {
        headless::MouseUp(headless::MouseButton::Left);
        headless::PumpUntilIdle();
    }

    SSkinLanguage language{};
    /** What the skins bind to; it outlives the widgets, which the fixture deletes first. */
    CParameter gain;
};

TEST_F(GenerationSkinWidgetsTest, ADimensionLeftOutKeepsTheBackgroundPicturesSize)
{
    WriteImage("response.bmp", 360, 161);
    const struct
    {
        const char* attributes;
        SGUISize size;
    } cases[] = {
        {R"(width="300")", {300, 161}},
        {R"(height="100")", {360, 100}},
        {R"(width="300" height="100")", {300, 100}},
        {"", {360, 161}},
    };
    for (const SWidgetGeneration& generation : kWidgetGenerations)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(generation.name) + ": " + c.attributes);
            BuildIn(generation,
                    std::string(R"(<SKIN background_image="response.bmp" )") + c.attributes + "/>");
            EXPECT_EQ(c.size, window->GetSize());
        }
    }
}

TEST_F(GenerationSkinWidgetsTest, TheValueBoxADoubleClickOpensHasTheGenerationsFocusOrderAndSizing)
{
    WriteImage("knob.bmp", 16, 48);
    const struct
    {
        EEditFocusOrder focus;
        EWindowLayoutSizing sizing;
    } expected[] = {
        {EEditFocusOrder::EntryFirst, EWindowLayoutSizing::RemembersFirstSize},
        {EEditFocusOrder::NativeFirst, EWindowLayoutSizing::RemembersFirstSize},
        {EEditFocusOrder::NativeFirst, EWindowLayoutSizing::FollowsWindow},
    };
    for (size_t i = 0; i < std::size(kWidgetGenerations); ++i)
    {
        SCOPED_TRACE(kWidgetGenerations[i].name);
        BuildIn(kWidgetGenerations[i],
                R"(<SKIN><IMAGE_PARAM_KNOB param_id="p" image="knob.bmp" images_count="3"/>
            </SKIN>)");
        CImageParamKnob& knob = Knob();
        const SGUIPoint at = knob.GetScreenPosition();
        headless::AdvanceTime(1000);
        for (int click = 0; click < 2; ++click)
        {
            Press(SGUIPoint{at.x + 8, at.y + 8});
            Release();
        }
        auto* box = dynamic_cast<CValueEditBox*>(knob.GetDragControl().GetValueEditor());
        ASSERT_NE(nullptr, box);
        ASSERT_NE(nullptr, box->GetLayout());
        EXPECT_EQ(expected[i].focus, box->GetEditField().GetFocusOrder());
        EXPECT_EQ(expected[i].sizing, box->GetLayout()->GetSizing());
        ::SendMessageA(box->GetEditField().GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
        headless::PumpUntilIdle();
    }
}

class GenerationEditorSizeTest : public editor_test::PluginEditorFixture
{
};

TEST_F(GenerationEditorSizeTest,
       BeforeAndAfterTheFirstOpenTheEditorIsAsLargeAsTheBackgroundAndTheOneDimension)
{
    ASSERT_TRUE(
        drawing_test::WriteBmp24(SkinPath("response.bmp"), 360, 161, [](int, int) { return 0x204060u; }));
    WriteSkin("wide.xml", R"(<SKIN name="Wide" background_image="response.bmp" width="300"/>)");
    global->SetSkinFile(SkinPath("wide.xml").c_str());
    for (const SWidgetGeneration& generation : kWidgetGenerations)
    {
        SCOPED_TRACE(generation.name);
        gui = std::make_unique<CPluginGUI>(generation.editor());
        gui->SetContext(&context);
        SPluginGUISize size{};
        gui->GetSize(&size);
        EXPECT_EQ(300, size.width);
        EXPECT_EQ(161, size.height);
        ASSERT_TRUE(gui->Open(hostWindow));
        headless::PumpUntilIdle();
        EXPECT_EQ("Wide", Editor().GetSkinName());
        EXPECT_EQ((SGUISize{300, 161}), Editor().GetSize());
        gui.reset();
    }
}
} // namespace
