/*
 * Builds whole skins of the older language and checks the widgets, the window settings and the
 * published objects that come out. Images are written before the build that names them, and host
 * objects are registered through the callback of Build; afterwards the widgets are fetched by
 * class and the published objects by id. Many checks give an attribute a value that would show if
 * it were read and then expect the default, so those odd values in the skins are deliberate.
 */
#include "generations/older/gui/OlderSkinLanguage.h"

#include "gui/skin/testing/SkinLanguageTest.h"
#include "gui/widgets/CCurveGraph.h"
#include "gui/widgets/CCurveGrid.h"
#include "gui/widgets/CCurveXScale.h"
#include "gui/widgets/CCurveYScale.h"
#include "gui/widgets/CImageParamButton.h"
#include "gui/widgets/CImageParamKnob.h"
#include "gui/widgets/CImageParamLinearMeter.h"
#include "gui/widgets/CImageParamSlider.h"
#include "gui/widgets/CImageWidget.h"
#include "gui/widgets/CParamTextControl.h"
#include "gui/widgets/CXYZImageParamJoystick.h"
#include "gui/widgets/CXYZParamScratchPad.h"
#include "lang/model/ModelRegistration.h"
#include "params/CParameter.h"
#include "params/IParamInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

// The older generation's skins (language 1.2.4) as its reader builds them
// over the current binders: what the root does, which elements and
// attributes exist, and how the value scales are read and published.

using testing::ElementsAre;
using testing::IsSupersetOf;

namespace
{
// Fixture for skins that create widgets. Its helpers read the registry of the latest build, so
// they are of use only after Build has run.
class OlderSkinLanguageTest : public SkinLanguageTest
{
protected:
    // Fixes the language to the older one. The callback can put parameters and refreshable objects
    // into the registry for the skin to find.
    bool Build(const std::string& text, const std::function<void(CObjectRegistry&)>& before = {})
    {
        return SkinLanguageTest::Build(older::GetSkinLanguage(), text, before);
    }

    /** The identifiers of the parse's registry that start with `prefix`. */
    std::set<std::string> PublishedUnder(const std::string& prefix)
    {
        std::set<std::string> ids;
        // The iterator is created for the caller, who must delete it, hence the owning pointer.
        std::unique_ptr<TIterator<const char*>> names(parser->GetRegistry().CreateIdIterator());
        for (names->First(); !names->IsAtEnd(); names->Next())
        {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix without scanning the rest of the name.
            if (std::string(names->Current()).rfind(prefix, 0) == 0)
            {
                ids.insert(names->Current());
            }
        }
        return ids;
    }

    /** What the skins bind to; it outlives the widgets, which the fixture deletes first. */
    CParameter gain;

    /** Range and default of a published parameter: "min..max default". */
    std::string Described(const char* id)
    {
        INonModifiableParam* parameter = parser->GetRegistry().GetNonModifiableParameter(id);
        if (parameter == nullptr)
        {
            // No range is ever written like this, so a missing parameter makes the comparison fail
            // with readable text instead of ending in a null access.
            return "(none)";
        }
        const IParamInfo* info = parameter->GetInfo();
        std::ostringstream text;
        text << info->GetMin() << ".." << info->GetMax() << " " << info->GetDefault();
        return text.str();
    }
};
} // namespace

