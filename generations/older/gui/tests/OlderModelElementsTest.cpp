/*
 * Feeds small inline skins to the older generation's reader and checks the parameters, links,
 * curves and recorders it makes of them. Each test builds a skin, looks the results up by id in
 * the parser's registry, moves a source value where needed and compares what arrives at the other
 * end. The messages of a build are read by level through Lines, refusals at 0 and corrected values
 * at 1. Tests with several cases take a new window before each build, and the checks after such a
 * loop work on the skin of its last case.
 */
#include "generations/older/gui/OlderSkinLanguage.h"
#include "generations/older/params/CCurveFromParamOverTime.h"

#include "gui/skin/testing/SkinLanguageTest.h"
#include "lang/model/ModelRegistration.h"
#include "params/CParameter.h"
#include "params/IParamInfo.h"
#include "params/ResponseCurves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

// The model objects of an older skin (parameters, links, multi links,
// connections, curves and recorders, persistent parameters) as its reader
// builds them, their ends bound when the skin ends.

using testing::ElementsAre;

namespace
{
// Counts notifications. The test holds it on the stack and registers its address, so it must be
// removed from the notifier before it goes out of scope.
class CHeard : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

// Fixture for skins that create model objects. Param and Value look into the registry of the
// latest build, so an id from an earlier skin must not be read after the next one is built.
class OlderModelElementsTest : public SkinLanguageTest
{
protected:
    // Fixes the language to the older one. The optional callback receives the registry, so a test
    // can register its own parameters there for the skin to name by id.
    bool Build(const std::string& text, const std::function<void(CObjectRegistry&)>& before = {})
    {
        return SkinLanguageTest::Build(older::GetSkinLanguage(), text, before);
    }

    /** The skin's parameter `id` (it must exist). */
    IParam& Param(const char* id)
    {
        // An unknown id fails the expectation but still returns the window's fallback parameter,
        // so the test goes on to its other checks instead of dereferencing null.
        IParam* parameter = parser->GetRegistry().GetParameter(id);
        EXPECT_NE(nullptr, parameter) << id;
        return parameter != nullptr ? *parameter : *window->model.GetFallbackParameter();
    }
    float Value(const char* id) { return Param(id).GetValue(); }

    /** Type, range, default and value of a parameter: "type min..max default value". */
    std::string Described(const IParamInfo* info, float value)
    {
        // The type comes out as its number: in the expectations below a boolean reads 0, an
        // integer 1, and a trigger 2, the same as a curve axis that states no type. An integer
        // from -2 to 8 with default and value 3 gives "1 -2..8 3 3".
        std::ostringstream text;
        text << info->GetType() << " " << info->GetMin() << ".." << info->GetMax() << " "
             << info->GetDefault() << " " << value;
        return text.str();
    }

    /** What the skins record; it outlives the recorders, which the fixture deletes first. */
    CParameter level;
};
} // namespace

