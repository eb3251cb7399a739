/*
 * Checks a link that combines the values of several source parameters into one and writes it to
 * its targets. Enabling the link or changing a source starts a propagation; options hold it back,
 * limit it to a trigger range, or map values through the ranges of both ends. Begin and end
 * gestures travel alongside the values and follow separate rules. The tests use real parameters
 * with counting listeners, so they check how often a target is written as well as what it
 * receives.
 */
#include "params/CParamMultiLink.h"

#include "params/CParameter.h"
#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
/** A real parameter over a range, at `value`, that counts the writes it receives. */
struct CRangedParam
{
    // The range comes before the value because a fresh parameter has the range 0 to 0 and would
    // clamp it. The listeners come last, so this set-up is not counted.
    CRangedParam(float min, float max, float value)
    {
        parameter.GetModifiableInfo().SetMin(min);
        parameter.GetModifiableInfo().SetMax(max);
        parameter.SetValue(value);
        // By default this notifier is silent when a value equal to the stored one is set, so the
        // count shows writes that differ from it.
        parameter.GetValueSetNotifier()->AddListener(&writes);
        parameter.GetBeginChangeNotifier()->AddListener(&begins);
        parameter.GetEndChangeNotifier()->AddListener(&ends);
    }
    // The listeners are declared after the parameter and are destroyed before it, so they have to
    // be removed here while they still exist.
    ~CRangedParam()
    {
        parameter.GetValueSetNotifier()->RemoveListener(&writes);
        parameter.GetBeginChangeNotifier()->RemoveListener(&begins);
        parameter.GetEndChangeNotifier()->RemoveListener(&ends);
    }
    float Value() const { return parameter.GetValue(); }

    CParameter parameter;
    CCountingListener writes;
    CCountingListener begins;
    CCountingListener ends;
};
} // namespace

TEST(CParamMultiLinkTest, MuxFunctionsCombineTheSources)
{
    struct Case
    {
        const char* keyword;
        float expected;
    };
    // With sources 0.2 and 0.8 the mean is 0.5, and a leading minus negates the combined result.
    // An unknown keyword behaves like mean.
    const Case cases[] = {{"max", 0.8f},   {"min", 0.2f},    {"mean", 0.5f}, {"-max", -0.8f},
                          {"-min", -0.2f}, {"-mean", -0.5f}, {"other", 0.5f}};
    for (const Case& c : cases)
    {
        CRangedParam a(-1.0f, 1.0f, 0.2f);
        CRangedParam b(-1.0f, 1.0f, 0.8f);
        CRangedParam target(-1.0f, 1.0f, 0.0f);
        CParamMultiLink link;
        link.SetMuxFunction(CParamMultiLink::FindMuxFunction(c.keyword));
        link.AddSource(&a.parameter);
        link.AddSource(&b.parameter);
        link.AddTarget(&target.parameter);
        // Enabling propagates at once, so the target has its value without any source changing.
        link.SetEnabled(true);
        EXPECT_FLOAT_EQ(c.expected, target.Value()) << c.keyword;
    }
    // No sources gives 0 and the null pointer is not read. For the mean this also avoids dividing
    // by a count of zero.
    EXPECT_EQ(0.0f, CParamMultiLink::MuxMax(nullptr, 0));
    EXPECT_EQ(0.0f, CParamMultiLink::MuxMean(nullptr, 0));
}

