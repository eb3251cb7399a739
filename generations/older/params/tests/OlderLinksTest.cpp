#include "generations/older/params/OlderLinkRules.h"

#include "params/CParamLink.h"
#include "params/CParamMultiLink.h"
#include "params/TParamFunction.h"
#include "testing/CCountedParam.h"

#include <gtest/gtest.h>

namespace
{
IParamFunction* Square()
{
    return TParamFunction<CFunctionsLibrary::Square>::GetInstance();
}
} // namespace

TEST(OlderLinksTest, ALinkMapsThroughTheRangesAndItsDestinationLimits)
{
    const struct
    {
        const char* name;
        bool normalized;
        bool reverse;
        bool square;
        float minS, maxS, minD, maxD;
        float source;
        float destination;
    } cases[] = {
        {"normalised", true, false, false, 0, 100, -12, 12, 25, -6},
        {"normalised, reversed", true, true, false, 0, 100, -12, 12, 25, 6},
        {"plain, reversed", false, true, false, 0, 1, 0, 10, 0.3f, 9.7f},
        {"plain, past the maximum", false, false, true, 0, 10, 0, 10, 8, 10},
    };
    for (const auto& c : cases)
    {
        CCountedParam source(c.minS, c.maxS, c.minS);
        CCountedParam destination(c.minD, c.maxD, c.minD);
        CParamLink link;
        link.SetRules(older::LinkRules);
        link.SetTarget(&destination);
        link.SetSource(&source);
        link.SetNormalized(c.normalized);
        link.SetState(c.reverse);
        link.SetResponseFunction(c.square ? Square() : nullptr);
        link.SetEnabled(true);
        source.SetValue(c.source);
        EXPECT_NEAR(c.destination, destination.GetValue(), 1e-5f) << c.name;
    }
}

TEST(OlderLinksTest, AMultiLinkCombinesItsSourcesIntoEveryOtherDestination)
{
    CCountedParam a(0.0f, 1.0f, 0.2f);
    CCountedParam b(0.0f, 1.0f, 0.7f);
    CCountedParam c(0.0f, 1.0f, 0.4f);
    CCountedParam wide(-1.0f, 1.0f, 0.0f);
    CCountedParam narrow(0.0f, 1.0f, 0.5f);
    CParamMultiLink link;
    link.SetRules(older::LinkRules);
    link.AddTarget(&wide);
    link.AddTarget(&narrow);
    for (CCountedParam* source : {&a, &b, &c})
    {
        link.AddSource(source);
    }
    link.SetEnabled(true);
    EXPECT_FLOAT_EQ(0.7f, wide.GetValue()) << "max at creation";
    EXPECT_FLOAT_EQ(0.7f, narrow.GetValue());

    const struct
    {
        const char* keyword;
        bool reverse;
        float wide;
        float narrow;
    } cases[] = {
        {"max", false, 0.7f, 0.7f}, {"-max", false, -0.7f, 0.0f}, {"mean", true, 1 - 1.3f / 3, 1 - 1.3f / 3}};
    for (const auto& k : cases)
    {
        ASSERT_NE(nullptr, CParamMultiLink::FindMuxFunction(k.keyword, nullptr));
        link.SetMuxFunction(CParamMultiLink::FindMuxFunction(k.keyword, nullptr));
        link.SetState(k.reverse);
        link.Propagate(nullptr);
        EXPECT_NEAR(k.wide, wide.GetValue(), 1e-6f) << k.keyword;
        EXPECT_NEAR(k.narrow, narrow.GetValue(), 1e-6f) << k.keyword;
    }
    EXPECT_EQ(nullptr, CParamMultiLink::FindMuxFunction("median", nullptr))
        << "an unknown keyword keeps the mux";

    link.SetState(false);
    link.SetMuxFunction(&CParamMultiLink::MuxMax);
    CCountedParam late(0.0f, 1.0f, 0.0f);
    link.AddTarget(&late);
    EXPECT_FLOAT_EQ(0.7f, late.GetValue()) << "a destination added while on takes the value at once";

    // A source that is a destination too is not set by the propagation its own change starts.
    link.AddTarget(&b);
    b.writes = 0;
    b.SetValue(0.9f);
    EXPECT_EQ(1, b.writes);
    EXPECT_FLOAT_EQ(0.9f, late.GetValue());
}