// Covers reading of PARAM attributes, including bad ones: a repeated id, a missing or empty id, an
// unreadable minimum and a default outside the range.
TEST_F(OlderModelElementsTest, ParametersTakeTheirDescriptionAndNotifyEverySet)
{
    ASSERT_TRUE(Build(R"(<SKIN>
        <PARAM id="b" type="boolean" default="1" unit="u" name="Switch" comment="c"/>
        <PARAM id="i" type="integer" min="-2" max="8" default="3"/>
        <PARAM id="r" type="trigger" min="x" max="4" default="9"/>
        <PARAM id="b" type="integer" max="50"/>
        <PARAM/><PARAM id=""/>
        <PARAM id="p" persistent="true" exposed="true"/>
      </SKIN>)"));
    // The second PARAM with id "b" asks for an integer up to 50. That the range is still 0..1
    // shows that the first object stays and the later one is dropped.
    EXPECT_EQ("0 0..1 1 1", Described(Param("b").GetInfo(), Value("b"))) << "a boolean's range";
    EXPECT_STREQ("u", Param("b").GetInfo()->GetUnit());
    EXPECT_STREQ("Switch", Param("b").GetInfo()->GetName());
    EXPECT_STREQ("c", Param("b").GetInfo()->GetComment());
    EXPECT_EQ("1 -2..8 3 3", Described(Param("i").GetInfo(), Value("i")));
    // The default 9 stays in the description although the maximum is 4; only the current value is
    // limited, to 4.
    EXPECT_EQ("2 0..4 9 4", Described(Param("r").GetInfo(), Value("r")))
        << "an unreadable minimum keeps the description's, and the value is limited to the range";
    EXPECT_THAT(Lines(0), ElementsAre("'b' : this object identifier already exists, use another identifier."))
        << "an empty id is no error in this revision";
    EXPECT_STREQ("", parser->GetBuilder().GetModelBuilder().GetPersistentIds()) << "no persistent attribute";
    EXPECT_NE(nullptr, parser->GetRegistry().GetNonModifiableParameter("p"));

    // The notifier for sets is reached through the concrete class here, hence the cast from the
    // interface.
    auto* parameter = dynamic_cast<CParameter*>(&Param("i"));
    ASSERT_NE(nullptr, parameter);
    CHeard set;
    parameter->GetValueSetNotifier()->AddListener(&set);
    // The value is 3 already from the default, so a notifier that fired on changes alone would
    // leave the count at 0.
    parameter->SetValue(3.0f);
    EXPECT_EQ(1, set.count) << "setting the current value is heard too";
    // The parameter outlives this function, while the listener does not.
    parameter->GetValueSetNotifier()->RemoveListener(&set);
}

TEST_F(OlderModelElementsTest, LinksMapTheirSourceIntoTheTargetWhenTheSkinEnds)
{
    // The source is 25 in 0..100, which is 0.25 normalized, and the target spans -12..12.
    // Normalized gives -12 + 24 * 0.25 = -6, reversed -12 + 24 * 0.75 = 6, and squared 0.0625
    // gives -10.5. The "mode" and "trigger_condition" attributes change nothing, and a disabled
    // link leaves the target at its default 1. Keep the disabled case last, as the checks after
    // the loop use its skin.
    const struct
    {
        const char* link;
        float expected;
    } cases[] = {
        {R"(normalized="true")", -6.0f},
        {R"(normalized="true" reverse="true")", 6.0f},
        {R"(normalized="true" response_curve="square")", -12.0f + 24.0f * 0.0625f},
        {R"(normalized="true" mode="diff" trigger_condition="modify")", -6.0f},
        // Plain: -12 + 12 - 25, which the target limits to its range.
        {R"(reverse="true")", -12.0f},
        {R"(normalized="true" enabled="false")", 1.0f},
    };
    for (const auto& item : cases)
    {
        NewWindow();
        // The link stands before both parameters it names, so it can be bound only after they have
        // been read.
        ASSERT_TRUE(Build(std::string(R"(<SKIN>
            <PARAM_LINK id="l" )") +
                          item.link + R"( from="s" to="d"/>
            <PARAM id="s" max="100" default="25"/><PARAM id="d" min="-12" max="12" default="1"/></SKIN>)"));
        EXPECT_FLOAT_EQ(item.expected, Value("d")) << item.link;
        EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    }
    EXPECT_EQ(nullptr, Published("l.mode"));
    EXPECT_NE(nullptr, Published("l.reverse"));
    // Switching the link on writes the target at once, without the source having to move.
    Param("l.enabled").SetValue(1.0f);
    EXPECT_FLOAT_EQ(-6.0f, Value("d")) << "the published switch turns the link on";

    // A plain reversed link into 0..10 from 0.3; a source that moves later is followed.
    NewWindow();
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="s" max="1" default="0.3"/><PARAM id="d" max="10"/>
        <PARAM_LINK from="s" to="d" reverse="true"/><PARAM_LINK from="s"/><PARAM_LINK to="d"/></SKIN>)"));
    // A plain reversed link mirrors the value in the target's range, minimum plus maximum minus
    // value: 0 + 10 - 0.3 = 9.7, and 9.5 once the source is 0.5.
    EXPECT_FLOAT_EQ(9.7f, Value("d"));
    Param("s").SetValue(0.5f);
    EXPECT_FLOAT_EQ(9.5f, Value("d"));
    EXPECT_THAT(Lines(0), ElementsAre("PARAM_LINK: invalid link, missing to attribute.",
                                      "PARAM_LINK: invalid link, missing from attribute."));
}

TEST_F(OlderModelElementsTest, MultiLinksCombineTheirSourcesAndBindEveryTargetFirst)
{
    // The sources are 0.2, 0.7 and 0.4. Without a function, or with an unknown one, the largest
    // wins; a leading minus negates the result, which is why the target reaches down to -1.
    // Reversing takes the mean from 1, giving about 0.567, and does not mirror it in the target's
    // range as a reversed PARAM_LINK would. "normalized" has no effect: 0.2 stays 0.2 and is not
    // spread over -1..1.
    const struct
    {
        const char* link;
        float expected;
    } cases[] = {
        {"", 0.7f},
        {R"(mux_function="unknown")", 0.7f},
        {R"(mux_function="-max")", -0.7f},
        {R"(mux_function="mean" reverse="true")", 1.0f - (0.2f + 0.7f + 0.4f) / 3.0f},
        {R"(mux_function="min" response_curve="square")", 0.04f},
        {R"(mux_function="min" normalized="true")", 0.2f},
        {R"(enabled="false")", 0.0f},
    };
    for (const auto& item : cases)
    {
        NewWindow();
        ASSERT_TRUE(Build(std::string(R"(<SKIN><PARAM id="a" max="1" default="0.2"/>
            <PARAM id="b" max="1" default="0.7"/><PARAM id="c" max="1" default="0.4"/>
            <PARAM id="t" min="-1" max="1"/>
            <PARAM_MULTI_LINK from="a;b;c" to="t" )") +
                          item.link + "/></SKIN>"));
        EXPECT_FLOAT_EQ(item.expected, Value("t")) << item.link;
    }

    // Each id is bound on its own, every "to" id before the first "from" id, each list in the order written;
    // a missing end is no error.
    NewWindow();
    ASSERT_TRUE(
        Build(R"(<SKIN><PARAM_MULTI_LINK from="x;y" to="t1;t2;t3"/><PARAM_MULTI_LINK to="t4"/></SKIN>)"));
    std::vector<std::string> unknown;
    // The identifiers are all undefined, so the error lines reveal the binding order. The id "t4"
    // comes last although it is a target, because the first multi link binds both its lists before
    // the second one starts.
    for (const char* id : {"t1", "t2", "t3", "x", "y", "t4"})
    {
        unknown.push_back(std::string(id) + ": Unknown identifier (object does not exist).");
    }
    EXPECT_EQ(unknown, Lines(0));
}

// A source may report again without a change (a mirror of a plug-in input does): an older link and multi
// link write then too.
TEST_F(OlderModelElementsTest, LinksAndMultiLinksWriteOnEveryReportOfASource)
{
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="s" max="1"/><PARAM id="d" max="1"/><PARAM id="t" max="1"/>
        <PARAM_LINK from="s" to="d"/><PARAM_MULTI_LINK from="s" to="t"/></SKIN>)"));
    Param("s").SetValue(1.0f);
    // Overwriting both targets by hand makes a second write visible: they can return to 1 only if
    // the source's next report is passed on.
    Param("d").SetValue(0.2f);
    Param("t").SetValue(0.2f);
    // Clamped back to 1, the source's value does not change, and it reports all the same.
    Param("s").SetValue(2.0f);
    EXPECT_EQ(1.0f, Value("d"));
    EXPECT_EQ(1.0f, Value("t"));
}