TEST(CParamMultiLinkTest, NormalisedRangesAndClamping)
{
    CRangedParam source(0.0f, 100.0f, 50.0f);
    CRangedParam target(-10.0f, 10.0f, 3.0f);
    CParamMultiLink link;
    // Values are mapped by their position in the range: 50 of 0..100 is 0.5, which in -10..10 is
    // -10 + 0.5 * 20 = 0.
    link.SetNormalized(true);
    link.AddSource(&source.parameter);
    link.AddTarget(&target.parameter);
    link.SetEnabled(true);
    EXPECT_FLOAT_EQ(0.0f, target.Value());

    // The source at 60 now gives -0.6, which is below the normalised range and is clamped to 0,
    // the target's minimum of -10.
    link.SetMuxFunction(&CParamMultiLink::MuxNegMax);
    source.parameter.SetValue(60.0f);
    EXPECT_FLOAT_EQ(-10.0f, target.Value());
    link.SetState(true);
    EXPECT_FLOAT_EQ(-10.0f, target.Value()) << "reverse waits for the next propagation";
    // With reverse on, -0.7 lands at the top of the target's range, 10, where it would otherwise
    // give -10.
    source.parameter.SetValue(70.0f);
    EXPECT_FLOAT_EQ(10.0f, target.Value());
}

TEST(CParamMultiLinkTest, TargetThatIsASourceAndTriggerBounds)
{
    CRangedParam a(0.0f, 1.0f, 0.1f);
    CRangedParam b(0.0f, 1.0f, 0.2f);
    CParamMultiLink link;
    // Both parameters are source and target. No combining function is set, and the result follows
    // the larger value, so b at 0.9 pulls a from its lower value to 0.9.
    link.AddSource(&a.parameter);
    link.AddSource(&b.parameter);
    link.AddTarget(&a.parameter);
    link.AddTarget(&b.parameter);
    link.SetEnabled(true);
    const int aWrites = a.writes.count;
    b.parameter.SetValue(0.9f);
    EXPECT_FLOAT_EQ(0.9f, a.Value());
    // One write to a is allowed: its own change, as a source, must not start a further counted
    // write.
    EXPECT_EQ(aWrites + 1, a.writes.count);
    EXPECT_FLOAT_EQ(0.9f, b.Value());

    CRangedParam source(0.0f, 1.0f, 0.6f);
    CRangedParam target(0.0f, 1.0f, 0.6f);
    CParamMultiLink bounded;
    bounded.SetNormalized(true);
    // A source value of 0.3 lies below this bound, so the target keeps 0.6 and is not written at
    // all.
    bounded.SetTriggerMin(0.5f);
    bounded.AddSource(&source.parameter);
    bounded.AddTarget(&target.parameter);
    bounded.SetEnabled(true);
    const int before = target.writes.count;
    source.parameter.SetValue(0.3f);
    EXPECT_EQ(before, target.writes.count);
    EXPECT_FLOAT_EQ(0.6f, target.Value());
}

TEST(CParamMultiLinkTest, TriggerOnModifyWaitsForTheFirstSourceChange)
{
    CRangedParam source(0.0f, 1.0f, 0.4f);
    CRangedParam target(0.0f, 1.0f, 0.0f);
    CParamMultiLink link;
    // Set before enabling and before the ends are added, since either step could otherwise push
    // the source's 0.4 to the target at once.
    link.SetTriggerOnModify(true);
    link.SetEnabled(true);
    link.AddSource(&source.parameter);
    link.AddTarget(&target.parameter);
    EXPECT_EQ(0.0f, target.Value());
    source.parameter.SetValue(0.7f);
    EXPECT_FLOAT_EQ(0.7f, target.Value());
}

