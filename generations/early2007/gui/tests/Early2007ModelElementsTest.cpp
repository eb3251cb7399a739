/*
 * Builds small skins with the early-2007 language and inspects the model objects left in the
 * parser's registry, the attributes published for them and the log lines by level. Every test goes
 * through Build, and the helpers look objects up by id afterwards, so they are useful only once a
 * build has succeeded.
 */
#include "generations/early2007/gui/Early2007SkinLanguage.h"

#include "gui/skin/testing/SkinLanguageTest.h"
#include "lang/model/ModelRegistration.h"
#include "params/CCurveFromParamOverTime.h"
#include "params/CParameter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

// The model objects of an early-2007 skin: the current generation's, but for
// what this revision reads differently (no link mode, the earlier
// connection, recorders' periods checked and not published) and the
// persistent ids that elements and PERSISTENT_PARAMS file together.

using testing::ElementsAre;

namespace
{
class Early2007ModelElementsTest : public SkinLanguageTest
{
protected:
    bool Build(const std::string& text, const std::function<void(CObjectRegistry&)>& before = {})
    {
        return SkinLanguageTest::Build(early2007::GetSkinLanguage(), text, before);
    }

    IParam* Param(const char* id) { return parser->GetRegistry().GetParameter(id); }

    CCurveFromParamOverTime* Recorder(const char* id)
    {
        // Null when the id names no curve or a curve of another class, so the tests assert on it
        // before they use it.
        return dynamic_cast<CCurveFromParamOverTime*>(parser->GetRegistry().GetNonModifiableCurve(id));
    }

    /** What the skins record; it outlives the recorders, which the fixture deletes first. */
    CParameter level;
};
} // namespace

TEST_F(Early2007ModelElementsTest, PersistentAttributesAndPersistentParamsJoinInDocumentOrder)
{
    ASSERT_TRUE(Build(R"(<SKIN>
        <PARAM id="a" persistent="true" exposed="true"/>
        <PERSISTENT_PARAMS param_ids="b" object_ids="x"/>
        <CURVE_FROM_PARAM_OVER_TIME id="r" param_id="a" persistent="true"/>
        <PARAM id="b"/><PARAM id="c" persistent="true"/>
        <PARAM id="a" persistent="true"/><PARAM persistent="true"/>
        <PERSISTENT_PARAMS object_ids="y"/><PERSISTENT_PARAMS param_ids=""/>
      </SKIN>)"));
    // Ids come in the order of their first mention: "a" from its attribute, "b" from
    // PERSISTENT_PARAMS before its PARAM is even reached, then "r" and "c". The ids in object_ids
    // leave no trace, the empty param_ids adds nothing, and the two refused PARAMs, a repeated "a"
    // and one without an id, add no entry.
    EXPECT_STREQ("a;b;r;c", parser->GetBuilder().GetModelBuilder().GetPersistentIds());
    EXPECT_THAT(Lines(0), ElementsAre("'a' : this object identifier already exists, use another identifier.",
                                      "Cannot create parameter, id field is empty."));
}

TEST_F(Early2007ModelElementsTest, LinksHaveNoModeAndConnectionsAreTheEarlierOnes)
{
    ASSERT_TRUE(Build(R"(<SKIN>
        <PARAM id="s" max="10" default="2"/><PARAM id="d" max="10" default="5"/><PARAM id="m" max="10"/>
        <PARAM id="a" max="100"/><PARAM id="b" max="10"/>
        <PARAM_LINK id="l" from="s" to="d" mode="diff"/>
        <PARAM_MULTI_LINK from="s;d" to="m"/>
        <PARAM_CONNECTION id="k" id1="a" id2="b" mode="diff" constraint="false"/>
      </SKIN>)"));
    // Both ranges end at 10, so 4 maps to 4. A difference link would have added the change of 2 to
    // d's default of 5 and given 7.
    Param("s")->SetValue(4.0f);
    EXPECT_EQ(4.0f, Param("d")->GetValue()) << "the mapped value, not the source's change added";
    EXPECT_EQ(4.0f, Param("m")->GetValue()) << "the mean of 4 and 4";
    // b stops at its maximum of 10, and the connection then pulls a back from 50 to 10, although
    // the skin wrote constraint="false".
    Param("a")->SetValue(50.0f);
    EXPECT_EQ(10.0f, Param("b")->GetValue());
    EXPECT_EQ(10.0f, Param("a")->GetValue()) << "corrected from what the second end kept";
    for (const char* id : {"l.mode", "k.mode"})
    {
        EXPECT_EQ(nullptr, Published(id)) << id;
    }
    for (const char* id : {"l.reverse", "l.enabled", "k.reverse", "k.enabled"})
    {
        EXPECT_NE(nullptr, Published(id)) << id;
    }
}

TEST_F(Early2007ModelElementsTest, RecordersRefusePeriodsThatAreNotPositiveAndPublishNoRefreshTime)
{
    // The recorders' source is handed in by the callback, since the skin itself declares no
    // "level".
    ASSERT_TRUE(Build(R"(<SKIN>
        <CURVE_FROM_PARAM_OVER_TIME id="r" param_id="level" paused="true"/>
        <CURVE_FROM_PARAM_OVER_TIME id="s" param_id="level" duration_ms="2000" refresh_time_ms="20"/>
        <CURVE_FROM_PARAM_OVER_TIME id="z" param_id="level" duration_ms="-1" refresh_time_ms="0"/>
        <CURVE_FROM_PARAM_OVER_TIME id="t" param_id="level" refresh_time_ms="fast"/>
      </SKIN>)",
                      [&](CObjectRegistry& registry) { RegisterParameter("level", &level, registry); }));
    for (const char* id : {"r", "s", "z", "t"})
    {
        ASSERT_NE(nullptr, Recorder(id)) << id;
    }
    // The time axis runs from minus the duration in seconds, so the default of 5000 ms shows as -5
    // and the 2000 ms of "s" as -2.
    EXPECT_FLOAT_EQ(-5.0f, Recorder("r")->GetInfo()->GetXInfo()->GetMin()) << "5 s";
    EXPECT_EQ(50, Recorder("r")->GetRefreshTime());
    EXPECT_TRUE(Recorder("r")->IsPaused());
    EXPECT_NE(nullptr, Published("r.paused"));
    EXPECT_EQ(nullptr, Published("r.refresh_time_ms"));
    EXPECT_FLOAT_EQ(-2.0f, Recorder("s")->GetInfo()->GetXInfo()->GetMin());
    EXPECT_EQ(20, Recorder("s")->GetRefreshTime());
    EXPECT_FLOAT_EQ(-5.0f, Recorder("z")->GetInfo()->GetXInfo()->GetMin());
    EXPECT_EQ(50, Recorder("z")->GetRefreshTime());
    // Text that is no number also ends at the default of 50, but without a warning: the two lines
    // expected below both belong to "z".
    EXPECT_EQ(50, Recorder("t")->GetRefreshTime());
    EXPECT_THAT(Lines(1),
                ElementsAre("CURVE_FROM_PARAM_OVER_TIME: duration_ms=\"-1\" is not a positive number of "
                            "milliseconds, 5000 is used.",
                            "CURVE_FROM_PARAM_OVER_TIME: refresh_time_ms=\"0\" is not a positive number of "
                            "milliseconds, 50 is used."));
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
}
