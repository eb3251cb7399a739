#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "generations/older/gui/OlderSkinLanguage.h"
#include "generations/older/params/CCurveFromParamOverTime.h"

#include "gui/skin/testing/SkinLanguageTest.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/ModelRegistration.h"
#include "params/CCurveFromParamOverTime.h"
#include "params/CParameter.h"
#include "params/CSurfaceFromCurveOverTime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What an older or early-2007 skin may ask of the editor's memory and time:
// the histories of its curves over time share one budget, and no refresh
// time is shorter than its dialect's curves take.

using testing::ElementsAreArray;

namespace
{
struct SSkinLanguageOf
{
    const char* name;
    const SSkinLanguage& (*language)();
};

const SSkinLanguageOf kOlderDialect{"older", &older::GetSkinLanguage};
const SSkinLanguageOf kEarly2007Dialect{"early 2007", &early2007::GetSkinLanguage};

class GenerationSkinLimitsTest : public SkinLanguageTest
{
protected:
    /** `count` curves over time of `level`, "r0" on, of an hour each, sampled every 10 ms. */
    static std::string HourLongRecorders(int count)
    {
        std::string skin = "<SKIN>";
        for (int i = 0; i < count; ++i)
        {
            skin += "<CURVE_FROM_PARAM_OVER_TIME id=\"r" + std::to_string(i) +
                    "\" param_id=\"level\" duration_ms=\"3600000\" refresh_time_ms=\"10\"/>";
        }
        return skin + "</SKIN>";
    }
    bool BuildRecorders(const SSkinLanguageOf& dialect, int count)
    {
        return Build(dialect.language(), HourLongRecorders(count),
                     [&](CObjectRegistry& registry) { RegisterParameter("level", &level, registry); });
    }
    template <class R> R* Recorder(int i)
    {
        return dynamic_cast<R*>(
            parser->GetRegistry().GetNonModifiableCurve(("r" + std::to_string(i)).c_str()));
    }
    static std::string Clamp(int i, const std::string& kept)
    {
        return "CURVE_FROM_PARAM_OVER_TIME r" + std::to_string(i) +
               ": the curves over time of a document take at most 67108864 bytes together, this one keeps " +
               kept + ".";
    }

    /** What the skins record; it outlives the recorders, which the fixture deletes first. */
    CParameter level;
};
} // namespace

// Curves over time of an hour each, sampled every 10 ms, share one budget: an older recorder asks 131072
// samples (2 MiB), and 32 of them fill the budget; an early-2007 curve asks a ring of 2^19 points (4 MiB),
// allocated as it is made, and 16 fill it. The others keep the fewest samples or points a history keeps,
// each with its warning.
TEST_F(GenerationSkinLimitsTest, CurvesOverTimeShareOneBudgetAndSayWhereItCutsThemShort)
{
    struct SCase
    {
        const SSkinLanguageOf* dialect;
        int count;
        int whole;
        /** What recorder i keeps at most (samples or points) and the bytes that takes. */
        std::function<int64_t(int)> kept;
        std::function<size_t(int)> bytes;
        int64_t wholeKept;
        const char* clamp;
    };
    const SCase cases[] = {
        {&kOlderDialect, 2000, 32,
         [this](int i) { return Recorder<older::CCurveFromParamOverTime>(i)->GetHistory().GetSampleLimit(); },
         [this](int i)
         {
             return static_cast<size_t>(
                        Recorder<older::CCurveFromParamOverTime>(i)->GetHistory().GetSampleLimit()) *
                    older::CRecordedValues::kSampleBytes;
         },
         older::CRecordedValues::kMaxSamples, "at most 2 samples, at least 1800000 ms apart"},
        {&kEarly2007Dialect, 100, 16,
         [this](int i) { return Recorder<CCurveFromParamOverTime>(i)->GetPointsCount(); },
         [this](int i) { return Recorder<CCurveFromParamOverTime>(i)->GetHistory().GetMemoryFootprint(); },
         360000, "its last 2 points"},
    };
    for (const SCase& c : cases)
    {
        NewWindow();
        ASSERT_TRUE(BuildRecorders(*c.dialect, c.count)) << c.dialect->name;
        size_t bytes = 0;
        std::vector<std::string> clamps;
        for (int i = 0; i < c.count; ++i)
        {
            ASSERT_EQ(i < c.whole ? c.wholeKept : 2, c.kept(i)) << c.dialect->name << ": " << i;
            bytes += c.bytes(i);
            if (i >= c.whole)
            {
                clamps.push_back(Clamp(i, c.clamp));
            }
        }
        // The smallest histories and the objects' own bytes come on top.
        EXPECT_LE(bytes, CModelBuilder::kRecorderBudget + c.count * size_t{256}) << c.dialect->name;
        EXPECT_THAT(Lines(1), ElementsAreArray(clamps)) << c.dialect->name;
        EXPECT_TRUE(Lines(0).empty()) << c.dialect->name << ": " << Lines(0).front();
    }

    // The older histories grow while they record: an hour of samples every 10 ms into a whole and a clamped
    // one leaves each within its share.
    NewWindow();
    ASSERT_TRUE(BuildRecorders(kOlderDialect, 40));
    for (int i : {0, 32})
    {
        auto* history =
            dynamic_cast<older::CRecordedValues*>(Recorder<older::CCurveFromParamOverTime>(i)->GetValue());
        for (int64_t t = 0; t <= 3600000; t += 10)
        {
            history->AddSample(t, 0.5f);
        }
        EXPECT_LE(history->GetSampleCount(), history->GetSampleLimit()) << i;
        EXPECT_LE(history->GetMemoryFootprint(),
                  sizeof(*history) +
                      static_cast<size_t>(history->GetSampleLimit()) * older::CRecordedValues::kSampleBytes)
            << i;
    }
}

