/*
 * Checks how a curve binding passes on what happens to its curve and its two scales, and how it
 * turns an x position into a y position. The first test records the binding's notifications as a
 * string of one-letter tags, so that one comparison covers which notifiers fired, how often and in
 * what order. The second binds a curve with a known slope and compares positions worked out by
 * hand, counting how often the curve is evaluated.
 */
#include "GraphTestSupport.h"

#include "core/INotifier.h"
#include "gui/widgets/CCurveBinding.h"
#include "params/CCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using graph_test::CCountingFunction;
using graph_test::CTagListener;

/** A curve over 20 Hz .. 20 kHz and -24 .. +24 dB (default 0 dB). */
void DescribeResponse(CCurve& curve)
{
    // The range spans three decades, so on an exponential scale position p is 20 × 1000^p Hz.
    curve.GetCurveInfo().GetXAxis().CopyFrom(
        CParamInfo("Frequency", ParamTypeReal, 20.0f, 20000.0f, 1000.0f, "Hz"));
    curve.GetCurveInfo().GetYAxis().CopyFrom(CParamInfo("Gain", ParamTypeReal, -24.0f, 24.0f, 0.0f, "dB"));
}

/** Listens to every notifier of a binding: c changed, m mapping, z zoom, [ begin and ] end. */
struct SBindingLog
{
    explicit SBindingLog(CCurveBinding& observed) : binding(observed)
    {
        binding.GetChangeNotifier()->AddListener(&changed);
        binding.GetMappingChangeNotifier()->AddListener(&mapping);
        binding.GetZoomChangeNotifier()->AddListener(&zoom);
        binding.GetBeginChangeNotifier()->AddListener(&begin);
        binding.GetEndChangeNotifier()->AddListener(&end);
    }
    // The listeners are members of the log, so they must leave the notifiers before they are
    // destroyed. The binding therefore has to outlive the log.
    ~SBindingLog()
    {
        binding.GetChangeNotifier()->RemoveListener(&changed);
        binding.GetMappingChangeNotifier()->RemoveListener(&mapping);
        binding.GetZoomChangeNotifier()->RemoveListener(&zoom);
        binding.GetBeginChangeNotifier()->RemoveListener(&begin);
        binding.GetEndChangeNotifier()->RemoveListener(&end);
    }
    /** What was logged since the last call. */
    std::string Take()
    {
        std::string taken;
        // The swap leaves the log empty, so the next call returns only what came after this one.
        taken.swap(text);
        return taken;
    }

    CCurveBinding& binding;
    std::string text;
    CTagListener changed{&text, "c"};
    CTagListener mapping{&text, "m"};
    CTagListener zoom{&text, "z"};
    CTagListener begin{&text, "["};
    CTagListener end{&text, "]"};
};