TEST(CParamMultiLinkTest, HoldThenReleaseWritesEachTargetOnce)
{
    CRangedParam source(0.0f, 1.0f, 0.2f);
    CRangedParam first(0.0f, 1.0f, 0.0f);
    CRangedParam second(0.0f, 1.0f, 0.0f);
    CParamMultiLink link;
    link.AddSource(&source.parameter);
    link.AddTarget(&first.parameter);
    link.AddTarget(&second.parameter);
    link.SetEnabled(true);
    const int firstWrites = first.writes.count;
    const int secondWrites = second.writes.count;

    link.SetHold(true);
    // Neither change reaches the targets while held; they keep the 0.2 from enabling.
    source.parameter.SetValue(0.5f);
    source.parameter.SetValue(0.6f);
    EXPECT_EQ(firstWrites, first.writes.count);
    EXPECT_FLOAT_EQ(0.2f, first.Value());

    // Release as the editor model does it: clear the hold, then switch off and on.
    link.SetHold(false);
    link.SetEnabled(false);
    // Switching on propagates the current state, so each target gets 0.6 in a single write and the
    // intermediate 0.5 is not replayed.
    link.SetEnabled(true);
    EXPECT_EQ(firstWrites + 1, first.writes.count);
    EXPECT_EQ(secondWrites + 1, second.writes.count);
    EXPECT_FLOAT_EQ(0.6f, first.Value());
    EXPECT_FLOAT_EQ(0.6f, second.Value());
}

TEST(CParamMultiLinkTest, GesturesPassToTheOtherTargetsAlsoWhileHeld)
{
    CRangedParam source(0.0f, 1.0f, 0.2f);
    CRangedParam target(0.0f, 1.0f, 0.0f);
    CParamMultiLink link;
    link.AddSource(&source.parameter);
    link.AddTarget(&target.parameter);
    // The source is also a target, to show that a gesture is not sent back to where it began.
    link.AddTarget(&source.parameter);
    link.SetEnabled(true);
    // Hold stops values but not gestures, so the target still gets its begin and end.
    link.SetHold(true);
    source.parameter.BeginChange();
    source.parameter.EndChange();
    EXPECT_EQ(1, target.begins.count);
    EXPECT_EQ(1, target.ends.count);
    EXPECT_EQ(1, source.begins.count);

    // Disabling does stop gestures: the target's begin count stays at 1.
    link.SetEnabled(false);
    source.parameter.BeginChange();
    EXPECT_EQ(1, target.begins.count);
}

TEST(CParamMultiLinkTest, TwoLinksFeedingEachOtherTerminate)
{
    CRangedParam a(0.0f, 10.0f, 1.0f);
    CRangedParam b(0.0f, 10.0f, 2.0f);
    CParamMultiLink forward;
    CParamMultiLink backward;
    // A response that never settles on a fixed point: each pass would move the value again.
    forward.SetMuxFunction(&CParamMultiLink::MuxMean);
    backward.SetMuxFunction(&CParamMultiLink::MuxNegMean);
    forward.AddSource(&a.parameter);
    forward.AddTarget(&b.parameter);
    backward.AddSource(&b.parameter);
    backward.AddTarget(&a.parameter);
    forward.SetEnabled(true);
    backward.SetEnabled(true);
    const int aWrites = a.writes.count;
    const int bWrites = b.writes.count;
    a.parameter.SetValue(4.0f);
    // The first counted write to a is the test's own. The limits bound the number of passes and
    // leave the final values open, so a different order of propagation can still satisfy them.
    EXPECT_LE(a.writes.count - aWrites, 3);
    EXPECT_LE(b.writes.count - bWrites, 3);
}

TEST(CParamMultiLinkTest, RemovingSourcesUnsubscribes)
{
    CRangedParam source(0.0f, 1.0f, 0.2f);
    CRangedParam target(0.0f, 1.0f, 0.0f);
    // Held by pointer so that the link can be destroyed while both parameters live on.
    auto link = std::make_unique<CParamMultiLink>();
    link->AddSource(&source.parameter);
    link->AddTarget(&target.parameter);
    link->SetEnabled(true);
    link->RemoveAllSources();
    source.parameter.SetValue(0.9f);
    EXPECT_FLOAT_EQ(0.2f, target.Value());
    // Adding a source to an enabled link propagates at once, which moves the target from 0.2 to
    // the source's 0.9. The last check depends on this.
    link->AddSource(&source.parameter);
    link.reset();
    source.parameter.SetValue(0.1f); // the destroyed link left every notifier
    EXPECT_FLOAT_EQ(0.9f, target.Value());
}