// The floor of both dialects' curves over time is a millisecond: a refresh time of 0 or less, on the SKIN
// (the adapters of the plug-in's values) or on an early-2007 surface over time, is refused with a warning,
// one longer than a recorder takes is limited; -1 still changes nothing, silently.
TEST_F(GenerationSkinLimitsTest, RefreshTimesUnderTheCurvesFloorAreRefusedWithAWarning)
{
    const char* const adapters[] = {"dsp.input0", "dsp.input1", "dsp.output0", "dsp.output1"};
    for (const SSkinLanguageOf* dialect : {&kOlderDialect, &kEarly2007Dialect})
    {
        NewWindow();
        refreshables.clear();
        const std::string surface =
            dialect == &kEarly2007Dialect
                ? "<CURVE id=\"c\"/><SURFACE_FROM_CURVE_OVER_TIME id=\"s\" curve_id=\"c\" "
                  "refresh_time_ms=\"0\"/>"
                : "";
        ASSERT_TRUE(Build(dialect->language(),
                          "<SKIN refresh_time_ms=\"0\" dsp.output1_refresh_time=\"-5\" "
                          "dsp.input0_refresh_time=\"2000000\" dsp.input1_refresh_time=\"-1\">" +
                              surface + "</SKIN>",
                          [&](CObjectRegistry& registry)
                          {
                              for (const char* id : adapters)
                              {
                                  Refreshable(registry, id);
                              }
                          }));
        for (const char* id : adapters)
        {
            EXPECT_EQ(std::string(id) == "dsp.input0" ? 1000000 : 50, refreshables[id].period)
                << dialect->name << ": " << id;
        }
        std::vector<std::string> warnings = {
            "SKIN: refresh_time_ms=\"0\" is not a positive number of milliseconds, it is ignored.",
            "SKIN: dsp.input0_refresh_time=\"2000000\" is longer than 1000000 ms, 1000000 is used.",
            "SKIN: dsp.output1_refresh_time=\"-5\" is not a positive number of milliseconds, it is ignored."};
        if (dialect == &kEarly2007Dialect)
        {
            warnings.push_back(
                "SURFACE_FROM_CURVE_OVER_TIME: refresh_time_ms=\"0\" is not a positive number of "
                "milliseconds, 100 is used.");
            auto* recorder =
                dynamic_cast<CSurfaceFromCurveOverTime*>(parser->GetRegistry().GetNonModifiableSurface("s"));
            ASSERT_NE(nullptr, recorder);
            EXPECT_EQ(100, recorder->GetRefreshTime());
        }
        EXPECT_THAT(Lines(1), ElementsAreArray(warnings)) << dialect->name;
        EXPECT_TRUE(Lines(0).empty()) << dialect->name << ": " << Lines(0).front();
    }
}
