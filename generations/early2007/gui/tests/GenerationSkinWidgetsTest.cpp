// The widgets that the skins of the current, the early-2007 and the older
// generation build from the same text, side by side: the editor's size from
// a background picture and one dimension, the knob's "smooth", and the value
// edit box a double click opens.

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
    /** The colour of a pixel of `widget` (its own coordinates) as the host shows it. */
    uint32_t PixelOf(IGUIWindow& widget, int x, int y) const
    {
        const SGUIPoint at = widget.GetScreenPosition();
        RECT origin{};
        ::GetWindowRect(host, &origin);
        return headless::CaptureWindow(host).At(at.x - origin.left + x, at.y - origin.top + y) & 0xFFFFFFu;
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

TEST_F(GenerationSkinWidgetsTest, OnlyTheOlderKnobCrossFadesItsFramesAndMovesFinerThanThemWhenSmooth)
{
    // Three frames, red, green and blue from the top; a drag of 40 pixels runs through the whole range.
    const uint32_t frames[] = {0xFF0000, 0x00FF00, 0x0000FF};
    WriteImage("knob.bmp", 16, 48, [&frames](int, int y) { return frames[y / 16]; });
    for (const SWidgetGeneration& generation : kWidgetGenerations)
    {
        SCOPED_TRACE(generation.name);
        const bool smooth = std::string(generation.name) == "older";
        gain.SetValue(0.25f);
        BuildIn(generation, R"(<SKIN><IMAGE_PARAM_KNOB param_id="p" image="knob.bmp" images_count="3"
            smooth="true"/></SKIN>)");
        CImageParamKnob& knob = Knob();
        // Half way from the first frame to the second: the first at a weight of 128 of 255 and the second
        // faded in at the rest, or the nearer frame.
        const uint32_t shown = PixelOf(knob, 8, 8);
        if (smooth)
        {
            EXPECT_EQ(0x807F00u, shown);
        }
        else
        {
            EXPECT_EQ(0x00FF00u, shown);
        }

        // Four pixels up move a smooth knob by a tenth; the others snap to the middle frame.
        const SGUIPoint at = knob.GetScreenPosition();
        headless::AdvanceTime(1000);
        Press(SGUIPoint{at.x + 8, at.y + 8});
        headless::MouseMove(at.x + 8, at.y + 4);
        Release();
        EXPECT_NEAR(smooth ? 0.35f : 0.5f, gain.GetValue(), 1e-5f);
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