TEST_F(OlderModelElementsTest, ConnectionsCoupleTwoParametersTheEarlierWay)
{
    IParamFunction* exp = nullptr;
    IParamFunction* log = nullptr;
    GetResponseCurveFunctions(7, exp, log);
    // Taken from the curve function itself, so the expected values follow the curve and not a
    // copied number.
    const float f = exp->GetValue(0.5f);
    // With the exponential curve the second end becomes 10 * f, and the way back applies the same
    // curve again, not its inverse, so the first end lands on exp(f) and not on 0.5. Plain
    // reversed, the second end is 0 + 10 - 0.5 = 9.5 and the first keeps 0.5. Disabled, the second
    // stays at its default 2. In the last case "mode" and "constraint" leave the normalized result
    // at 5.
    const struct
    {
        const char* connection;
        float second;
        float first;
    } cases[] = {
        // Moving the first end to 0.5 (of 0..1, the second 0..10 unless said).
        {R"(normalized="true" response_curve="exp")", 10.0f * f, exp->GetValue(f)},
        {R"(reverse="true")", 10.0f - 0.5f, 0.5f},
        {R"(enabled="false")", 2.0f, 0.5f},
        {R"(normalized="true" mode="diff" constraint="false")", 5.0f, 0.5f},
    };
    for (const auto& item : cases)
    {
        NewWindow();
        ASSERT_TRUE(Build(std::string(R"(<SKIN><PARAM_CONNECTION id="k" id1="a" id2="b" )") +
                          item.connection +
                          R"(/><PARAM id="a" max="1"/><PARAM id="b" max="10" default="2"/></SKIN>)"));
        Param("a").SetValue(0.5f);
        EXPECT_FLOAT_EQ(item.second, Value("b")) << item.connection;
        EXPECT_FLOAT_EQ(item.first, Value("a")) << item.connection;
    }
    // The connection of the last case is still in place: its reverse and enabled switches are
    // published, its mode is not.
    EXPECT_EQ(nullptr, Published("k.mode"));
    EXPECT_NE(nullptr, Published("k.reverse"));
    EXPECT_NE(nullptr, Published("k.enabled"));

    // A plain connection from 0..100 into 0..10 limits the second end, and the first follows what it kept.
    NewWindow();
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="a" max="100"/><PARAM id="b" max="10"/>
        <PARAM_CONNECTION id1="a" id2="b"/><PARAM_CONNECTION id1="a"/><PARAM_CONNECTION id2="b"/></SKIN>)"));
    Param("a").SetValue(50.0f);
    EXPECT_EQ(10.0f, Value("b"));
    EXPECT_EQ(10.0f, Value("a"));
    EXPECT_THAT(Lines(0), ElementsAre("PARAM_CONNECTION: invalid connection, missing id2 attribute.",
                                      "PARAM_CONNECTION: invalid connection, missing id1 attribute."));

    // Loops end: links a -> b -> a, and a connection of one parameter with itself.
    NewWindow();
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="a" max="10"/><PARAM id="b" max="10"/>
        <PARAM_LINK from="a" to="b"/><PARAM_LINK from="b" to="a" reverse="true"/>
        <PARAM_CONNECTION id1="a" id2="a" reverse="true"/></SKIN>)"));
    // Setting 3 sends 3 to b, and the reversed link answers with 10 - 3 = 7 for a, which would
    // start the round again. The test needs the call to return and no error to be reported; the
    // final values are left open.
    Param("a").SetValue(3.0f);
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
}