// The older links write on every notification of a source, the current ones only on a changed value; both
// take the first notification after attaching that repeats the value they read there as the late report of
// a restore, and write nothing for it.
TEST(OlderLinksTest, OlderLinksWriteOnEveryNotificationButALateRepeat)
{
    for (bool older : {false, true})
    {
        const SLinkRules rules = older ? older::LinkRules : SLinkRules{};
        CTellingParam source(0.0f, 10.0f, 4.0f);
        CCountedParam linked(0.0f, 10.0f, 0.0f);
        CCountedParam multiLinked(0.0f, 10.0f, 0.0f);
        CParamLink link(&source, &linked);
        link.SetRules(rules);
        CParamMultiLink multiLink;
        multiLink.SetRules(rules);
        multiLink.AddSource(&source);
        multiLink.AddTarget(&multiLinked);
        link.SetEnabled(true);
        multiLink.SetEnabled(true);
        ASSERT_EQ(4.0f, linked.GetValue());
        ASSERT_EQ(4.0f, multiLinked.GetValue());

        linked.SetValue(7.0f);
        multiLinked.SetValue(7.0f);
        source.Tell();
        EXPECT_EQ(7.0f, linked.GetValue()) << "a late repeat of the value read at attaching";
        EXPECT_EQ(7.0f, multiLinked.GetValue()) << older;
        source.Tell();
        EXPECT_EQ(older ? 4.0f : 7.0f, linked.GetValue()) << older;
        EXPECT_EQ(older ? 4.0f : 7.0f, multiLinked.GetValue()) << older;
        source.SetValue(5.0f);
        EXPECT_EQ(5.0f, linked.GetValue()) << older;
        EXPECT_EQ(5.0f, multiLinked.GetValue()) << older;
    }
}

// An older skin switches its links on when they are read and binds their ends when the skin ends, the
// destination first: the link attaches to its source then and transfers once.
TEST(OlderLinksTest, ALinkSwitchedOnBeforeItsEndsAreBoundTransfersWhenTheSourceArrives)
{
    CCountedParam source(0.0f, 10.0f, 3.0f);
    CCountedParam destination(0.0f, 10.0f, 0.0f);
    CParamLink link;
    link.SetRules(older::LinkRules);
    link.SetEnabled(true);
    link.SetState(true);
    link.SetNormalized(true);
    EXPECT_TRUE(link.IsEnabled());
    link.SetTarget(&destination);
    EXPECT_EQ(0, destination.writes);
    link.SetSource(&source);
    EXPECT_EQ(1, destination.writes);
    EXPECT_FLOAT_EQ(7.0f, destination.GetValue());
    source.SetValue(1.0f);
    EXPECT_FLOAT_EQ(9.0f, destination.GetValue());
}

// a -> b -> a: the second link's write reaches the first while it is still running, which its listener
// list skips; each end is written once.
TEST(OlderLinksTest, ALinkLoopReturnsAfterOneTransfer)
{
    CCountedParam a(0.0f, 1.0f, 0.0f);
    CCountedParam b(0.0f, 1.0f, 0.0f);
    CParamLink there(&a, &b);
    CParamLink back(&b, &a);
    for (CParamLink* link : {&there, &back})
    {
        link->SetRules(older::LinkRules);
        link->SetNormalized(true);
        link->SetResponseFunction(Square());
        link->SetEnabled(true);
    }
    a.writes = 0;
    b.writes = 0;
    a.SetValue(0.5f);
    EXPECT_FLOAT_EQ(0.25f, b.GetValue());
    EXPECT_FLOAT_EQ(0.0625f, a.GetValue());
    EXPECT_EQ(2, a.writes) << "the move and the link back";
    EXPECT_EQ(1, b.writes);
}
