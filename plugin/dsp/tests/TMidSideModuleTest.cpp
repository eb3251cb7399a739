/*
 * Exercises the mid/side wrapper around a pair of probe modules that pass sound through and record
 * what they receive. Processing encodes left and right into mid and side around the centre, hands
 * mid to the inner left probe and side to the inner right one, and decodes their output, so an
 * unchanged signal must come back. The wrapper puts its own "Center" in front of the inner
 * parameters and takes it off again before passing values on. Modules are initialized before they
 * are given parameters or sound.
 */
#include "testing/DSPTestSupport.h"
#include "testing/StereoProbeModule.h"

#include "core/IListener.h"
#include "core/INotifier.h"
#include "params/CCurveInfo.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CCurveInfoPtrList.h"
#include "plugin/dsp/CMidSideCurveInfoVector.h"
#include "plugin/dsp/CMidSideParamInfoVector.h"
#include "plugin/dsp/TMidSideModule.h"
#include "plugin/dsp/TSplitStereoModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dsptest;

namespace
{
/** Inputs A, B (L), B (R), C; outputs Level (L), Level (R); passes both channels through. */
class CMidSideProbePair : public TSplitStereoModule<CStereoProbeModule>
{
public:
    // A and C go to both halves while B is split: the values 1, 2, 3, 4 reach the left probe as 1,
    // 2, 4 and the right one as 1, 3, 4.
    CMidSideProbePair() : TSplitStereoModule<CStereoProbeModule>(1, 1) {}
    IDSPModule* Clone() const override { return new CMidSideProbePair(*this); }
};

using CProbeMidSide = TMidSideModule<CMidSideProbePair>;

// Copies the names into strings, so lists are compared by text and not by the addresses of their
// names.
template <class TList> std::vector<std::string> NamesOf(const TList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        names.emplace_back(list.GetAt(i)->GetName());
    }
    return names;
}

/** Two separate channels. */
struct TwoChannels
{
    // The views point into this object's own vectors, so they are set in the body, after the
    // samples have been moved in. A copy of this struct would still have views of the original's
    // samples.
    TwoChannels(std::vector<float> l, std::vector<float> r) : left(std::move(l)), right(std::move(r))
    {
        views[0] = CStridedChannelView(left.data(), 0, static_cast<int32_t>(left.size()));
        views[1] = CStridedChannelView(right.data(), 0, static_cast<int32_t>(right.size()));
    }
    std::vector<float> left;
    std::vector<float> right;
    CStridedChannelView views[2];
    // Initialized before the constructor's body fills in the views, so it relies on the list
    // referring to the array rather than copying its elements.
    CAudioChannelArray list{views, false, 2};
};

class CCountingListener : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};
} // namespace

TEST(TMidSideModule, ListsCenterThenTheRelabelledInnerLists)
{
    CProbeMidSide module;
    EXPECT_EQ(std::vector<std::string>({"Center", "A", "B (M)", "B (S)", "C"}),
              NamesOf(module.GetInputParameters()));
    EXPECT_EQ(std::vector<std::string>({"Level (M)", "Level (S)"}), NamesOf(module.GetOutputParameters()));
    EXPECT_STREQ("Defines the Center of Mid/Side conversion",
                 module.GetInputParameters().GetAt(0)->GetComment());
    EXPECT_EQ(-100.0f, module.GetInputParameters().GetAt(0)->GetMin());
    // Index 3 is "B (S)", the inner list's entry 2, because "Center" shifts each inner entry by
    // one.
    EXPECT_EQ(2.0f, module.GetInputParameters().GetAt(3)->GetDefault());
    // Pins and description are the inner module's own; only the parameter lists are rewritten.
    EXPECT_EQ(&module.GetInner().GetPins(), &module.GetPins());
    EXPECT_STREQ("Stereo Probe", module.GetDescription().GetTitle());
}