TEST_F(OlderSkinLanguageTest, ARowRootIsReportedOnceAndElementsOfOtherRevisionsAreSkippedWithTheirChildren)
{
    WriteImage("a.bmp", 10, 10);
    // The build succeeds in spite of the wrong root; the error is only logged. "Image" is among
    // the unknown tags because tag names are matched with their case.
    ASSERT_TRUE(Build(R"(<ROW>
        <IMAGE_ACTIVATE_BUTTON><IMAGE image="a.bmp"/></IMAGE_ACTIVATE_BUTTON>
        <MODEL/><PERSISTENT_OBJECTS/><EXPOSED_OBJECTS/><CURVE_LINK/><CURVE/><SURFACE_FROM_CURVE_OVER_TIME/>
        <SURFACE_VALUE_PARAM/><CURVE_VALUE_PARAM/><GRID/><RULER/><COLOR_SCALE/><IMAGE_PARAM_TOGGLE_SWITCH/>
        <XYZ_PARAM_SCRATCH_PAD/><XYZ_IMAGE_PARAM_JOYSTICK/><XY_PARAM_PAD/><SURFACE_COLORMAP_2DPLOT/>
        <IMAGE_ACTION_BUTTON/><Image/></ROW>)"));
    EXPECT_THAT(Lines(0), ElementsAre("Invalid skin: root element must be 'SKIN'"));
    std::vector<std::string> skipped;
    for (const char* tag :
         {"IMAGE_ACTIVATE_BUTTON", "MODEL", "PERSISTENT_OBJECTS", "EXPOSED_OBJECTS", "CURVE_LINK", "CURVE",
          "SURFACE_FROM_CURVE_OVER_TIME", "SURFACE_VALUE_PARAM", "CURVE_VALUE_PARAM", "GRID", "RULER",
          "COLOR_SCALE", "IMAGE_PARAM_TOGGLE_SWITCH", "XYZ_PARAM_SCRATCH_PAD", "XYZ_IMAGE_PARAM_JOYSTICK",
          "XY_PARAM_PAD", "SURFACE_COLORMAP_2DPLOT", "IMAGE_ACTION_BUTTON", "Image"})
    {
        skipped.push_back(std::string("Skipping '") + tag + "': unknown tag");
    }
    // The same level also carries the progress lines of the build, so the list is checked for
    // containing these entries and not for equality.
    EXPECT_THAT(Lines(2), IsSupersetOf(skipped));
    EXPECT_EQ(1u, Widgets<CImageWidget>().size()) << "the child of a skipped element is built";
    // The image inside the unknown IMAGE_ACTIVATE_BUTTON is the single object the window owns, so
    // none of the skipped tags left a widget behind.
    EXPECT_EQ(1u, window->owned.size());
}

TEST_F(OlderSkinLanguageTest, TheRootSetsTheRefreshTimesAndTheExportFlagAndLinksAtItsEnd)
{
    const char* const adapters[] = {"dsp.input0", "dsp.input1", "dsp.output0", "dsp.output1",
                                    "dsp.output_curve0"};
    // Used for both builds of this test, as each one needs the objects registered again.
    auto publish = [&](CObjectRegistry& registry)
    {
        for (const char* id : adapters)
        {
            Refreshable(registry, id);
        }
        RegisterParameter("input0", &gain, registry);
    };
    // The general refresh time is 100. An adapter's own attribute overrides it only when usable:
    // "dsp.output1" gets 20, while -1 for "dsp.input0" and "x" for "dsp.output_curve0" fall back
    // to 100.
    ASSERT_TRUE(
        Build(R"(<SKIN name="n" language_version="1.3.4" window.opacity="50%" show_presets_export="true"
        refresh_time_ms="100" dsp.output1_refresh_time="20" dsp.input0_refresh_time="-1"
        dsp.output_curve0_refresh_time="x"><IMAGE_PARAM_KNOB param_id="input0"/></SKIN>)",
              publish));
    for (const char* id : adapters)
    {
        EXPECT_EQ(std::string(id) == "dsp.output1" ? 20 : 100, refreshables[id].period) << id;
    }
    EXPECT_TRUE(window->presetsExport);
    // The version comes from the language and not from the skin, which claims 1.3.4 in its root.
    EXPECT_EQ("1.2.4", window->engineVersion);
    EXPECT_EQ("(none)", window->languageVersion) << "an older skin declares no version";
    // The root's "window.opacity" of 50% is not read, so the window stays fully opaque and no such
    // object is published.
    EXPECT_EQ(1.0f, window->opacity);
    EXPECT_EQ(nullptr, Published("window.opacity"));
    ASSERT_EQ(1u, Widgets<CImageParamKnob>().size());
    EXPECT_EQ(&gain, Widgets<CImageParamKnob>()[0]->GetControl().GetParameter()) << "linked at the end";
    EXPECT_THAT(Lines(2), ElementsAre("Parsing the skin...", "Linking objects..."));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();

    // Clearing the records makes sure that the periods checked below come from the second build.
    refreshables.clear();
    NewWindow();
    ASSERT_TRUE(Build(R"(<SKIN refresh_time_ms="-1" show_presets_export="TRUE"/>)", publish));
    for (const char* id : adapters)
    {
        // With an unusable general time and no times of their own, the adapters get 50.
        EXPECT_EQ(50, refreshables[id].period) << id;
    }
    // The flag is matched with its case: "TRUE" does not switch the export on.
    EXPECT_FALSE(window->presetsExport);
}