TEST(CCurveBindingTest, ItFollowsTheCurveAndItsScalesAndPassesTheGesturesOn)
{
    CCurve curve;
    DescribeResponse(curve);
    CCurveBinding binding;
    SBindingLog log(binding);
    EXPECT_EQ(binding.GetXScale().GetParamInfo(), nullptr);

    binding.SetCurve(&curve);
    EXPECT_EQ(binding.GetCurve(), &curve);
    EXPECT_EQ(binding.GetXScale().GetParamInfo(), curve.GetInfo()->GetXInfo());
    EXPECT_EQ(binding.GetYScale().GetParamInfo(), curve.GetInfo()->GetYInfo());
    // Each scale took its axis: a mapping change each.
    EXPECT_EQ(log.Take(), "mcmc");

    // The steps build on one another: "vertical again" logs nothing only because the step before
    // it already set the binding vertical. Where a mapping change is expected, its m comes before
    // the c.
    const struct
    {
        const char* what;
        std::function<void()> act;
        const char* logged;
    } steps[] = {
        {"a new value", [&] { curve.SetValue(curve.GetValue()); }, "c"},
        {"an exponential x scale", [&] { binding.GetXScale().SetExponential(true); }, "mc"},
        {"a reversed y scale", [&] { binding.GetYScale().SetState(true); }, "mc"},
        {"a zoom", [&] { binding.GetYScale().SetZoom(2.0f); }, "zmc"},
        {"an offset", [&] { binding.GetYScale().SetOffset(0.5f); }, "mc"},
        {"vertical", [&] { binding.SetVertical(true); }, "mc"},
        {"vertical again", [&] { binding.SetVertical(true); }, ""},
        {"an axis of the description", [&] { curve.GetCurveInfo().GetYAxis().SetMax(30.0f); }, "mc"},
        {"a gesture", [&] { curve.BeginChange(); }, "["},
        {"its end", [&] { curve.EndChange(); }, "]"},
    };
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ(log.Take(), step.logged) << step.what;
    }
    curve.BeginChange();
    EXPECT_TRUE(binding.IsChanging());
    curve.EndChange();
    EXPECT_FALSE(binding.IsChanging());
    // Drops the "[" and "]" of this second gesture.
    log.Take();

    // Another curve: the first one is no longer heard.
    CCurve other;
    binding.SetCurve(&other);
    // Discards what the switch itself logged, so that the check below sees only events of the
    // first curve.
    log.Take();
    curve.SetValue(curve.GetValue());
    curve.BeginChange();
    curve.EndChange();
    EXPECT_EQ(log.Take(), "");
    // Without a curve the scales lose their axes and the y position falls back to 0.
    binding.SetCurve(nullptr);
    EXPECT_EQ(binding.GetXScale().GetParamInfo(), nullptr);
    EXPECT_FALSE(binding.IsChanging());
    EXPECT_EQ(binding.GetYPosition(0.5f, false), 0.0f);
}

TEST(CCurveBindingTest, TheYPositionIsTheCurveAtTheXScalesValueThroughTheYScale)
{
    CCurve curve;
    DescribeResponse(curve);
    int evaluations = 0;
    float seen = 0.0f;
    // 6 dB per decade above 20 Hz.
    CCountingFunction slope(
        [&seen](float f)
        {
            seen = f;
            return 6.0f * std::log10(f / 20.0f);
        },
        &evaluations);
    curve.SetValue(&slope);
    CCurveBinding binding;
    binding.SetCurve(&curve);
    binding.GetXScale().SetExponential(true);

    // Position 0.5 of 20 Hz .. 20 kHz exponentially is 632.46 Hz: 9 dB, at (9 + 24) / 48 of the y axis.
    EXPECT_NEAR(binding.GetYPosition(0.5f, false), 33.0f / 48.0f, 1e-5f);
    // The function receives the frequency, not the position: 20 × 1000^0.5 = 632.456, and 6 ×
    // log10(31.62) = 9 dB.
    EXPECT_NEAR(seen, 632.456f, 0.01f);
    EXPECT_EQ(evaluations, 1);
    // 18 dB at 20 kHz, above a y axis zoomed twice onto its lower half: clamped or not.
    binding.GetYScale().SetZoom(2.0f);
    // 18 dB lies at (18 + 24) / 48 = 0.875 of the whole axis; zoom 2 doubles that to 1.75, which
    // the clamped call below cuts to 1.
    EXPECT_NEAR(binding.GetYPosition(1.0f, false), 2.0f * 42.0f / 48.0f, 1e-5f);
    EXPECT_EQ(binding.GetYPosition(1.0f, true), 1.0f);

    // Both counts differ from -1, the value for a continuous scale, so the reset has something to
    // undo on each axis.
    binding.GetXScale().SetPositionsCount(7);
    binding.GetYScale().SetPositionsCount(3);
    binding.ResetPositionsCounts();
    EXPECT_EQ(binding.GetXScale().GetPositionsCount(), -1);
    EXPECT_EQ(binding.GetYScale().GetPositionsCount(), -1);
}

} // namespace
