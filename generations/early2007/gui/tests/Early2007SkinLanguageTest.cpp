/*
 * Builds complete skins with the early-2007 language and checks what the reader accepts, skips,
 * ignores or refuses. Each test passes skin text to Build, sometimes with a callback that
 * registers objects for the skin to bind to, then looks at the widgets, the test window, the
 * published ids and the log. Level 0 of the log holds the errors, so an empty level 0 stands for a
 * skin read without complaint.
 */
#include "generations/early2007/gui/Early2007SkinLanguage.h"

#include "gui/skin/testing/SkinLanguageTest.h"
#include "gui/widgets/CCurveGraph.h"
#include "gui/widgets/CImageParamToggleSwitch.h"
#include "gui/widgets/CImageWidget.h"
#include "gui/widgets/CParamText.h"
#include "gui/widgets/CParamTextControl.h"
#include "gui/widgets/CParamTooltip.h"
#include "lang/TElementTable.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/ModelRegistration.h"
#include "params/CParameter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

// The early-2007 generation's skins (language 1.3.1): the older reader with
// templates and variables, nearly the current vocabulary, and the model
// objects inside the skin.

using testing::ElementsAre;
using testing::IsSupersetOf;

namespace
{
class Early2007SkinLanguageTest : public SkinLanguageTest
{
protected:
    bool Build(const std::string& text, const std::function<void(CObjectRegistry&)>& before = {})
    {
        return SkinLanguageTest::Build(early2007::GetSkinLanguage(), text, before);
    }

    /** What the skins bind to; it outlives the widgets, which the fixture deletes first. */
    CParameter gain;
};
} // namespace

TEST_F(Early2007SkinLanguageTest, AModelRootIsReportedAndSkippedAndItsModelObjectsAreStillMade)
{
    // The wrong root is logged as an error, yet the build succeeds and the children are still
    // read, which is why the curve can be looked up at the end.
    ASSERT_TRUE(Build(R"(<MODEL><CURVE id="c"/><UNDEFINE/><INCLUDE_ONCE/><IMAGE_ACTION_BUTTON/>
        <IMAGE_ACTIVATE_BUTTON/><CURVE_VALUE_PARAM/><PERSISTENT_OBJECTS/><EXPOSED_OBJECTS/></MODEL>)"));
    EXPECT_THAT(Lines(0), ElementsAre("Invalid skin: root element must be 'SKIN'"));
    std::vector<std::string> skipped;
    for (const char* tag :
         {"MODEL", "UNDEFINE", "INCLUDE_ONCE", "IMAGE_ACTION_BUTTON", "IMAGE_ACTIVATE_BUTTON",
          "CURVE_VALUE_PARAM", "PERSISTENT_OBJECTS", "EXPOSED_OBJECTS"})
    {
        skipped.push_back(std::string("Skipping '") + tag + "': unknown tag");
    }
    // Level 2 also carries progress lines, so the skipped tags are looked for among them, in
    // whatever order.
    EXPECT_THAT(Lines(2), IsSupersetOf(skipped));
    EXPECT_NE(nullptr, parser->GetRegistry().GetCurve("c"));
}

TEST_F(Early2007SkinLanguageTest, TheRootReadsTheExportFlagRefreshTimesAndOpacityButNoLanguageVersion)
{
    const char* const adapters[] = {"dsp.input0", "dsp.output0", "dsp.output1", "dsp.output_curve0"};
    ASSERT_TRUE(Build(R"(<SKIN language_version="1.3.4" window.opacity="50%" show_presets_export="true"
        refresh_time_ms="100" dsp.output1_refresh_time="20"/>)",
                      [&](CObjectRegistry& registry)
                      {
                          for (const char* id : adapters)
                          {
                              Refreshable(registry, id);
                          }
                      }));
    for (const char* id : adapters)
    {
        // The root's refresh_time_ms of 100 reaches each adapter except dsp.output1, whose own
        // attribute sets 20.
        EXPECT_EQ(std::string(id) == "dsp.output1" ? 20 : 100, refreshables[id].period) << id;
    }
    EXPECT_EQ("1.3.1", window->engineVersion);
    EXPECT_EQ("(none)", window->languageVersion) << "any declared version loads and is ignored";
    EXPECT_TRUE(window->presetsExport);
    EXPECT_FLOAT_EQ(0.5f, window->opacity);
    EXPECT_NE(nullptr, Published("window.opacity"));
    // The full list is compared, so an additional progress or skip line at this level fails the
    // test.
    EXPECT_THAT(Lines(2), ElementsAre("Parsing the skin...", "Linking objects...", "Building widgets..."));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
}