TEST_F(OlderSkinLanguageTest, ValueScalesAreReadAndPublishedAsTheOlderRevisionDoes)
{
    // The knob and the graph are given zooms, offsets and limits that differ from the defaults, to
    // tell what reaches the widget from what reaches the published descriptions.
    ASSERT_TRUE(Build(R"(<SKIN>
        <IMAGE_PARAM_KNOB id="k" zoom="0.5" offset="0.25" zoom_positions="false" scale="log" max_zoom="4"/>
        <CURVE_GRAPH id="g" x_zoom="2" x_max_zoom="8" y_offset="0.5" anti_alias="false"/>
        <IMAGE_PARAM_METER id="m" enabled="false"/>
      </SKIN>)"));
    ASSERT_EQ(1u, Widgets<CImageParamKnob>().size());
    const CParamControl& knob = Widgets<CImageParamKnob>()[0]->GetControl();
    EXPECT_EQ(0.5f, knob.GetZoom()) << "not limited to 1 or more";
    EXPECT_TRUE(knob.GetZoomPositions()) << "no zoom_positions";
    EXPECT_FALSE(knob.IsExponential()) << "no scale";
    // The three share one fixed description: neither the "max_zoom" of 4 nor the current zoom of
    // 0.5 or offset of 0.25 shows in it.
    for (const char* id : {"k.positions_count", "k.zoom", "k.offset"})
    {
        EXPECT_EQ("0..1 1", Described(id)) << id;
    }
    EXPECT_NE("(none)", Described("k.reverse"));
    // A meter's value and every widget's switch are described with the default 1, whatever they are now.
    for (const char* id : {"m.value", "m.enabled", "k.enabled"})
    {
        EXPECT_EQ("0..1 1", Described(id)) << id;
    }

    // The graph's own objects besides those of every widget's window, each with its description.
    std::set<std::string> expected = {"g.x_extra_pixels", "g.y_extra_pixels", "g.x_reverse",  "g.y_reverse",
                                      "g.orientation",    "g.x_zoom",         "g.y_zoom",     "g.x_offset",
                                      "g.y_offset",       "g.visible",        "g.mouse_over", "g.focus",
                                      "g.opacity",        "g.enabled"};
    // The loop runs over a copy. An added name sorts after the one it was made from, so looping
    // over the set itself would reach the new names too and extend them without end.
    for (const std::string& id : std::set<std::string>(expected))
    {
        expected.insert(id + ".info");
    }
    // Equality also catches an object too many, for example one for "x_max_zoom" or "anti_alias".
    EXPECT_EQ(expected, PublishedUnder("g."));
    // The "x_max_zoom" of 8 sets the upper end, and without such an attribute it is 10. The
    // default stays 1 although the skin sets the zoom to 2, and in the same way the offset of 0.5
    // leaves its default at 0.
    EXPECT_EQ("1..8 1", Described("g.x_zoom"));
    EXPECT_EQ("1..10 1", Described("g.y_zoom"));
    EXPECT_EQ("0..1 0", Described("g.y_offset"));
    ASSERT_EQ(1u, Widgets<CCurveGraph>().size());
    EXPECT_FALSE(Widgets<CCurveGraph>()[0]->IsAntiAlias()) << "anti_alias is read, only not published";
}

TEST_F(OlderSkinLanguageTest, AttributesTheRevisionDoesNotReadKeepTheirDefaults)
{
    WriteImage("a.bmp", 10, 10);
    WriteImage("bar.bmp", 40, 8);
    WriteImage("thumb.bmp", 4, 12);
    ASSERT_TRUE(
        Build(R"(<SKIN><TABLE margin="5"><TABLE_ROW><IMAGE image="a.bmp"/></TABLE_ROW></TABLE></SKIN>)"));
    // A margin of 5 that counted would make the window larger than the image of 10 by 10.
    EXPECT_EQ((SGUISize{10, 10}), window->GetSize()) << "TABLE has no margin";
    NewWindow();
    ASSERT_TRUE(Build(R"(<SKIN><ROW margin="5" h_margin="2"><IMAGE image="a.bmp"/></ROW></SKIN>)"));
    // The horizontal margin of 2 applies on both sides, 10 + 2 * 2 = 14, and the height stays 10
    // because "margin" is not read.
    EXPECT_EQ((SGUISize{14, 10}), window->GetSize()) << "only h_margin and v_margin count";

    NewWindow();
    ASSERT_TRUE(Build(R"(<SKIN>
        <IMAGE_PARAM_BUTTON loop="false"/>
        <IMAGE_PARAM_LINEAR_METER image="bar.bmp" thumb_image="thumb.bmp" width="80" orientation="horizontal"/>
        <IMAGE id="i" image="a.bmp" enabled="false"/>
      </SKIN>)"));
    ASSERT_EQ(1u, Widgets<CImageParamButton>().size());
    EXPECT_TRUE(Widgets<CImageParamButton>()[0]->GetLoop());
    ASSERT_EQ(1u, Widgets<CImageParamLinearMeter>().size());
    CImageParamLinearMeter* meter = Widgets<CImageParamLinearMeter>()[0];
    EXPECT_EQ((SGUISize{0, 0}), meter->GetThumbImages().GetImageSize(1)) << "no thumb_image";
    // The bar keeps the 40 pixels of its image, not the 80 the skin asks for.
    EXPECT_EQ((SGUISize{40, 8}), meter->GetTrackDrawable().GetBar().GetSize()) << "no width";
    // "enabled"="false" calls nothing: the widget keeps the state it was made with.
    ASSERT_EQ(1u, Widgets<CImageWidget>().size());
    EXPECT_TRUE(Widgets<CImageWidget>()[0]->IsEnabled());
    EXPECT_NE(nullptr, Published("i.enabled"));
}

TEST_F(OlderSkinLanguageTest, AKnobWithMultipleFilesLoadsOneFilePerFrame)
{
    // A different colour for each frame shows not only that the files were loaded but also that
    // they were stacked in the right order.
    const uint32_t colours[] = {0x102030, 0x405060, 0x708090};
    for (int frame = 0; frame < 3; ++frame)
    {
        WriteImage("k" + std::to_string(frame) + ".bmp", 16, 16, [&](int, int) { return colours[frame]; });
    }
    // Only the middle frame has a hover file. The other hover frames must then show the normal
    // picture.
    WriteImage("k1_hover.bmp", 16, 16, [](int, int) { return 0xFF0000u; });
    // A name that is no valid pattern is refused, and the knob reads its strips as it would without files.
    WriteImage("k%s.bmp", 16, 32);
    ASSERT_TRUE(Build(R"(<SKIN>
        <IMAGE_PARAM_KNOB param_id="p" file_mode="multiple" images_count="3" image="k%d.bmp"/>
        <IMAGE_PARAM_KNOB param_id="p" file_mode="multiple" image="k%s.bmp"/></SKIN>)",
                      [this](CObjectRegistry& registry) { RegisterParameter("p", &gain, registry); }));
    const std::vector<CImageParamKnob*> knobs = Widgets<CImageParamKnob>();
    ASSERT_EQ(2u, knobs.size());
    CImageFrames& strips = knobs[0]->GetImages();
    // Three files of 16 by 16 become one strip, one above the other, 3 * 16 = 48 high, while the
    // knob itself takes the size of a single frame.
    ASSERT_EQ((SGUISize{16, 48}), strips.GetImageSize(CWidgetState::Normal));
    EXPECT_EQ((SGUISize{16, 16}), knobs[0]->GetSize()) << "one frame";
    CGUIDIBSection picture(SGUISize{16, 48}, 32);
    auto context = drawing_test::ContextOf(picture);
    for (int32_t state : {CWidgetState::Normal, CWidgetState::Hover})
    {
        ASSERT_TRUE(strips.Draw(state, *context, SGUIPoint{0, 0}));
        for (int frame = 0; frame < 3; ++frame)
        {
            const uint32_t expected = state == CWidgetState::Hover && frame == 1 ? 0xFF0000u : colours[frame];
            // The sample lies 5 rows into each frame, at rows 5, 21 and 37, away from the seams.
            // The mask drops the top byte, which is not part of the colour.
            EXPECT_EQ(expected, drawing_test::Pixel32(picture, 3, frame * 16 + 5) & 0xFFFFFFu)
                << "state " << state << ", frame " << frame;
        }
    }
    EXPECT_THAT(Lines(0),
                ElementsAre("IMAGE_PARAM_KNOB, 'k%s.bmp' : Invalid image name format. No image loaded."));
    // The file named literally "k%s.bmp" exists, so the second knob loads it as an ordinary strip
    // with its full size of 16 by 32.
    EXPECT_EQ((SGUISize{16, 32}), knobs[1]->GetImages().GetImageSize(CWidgetState::Normal));
}

TEST_F(OlderSkinLanguageTest, TheScratchPadAndTheJoystickGoByTheirOlderNames)
{
    // Both elements create the current widget classes under the tag names of the older language,
    // and the warnings below use those tags, not the class names.
    ASSERT_TRUE(Build(R"(<SKIN><XY_PARAM_SCRATCH_PAD id="s" x_fine_ratio="4" width="70" height="30"/>
        <PARAM_JOYSTICK width="70"/></SKIN>)"));
    ASSERT_EQ(1u, Widgets<CXYZParamScratchPad>().size());
    ASSERT_EQ(1u, Widgets<CXYZImageParamJoystick>().size());
    EXPECT_EQ(4, Widgets<CXYZParamScratchPad>()[0]->GetXControl().GetFineRatio());
    // The fine ratio of 4 is taken from the same element whose width and height are ignored, so
    // the element as a whole is read.
    EXPECT_EQ((SGUISize{0, 0}), Widgets<CXYZParamScratchPad>()[0]->GetSize()) << "no width or height";
    EXPECT_NE(nullptr, Published("s.x_pixel_range"));
    EXPECT_THAT(Lines(1), ElementsAre("XY_PARAM_SCRATCH_PAD, not connected to any parameter (x, y or z)",
                                      "PARAM_JOYSTICK, not connected to any parameter (x, y or z)"));
}

// Checks settings that the skin does not state and that come with the older language: the wheel
// gesture, the mouse area of curve widgets and the graduations of their axes.
TEST_F(OlderSkinLanguageTest, DragControlsStepOnTheWheelUnframedAndCurveWidgetsTakeTheMouseNearTheirCurve)
{
    WriteImage("bar.bmp", 8, 60);
    WriteImage("thumb.bmp", 8, 6);
    const std::string skin =
        R"(<SKIN><IMAGE_PARAM_KNOB/><IMAGE_PARAM_SLIDER image="bar.bmp" thumb_image="thumb.bmp"/>
        <PARAM_TEXT_CONTROL/><XY_PARAM_SCRATCH_PAD/><PARAM_JOYSTICK/>
        <CURVE_GRID width="60" height="60"/><CURVE_XSCALE width="60" height="60"/>
        <CURVE_YSCALE width="60" height="60" mouse_sensitive="false"/></SKIN>)";
    ASSERT_TRUE(Build(skin));
    ASSERT_EQ(1u, Widgets<CImageParamKnob>().size());
    // Each widget has its own drag control, so the gesture is checked for the knob, the slider,
    // the text control, the scratch pad and the joystick in turn.
    EXPECT_EQ(EWheelGesture::Unframed, Widgets<CImageParamKnob>()[0]->GetDragControl().GetWheelGesture());
    ASSERT_EQ(1u, Widgets<CImageParamSlider>().size());
    EXPECT_EQ(EWheelGesture::Unframed, Widgets<CImageParamSlider>()[0]->GetDragControl().GetWheelGesture());
    ASSERT_EQ(1u, Widgets<CParamTextControl>().size());
    EXPECT_EQ(EWheelGesture::Unframed, Widgets<CParamTextControl>()[0]->GetDragControl().GetWheelGesture());
    ASSERT_EQ(1u, Widgets<CXYZParamScratchPad>().size());
    EXPECT_EQ(EWheelGesture::Unframed, Widgets<CXYZParamScratchPad>()[0]->GetDragControl().GetWheelGesture());
    ASSERT_EQ(1u, Widgets<CXYZImageParamJoystick>().size());
    EXPECT_EQ(EWheelGesture::Unframed,
              Widgets<CXYZImageParamJoystick>()[0]->GetDragControl().GetWheelGesture());

    // A band two pixels high around the curve cannot take both the top and the bottom row; the
    // skin's own "mouse_sensitive" still has the last word.
    ASSERT_EQ(1u, Widgets<CCurveGrid>().size());
    CGridDrawable& grid = Widgets<CCurveGrid>()[0]->GetGridDrawable();
    // The size is set by hand so that rows 0 and 59 are exactly the first and last row of the
    // area.
    grid.SetSize(SGUISize{60, 60});
    // At most one of the two rows may hit. The check does not say which, so it holds wherever the
    // curve lies; an area sensitive as a whole would take both and fail.
    EXPECT_FALSE(grid.HitTest(SGUIPoint{30, 0}) && grid.HitTest(SGUIPoint{30, 59}));
    ASSERT_EQ(1u, Widgets<CCurveXScale>().size());
    CRulerDrawable& ruler = Widgets<CCurveXScale>()[0]->GetRulerDrawable();
    ruler.SetSize(SGUISize{60, 60});
    EXPECT_FALSE(ruler.HitTest(SGUIPoint{30, 0}) && ruler.HitTest(SGUIPoint{30, 59}));
    // The X scale says nothing about the mouse and stays sensitive, while the Y scale switches it
    // off in the skin.
    EXPECT_TRUE(Widgets<CCurveXScale>()[0]->IsMouseSensitive());
    ASSERT_EQ(1u, Widgets<CCurveYScale>().size());
    EXPECT_FALSE(Widgets<CCurveYScale>()[0]->IsMouseSensitive());
    // An axis draws with at least two visible positions, a continuous one counted along it.
    EXPECT_EQ(ECurveGraduations::AtLeastTwo, grid.GetGraduations());
    EXPECT_EQ(ECurveGraduations::AtLeastTwo, ruler.GetGraduations());
    EXPECT_EQ(ECurveGraduations::AtLeastTwo, Widgets<CCurveYScale>()[0]->GetRulerDrawable().GetGraduations());
}