TEST(TMidSideModule, RelabellingRules)
{
    // One marker is replaced per name. "(L)" is looked for first, so in the third name the first
    // "(L)" changes although an "(R)" stands before it; later markers stay. "Limiter" has no
    // bracketed marker and keeps its name, unit and default.
    const CParamInfo infos[] = {CParamInfo("Gain (L)", ParamTypeReal, 0, 1, 0),
                                CParamInfo("Gain (R)", ParamTypeReal, 0, 1, 0),
                                CParamInfo("(R) and (L) (L)", ParamTypeReal, 0, 1, 0),
                                CParamInfo("(R) then (R)", ParamTypeReal, 0, 1, 0),
                                CParamInfo("Limiter", ParamTypeReal, 0, 1, 0.25f, "dB")};
    const CParamInfoPtrList list(5, infos);
    CMidSideParamInfoVector relabelled;
    relabelled.Assign(list);
    EXPECT_EQ(
        std::vector<std::string>({"Gain (M)", "Gain (S)", "(R) and (M) (L)", "(S) then (R)", "Limiter"}),
        NamesOf(relabelled));
    EXPECT_STREQ("dB", relabelled.GetAt(4)->GetUnit());
    EXPECT_EQ(0.25f, relabelled.GetAt(4)->GetDefault());

    // Curves: relabelled in place, and each relabelled curve notifies its listeners once.
    const CCurveInfo curves[] = {CCurveInfo("Response (L)", ""), CCurveInfo("Response (R)", "")};
    const CCurveInfoPtrList curveList(2, curves);
    CMidSideCurveInfoVector relabelledCurves;
    relabelledCurves.Assign(curveList);
    EXPECT_EQ(std::vector<std::string>({"Response (M)", "Response (S)"}), NamesOf(relabelledCurves));
    CCountingListener listener;
    ICurveInfo* first = relabelledCurves.GetAt(0);
    // Added after the first Assign(), so only the second one is counted. The entry must keep its
    // address through that call, or the listener would be attached to an object no longer in the
    // list.
    first->GetChangeNotifier()->AddListener(&listener);
    relabelledCurves.Assign(curveList);
    EXPECT_EQ(first, relabelledCurves.GetAt(0));
    EXPECT_EQ(1, listener.count);
    // The listener is destroyed before the curves, which were declared earlier, so it has to be
    // removed while both exist.
    first->GetChangeNotifier()->RemoveListener(&listener);
}