TEST_F(Early2007SkinLanguageTest, VariablesAndTemplatesSizeTheWidgetsTheyReach)
{
    WriteImage("a.bmp", 4, 4);
    ASSERT_TRUE(Build(R"(<SKIN><VARIABLE id="w" value="20"/>
        <TEMPLATE id="PICTURE" h="5"><IMAGE image="a.bmp" width="$w$" height="$h$"/></TEMPLATE>
        <IMAGE image="a.bmp" width="$w$"/><PICTURE h="7"/></SKIN>)"));
    const std::vector<CImageWidget*> images = Widgets<CImageWidget>();
    ASSERT_EQ(2u, images.size());
    // The first image takes its width from the variable and keeps the bitmap's height of 4. The
    // second goes through the template: h="7" replaces the template's default of 5, while $w$
    // still resolves to the variable declared outside it.
    EXPECT_EQ((SGUISize{20, 4}), images[0]->GetSize());
    EXPECT_EQ((SGUISize{20, 7}), images[1]->GetSize());
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
}

TEST_F(Early2007SkinLanguageTest, LayerStackIsRegisteredTwiceAndReachedOnce)
{
    TElementTable<CSkinBuilder> table;
    early2007::RegisterSkinElements(table);
    int32_t stacks = 0;
    for (int32_t i = 0; i < table.GetCount(); ++i)
    {
        stacks += std::string(table.GetTag(i)) == "LAYER_STACK" ? 1 : 0;
    }
    // Both registrations stay in the table, so a walk by index meets the tag twice.
    EXPECT_EQ(2, stacks);

    // Started twice, the stack would take the image after it into its unclosed second layer.
    WriteImage("small.bmp", 10, 10);
    WriteImage("large.bmp", 20, 20);
    ASSERT_TRUE(Build(R"(<SKIN><LAYER_STACK><IMAGE image="large.bmp"/><IMAGE image="small.bmp"/></LAYER_STACK>
        <IMAGE image="small.bmp"/></SKIN>)"));
    // The two layers lie over each other and take 20 by 20, and the image after the stack adds its
    // 10 below, giving 30. Had the stack swallowed that image, the height would stay 20.
    EXPECT_EQ((SGUISize{20, 30}), window->GetSize());
}

TEST_F(Early2007SkinLanguageTest, DefinitionsRefuseTheRegisteredModelElementsButTakeTheDirectives)
{
    // The directives have no handler to be refused by: they are recorded like any other name.
    ASSERT_TRUE(
        Build(R"(<SKIN><DEFINE><CURVE base_type="IMAGE"/><BOX base_type="IMAGE"/><INCLUDE base_type="IMAGE"/>
        <TEMPLATE base_type="IMAGE"/><VARIABLE base_type="IMAGE"/><DEFINE base_type="IMAGE"/></DEFINE></SKIN>)"));
    // CURVE alone is refused. BOX and the four directive names cause no error line, even DEFINE
    // inside a DEFINE.
    EXPECT_THAT(Lines(0), ElementsAre("CURVE: you cannot redefine reserved elements. Please choose another "
                                      "name for your definition"));
}

TEST_F(Early2007SkinLanguageTest, AttributesAndObjectsThatTheRevisionLacks)
{
    // The skin writes reverse, positions_count and fine_ratio on the toggle switch although this
    // revision does not read them there. The checks below show that they change nothing and log no
    // error.
    ASSERT_TRUE(Build(R"(<SKIN>
        <IMAGE_PARAM_TOGGLE_SWITCH id="t" param_id="p" reverse="true" positions_count="5" fine_ratio="3"/>
        <CURVE_GRAPH id="g" curve_id="c"/>
        <CURVE id="c" persistent="true" exposed="true"/>
        <SURFACE_FROM_CURVE_OVER_TIME id="s" curve_id="c" persistent="true"/>
        <PARAM_TEXT param_id="p" content="{text_value} {name}"/>
        <PARAM_TEXT_CONTROL param_id="p" content="{text_value} {name}"><PARAM_TOOLTIP param_id="p"
          content="{text_value} {name}"/></PARAM_TEXT_CONTROL>
      </SKIN>)",
                      [this](CObjectRegistry& registry) { RegisterParameter("p", &gain, registry); }));
    ASSERT_EQ(1u, Widgets<CImageParamToggleSwitch>().size());
    CParamControl& toggle = Widgets<CImageParamToggleSwitch>()[0]->GetControl();
    EXPECT_FALSE(toggle.IsReversed());
    // The control still has a ratio of 10, not the 3 that the skin wrote.
    EXPECT_EQ(10, toggle.GetFineRatio());
    EXPECT_EQ(&gain, toggle.GetParameter());
    for (const char* id :
         {"t.reverse", "t.positions_count", "t.zoom", "t.offset", "g.anti_alias", "s.refresh_time_ms"})
    {
        // These ids belong to attributes this revision does not have, so nothing may be registered
        // under them. The next loop checks neighbouring ids on the same objects, which proves that
        // the objects do publish.
        EXPECT_EQ(nullptr, Published(id)) << id;
    }
    for (const char* id : {"t.value", "g.x_positions_count", "g.x_zoom", "s.paused"})
    {
        EXPECT_NE(nullptr, Published(id)) << id;
    }
    // The persistent attribute works on a surface as well as on a curve, and the two ids are
    // joined in document order.
    EXPECT_STREQ("c;s", parser->GetBuilder().GetModelBuilder().GetPersistentIds());
    // The parameter texts know no text values: the placeholder stays as written.
    ASSERT_EQ(1u, Widgets<CParamText>().size() - Widgets<CParamTextControl>().size());
    ASSERT_EQ(1u, Widgets<CParamTooltip>().size());
    for (CParamTextFormatter* text :
         {&Widgets<CParamText>()[0]->GetFormatter(), &Widgets<CParamTextControl>()[0]->GetFormatter(),
          &Widgets<CParamTooltip>()[0]->GetFormatter()})
    {
        // {name} is replaced by the parameter's name while {text_value} is left in place, and this
        // holds alike for the text, the text control and the tooltip.
        EXPECT_EQ(std::string("{text_value} ") + gain.GetInfo()->GetName(), text->GetValue());
    }
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
}