TEST_F(OlderModelElementsTest, CurveSubsetsDescribeTwoAxesAndAreOnlyRead)
{
    ASSERT_TRUE(Build(R"(<SKIN>
        <CURVE_SUBSET id="c" x_min="20" x_max="20000" x_default="1000" x_unit="Hz" x_name="X"
                      y_type="integer" y_max="x" y_min="-4" y_unit="dB" name="Response" comment="gain"/>
        <CURVE_SUBSET id="c" x_max="1"/><CURVE_SUBSET/><CURVE_SUBSET id="b" y_type="boolean"/></SKIN>)"));
    // The curve is looked up as one to read only; the lookup for a modifiable curve at the end of
    // the test finds nothing under the same id.
    INonModifiableCurve* curve = parser->GetRegistry().GetNonModifiableCurve("c");
    ASSERT_NE(nullptr, curve);
    EXPECT_STREQ("Response", curve->GetInfo()->GetName());
    EXPECT_STREQ("gain", curve->GetInfo()->GetComment());
    const IParamInfo* x = curve->GetInfo()->GetXInfo();
    const IParamInfo* y = curve->GetInfo()->GetYInfo();
    // An axis has no current value, so the 0 passed here is merely the last number of the text.
    EXPECT_EQ("2 20..20000 1000 0", Described(x, 0.0f));
    EXPECT_STREQ("Hz", x->GetUnit());
    EXPECT_STREQ("", x->GetName()) << "no axis names";
    EXPECT_EQ("1 -4..0 0 0", Described(y, 0.0f)) << "an unreadable or missing number is 0";
    EXPECT_STREQ("dB", y->GetUnit());
    // A boolean axis gets the range 0..1 without stating any bounds.
    EXPECT_EQ("0 0..1 0 0",
              Described(parser->GetRegistry().GetNonModifiableCurve("b")->GetInfo()->GetYInfo(), 0.0f));
    EXPECT_THAT(Lines(0),
                ElementsAre("'c' : this object identifier already exists, use another identifier."));
    EXPECT_EQ(nullptr, parser->GetRegistry().GetCurve("c")) << "a curve to read only";
}

TEST_F(OlderModelElementsTest, RecordersSpanFiveSecondsEveryFiftyMillisecondsUnlessTheSkinSays)
{
    ASSERT_TRUE(Build(R"(<SKIN>
        <CURVE_FROM_PARAM_OVER_TIME id="r" param_id="level" name="Level" comment="dB" paused="true"/>
        <CURVE_FROM_PARAM_OVER_TIME id="r" param_id="missing"/>
        <CURVE_FROM_PARAM_OVER_TIME id="s" param_id="level" duration_ms="2000" refresh_time_ms="20"/>
        <CURVE_FROM_PARAM_OVER_TIME id="z" param_id="level" duration_ms="0" refresh_time_ms="-5"/>
        <CURVE_FROM_PARAM_OVER_TIME id="h" param_id="level" duration_ms="99999999" refresh_time_ms="2000000"/>
        <CURVE_FROM_PARAM_OVER_TIME duration_ms="0"/></SKIN>)",
                      [&](CObjectRegistry& registry) { RegisterParameter("level", &level, registry); }));
    // Yields null both for an unknown id and for a curve of another class.
    auto recorder = [this](const char* id) {
        return dynamic_cast<older::CCurveFromParamOverTime*>(parser->GetRegistry().GetNonModifiableCurve(id));
    };
    ASSERT_NE(nullptr, recorder("r"));
    EXPECT_EQ(5000, recorder("r")->GetDuration());
    // The time axis counts in seconds and runs backwards from now: 5000 ms give a minimum of -5.
    EXPECT_FLOAT_EQ(-5.0f, recorder("r")->GetInfo()->GetXInfo()->GetMin());
    EXPECT_EQ(50, recorder("r")->GetRefreshTime());
    EXPECT_EQ(&level, recorder("r")->GetParameter()) << "the first curve under the id keeps its source";
    EXPECT_STREQ("Level", recorder("r")->GetInfo()->GetName());
    EXPECT_STREQ("dB", recorder("r")->GetInfo()->GetComment());
    EXPECT_EQ(nullptr, Published("r.paused"));
    EXPECT_EQ(nullptr, Published("r.refresh_time_ms"));
    EXPECT_EQ(2000, recorder("s")->GetDuration());
    EXPECT_EQ(20, recorder("s")->GetRefreshTime());
    // A duration of 0 and a refresh time of -5 are replaced by the defaults, while values that are
    // too large, as in "h", are cut to the limit and not reset to the default.
    EXPECT_EQ(5000, recorder("z")->GetDuration());
    EXPECT_EQ(50, recorder("z")->GetRefreshTime());
    EXPECT_EQ(older::CRecordedValues::kMaxDurationMs, recorder("h")->GetDuration());
    EXPECT_EQ(older::CCurveFromParamOverTime::kMaxRefreshMs, recorder("h")->GetRefreshTime());
    EXPECT_THAT(Lines(0), ElementsAre("'r' : this object identifier already exists, use another identifier."))
        << "the refused curve binds nothing";
    // The last recorder also has a duration of 0 but no id, and it adds no line here: its
    // attributes are not reported on.
    EXPECT_THAT(
        Lines(1),
        ElementsAre(
            "CURVE_FROM_PARAM_OVER_TIME: duration_ms=\"0\" is not a positive number of milliseconds, 5000 is "
            "used.",
            "CURVE_FROM_PARAM_OVER_TIME: refresh_time_ms=\"-5\" is not a positive number of milliseconds, 50 "
            "is "
            "used.",
            "CURVE_FROM_PARAM_OVER_TIME: duration_ms=\"99999999\" is longer than 3600000 ms, 3600000 is "
            "used.",
            "CURVE_FROM_PARAM_OVER_TIME: refresh_time_ms=\"2000000\" is longer than 1000000 ms, 1000000 is "
            "used."));
    EXPECT_EQ(nullptr, parser->GetRegistry().GetCurve("r")) << "a curve to read only";
}

TEST_F(OlderModelElementsTest, PersistentParametersAccumulateInDocumentOrder)
{
    // The empty list and the element that has only "object_ids" add neither an id nor a stray
    // separator between "a" and "b;c".
    ASSERT_TRUE(Build(R"(<SKIN><PERSISTENT_PARAMS param_ids="a"/><PERSISTENT_PARAMS param_ids=""/>
        <PERSISTENT_PARAMS object_ids="x"/><PERSISTENT_PARAMS param_ids="b;c"/></SKIN>)"));
    EXPECT_STREQ("a;b;c", parser->GetBuilder().GetModelBuilder().GetPersistentIds());
}