TEST(TMidSideModule, EncodesRunsTheInnerModuleAndDecodes)
{
    CProbeMidSide module;
    module.Initialize(1000.0, nullptr, true);
    module.SetParameters(Values({0.0f, 1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(std::vector<float>({1.0f, 2.0f, 4.0f}), module.GetInner().GetLeft().parameters);
    EXPECT_EQ(std::vector<float>({1.0f, 3.0f, 4.0f}), module.GetInner().GetRight().parameters);

    // Center 0: L = 1, R = 0 gives M = S = 0.5, and a pass-through inner module gives L, R back.
    TwoChannels in({1.0f}, {0.0f});
    TwoChannels out({9.0f}, {9.0f});
    module.Process(in.list, out.list, 1, nullptr);
    EXPECT_EQ(std::vector<float>({0.5f}), module.GetInner().GetLeft().received);
    EXPECT_EQ(std::vector<float>({0.5f}), module.GetInner().GetRight().received);
    EXPECT_EQ(1.0f, out.left[0]);
    EXPECT_EQ(0.0f, out.right[0]);

    // Center 100: the inner left (mid) receives the right input, the inner right (side) the left input.
    module.SetParameters(Values({100.0f, 1.0f, 2.0f, 3.0f, 4.0f}));
    // The parameter is scaled by 0.01, so c = 1, 1 + c = 2 and 1 - c = 0. Mid is then (2 * R + 0 *
    // L) / 2 = R and side (2 * L - 0 * R) / 2 = L. These steps are exact in floating point, so the
    // checks below can ask for equality.
    EXPECT_EQ(1.0f, module.GetCenter());
    TwoChannels swapIn({0.25f, -0.5f}, {0.75f, 0.125f});
    TwoChannels swapOut({0.0f, 0.0f}, {0.0f, 0.0f});
    module.Process(swapIn.list, swapOut.list, 2, nullptr);
    EXPECT_EQ(swapIn.right, module.GetInner().GetLeft().received);
    EXPECT_EQ(swapIn.left, module.GetInner().GetRight().received);
    EXPECT_EQ(swapIn.left, swapOut.left);
    EXPECT_EQ(swapIn.right, swapOut.right);

    // Any centre: the inner module changes nothing, so the output is the input.
    for (float center : {-100.0f, -73.0f, -20.0f, 0.0f, 45.0f, 99.0f})
    {
        module.SetParameters(Values({center, 1.0f, 2.0f, 3.0f, 4.0f}));
        TwoChannels noise(Noise(256, 1.0, 3), Noise(256, 1.0, 4));
        TwoChannels result(std::vector<float>(256), std::vector<float>(256));
        module.Process(noise.list, result.list, 256, nullptr);
        for (size_t i = 0; i < 256; ++i)
        {
            // A tolerance is needed here because mid and side are rounded to float between
            // encoding and decoding.
            EXPECT_NEAR(noise.left[i], result.left[i], 1e-6f) << center;
            EXPECT_NEAR(noise.right[i], result.right[i], 1e-6f) << center;
        }
    }
}

TEST(TMidSideModule, InnerSourcesLeaveOutTheCenter)
{
    CProbeMidSide module;
    module.Initialize(1000.0, nullptr, true);
    TwoChannels in({0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f});
    TwoChannels out({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});

    // Only "Center" moves: the inner module gets one vector.
    const CValueVectorSet centerOnly =
        Sources({{0.0f, 1.0f, 2.0f, 3.0f, 4.0f}, {25.0f, 0.0f, 0.0f, 0.0f, 0.0f}});
    module.Process(in.list, out.list, 4, &centerOnly);
    // The step vector is zero for all inner parameters once "Center" is taken off, so it is
    // dropped and the probe sees constant values.
    EXPECT_EQ(std::vector<std::vector<float>>({{1.0f, 2.0f, 4.0f}}),
              module.GetInner().GetLeft().sourceVectors);
    // A step of 25 is 0.25 per sample after scaling, and four samples take the centre from 0 to 1.
    EXPECT_EQ(1.0f, module.GetCenter());

    // Outer index 3 is "B (S)", which belongs to the right probe alone, as its second parameter. A
    // step that is not zero keeps the second vector.
    const CValueVectorSet moving = Sources({{0.0f, 1.0f, 2.0f, 3.0f, 4.0f}, {0.0f, 0.0f, 0.0f, 0.5f, 0.0f}});
    module.Process(in.list, out.list, 4, &moving);
    EXPECT_EQ(std::vector<std::vector<float>>({{1.0f, 3.0f, 4.0f}, {0.0f, 0.5f, 0.0f}}),
              module.GetInner().GetRight().sourceVectors);
    // The first vector sets the centre to 0 again, although the block before ended at 1.
    EXPECT_EQ(0.0f, module.GetCenter());

    // A "Center" curving over the block: c += dc after each sample, dc += ddc first.
    const CValueVectorSet curving = Sources(
        {{-50.0f, 1.0f, 2.0f, 3.0f, 4.0f}, {10.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f, 0.0f, 0.0f}});
    module.Process(in.list, out.list, 4, &curving);
    // dc: 0.15, 0.2, 0.25, 0.3; c: -0.5 + 0.9.
    EXPECT_NEAR(0.4f, module.GetCenter(), 1e-6f);
    // Left = right = 0.5 at c = -0.5 + 0.15 = -0.35 gives M = 0.5, S = 0.35 * 0.5.
    EXPECT_NEAR(0.5f, module.GetInner().GetLeft().received[1], 1e-6f);
    // With left equal to right, side is ((1 + c) - (1 - c)) / 2 * 0.5 = c * 0.5, so it takes the
    // sign of the centre: -0.35 * 0.5 = -0.175.
    EXPECT_NEAR(-0.175f, module.GetInner().GetRight().received[1], 1e-6f);
    // Sample 3 is encoded at c = -0.5 + 0.15 + 0.2 + 0.25 = 0.1 and must be decoded at that same
    // centre. Decoding with the block's final 0.4 would give about 0.32 on the left instead of
    // 0.5.
    EXPECT_NEAR(0.5f, out.left[3], 1e-6f);
    EXPECT_NEAR(0.5f, out.right[3], 1e-6f);
}

TEST(TMidSideModule, ChannelShortfallsLeaveTheOutputsAlone)
{
    CProbeMidSide module;
    module.Initialize(1000.0, nullptr, true);
    std::vector<float> one = {0.5f};
    CStridedChannelView view(one.data(), 0, 1);
    CSingleChannelList single(&view, false);
    TwoChannels out({7.0f}, {7.0f});
    // One input channel is too few to encode, so the call returns without running the inner module
    // and the output keeps its 7.
    module.Process(single, out.list, 1, nullptr);
    EXPECT_EQ(0, module.GetInner().GetLeft().processCalls);
    EXPECT_EQ(7.0f, out.left[0]);
    // The same holds for silence: with a single channel the result is false and the buffer is not
    // cleared.
    EXPECT_FALSE(module.ProcessSilence(single, 1, nullptr));
    EXPECT_EQ(0.5f, one[0]);

    // Enough channels: silence runs through the inner module and decodes zeros to zeros.
    module.GetInner().GetLeft().SetTail(5);
    // The buffers still hold 7 from above, so the zeros below show that they were really written.
    EXPECT_TRUE(module.ProcessSilence(out.list, 1, nullptr));
    EXPECT_EQ(0.0f, out.left[0]);
    EXPECT_EQ(0.0f, out.right[0]);
}

TEST(TMidSideModule, InitializeWithDefaultsResetsTheCenterAndCopiesKeepIt)
{
    CProbeMidSide module;
    module.Initialize(1000.0, nullptr, true);
    module.SetParameters(Values({-40.0f, 1.0f, 2.0f, 3.0f, 4.0f}));
    // Clone() hands over ownership, so the result goes straight into a unique_ptr.
    std::unique_ptr<IDSPModule> clone(module.Clone());
    auto& copy = static_cast<CProbeMidSide&>(*clone);
    // Written as the same float product that scales the parameter, because the literal -0.4f might
    // differ in the last bit.
    EXPECT_EQ(-40.0f * 0.01f, copy.GetCenter());
    EXPECT_EQ(std::vector<float>({1.0f, 3.0f, 4.0f}), copy.GetInner().GetRight().parameters);
    EXPECT_EQ(NamesOf(module.GetInputParameters()), NamesOf(copy.GetInputParameters()));
    // Different addresses: the copy has its own relabelled entries and does not point into the
    // original's list.
    EXPECT_NE(module.GetInputParameters().GetAt(2), copy.GetInputParameters().GetAt(2));

    // The lists are left alone, not rewritten in place: other threads read them while a host resumes.
    const IParamInfo* relabelled = module.GetInputParameters().GetAt(2);
    const IParamInfo* output = module.GetOutputParameters().GetAt(1);
    const IValueFormatter* formatters[] = {relabelled->GetFormatter(), output->GetFormatter()};
    // With false as the last argument, only the sample rate changes: the centre, the list entries
    // and their formatters must all stay as they were.
    module.Initialize(2000.0, nullptr, false);
    EXPECT_EQ(-40.0f * 0.01f, module.GetCenter());
    EXPECT_EQ(relabelled, module.GetInputParameters().GetAt(2));
    EXPECT_EQ(formatters[0], relabelled->GetFormatter());
    EXPECT_EQ(formatters[1], output->GetFormatter());
    // With true, the centre returns to 0 and the inner parameters to their defaults, which for the
    // left probe are A = 1, B = 2 and C = 3.
    module.Initialize(2000.0, nullptr, true);
    EXPECT_EQ(0.0f, module.GetCenter());
    EXPECT_EQ(std::vector<float>({1.0f, 2.0f, 3.0f}), module.GetInner().GetLeft().parameters);
}

// A still centre takes the unit-stride loops; interleaved host buffers take the
// per-sample walk. Both give the same mid, side and decoded samples, bit for bit.
TEST(TMidSideModule, UnitStrideLoopsMatchTheStridedWalk)
{
    for (float center : {-73.0f, 0.0f, 37.5f})
    {
        CProbeMidSide planar;
        CProbeMidSide strided;
        for (CProbeMidSide* module : {&planar, &strided})
        {
            module->Initialize(1000.0, nullptr, true);
            module->SetParameters(Values({center, 1.0f, 2.0f, 3.0f, 4.0f}));
        }
        TwoChannels in(Noise(300, 1.0, 5), Noise(300, 0.5, 6));
        TwoChannels out(std::vector<float>(300), std::vector<float>(300));
        planar.Process(in.list, out.list, 300, nullptr);

        std::vector<float> interleaved(600), result(600);
        // Left goes to the even positions and right to the odd ones, the layout of an interleaved
        // stereo buffer.
        for (size_t i = 0; i < 300; ++i)
        {
            interleaved[2 * i] = in.left[i];
            interleaved[2 * i + 1] = in.right[i];
        }
        // Both views share one buffer of 600 floats. They start at offset 0 or 1 and step by 2,
        // which gives 300 samples per channel.
        CStridedChannelView inViews[2] = {CStridedChannelView(interleaved.data(), 0, 600, 2),
                                          CStridedChannelView(interleaved.data(), 1, 600, 2)};
        CStridedChannelView outViews[2] = {CStridedChannelView(result.data(), 0, 600, 2),
                                           CStridedChannelView(result.data(), 1, 600, 2)};
        CAudioChannelArray inList(inViews, false, 2);
        CAudioChannelArray outList(outViews, false, 2);
        strided.Process(inList, outList, 300, nullptr);

        // Comparing what the probes received checks the encoding alone; otherwise an error there
        // could be cancelled by a matching one in the decoding.
        EXPECT_EQ(planar.GetInner().GetLeft().received, strided.GetInner().GetLeft().received) << center;
        EXPECT_EQ(planar.GetInner().GetRight().received, strided.GetInner().GetRight().received) << center;
        for (size_t i = 0; i < 300; ++i)
        {
            ASSERT_EQ(out.left[i], result[2 * i]) << center << " at " << i;
            ASSERT_EQ(out.right[i], result[2 * i + 1]) << center << " at " << i;
        }
    }
}
