/*
 * Tests a wrapper that makes a stereo module from a left and a right instance of the same module.
 * Both sides get the same input parameters and sources, while output parameters, curves and pins
 * appear once per side, with the left side's first. The tests drive it through Process,
 * ProcessSilence and the accumulating silence call, then read the probes inside for what each side
 * was handed and how often it ran. They also fix that a clone reads its own two modules, and which
 * channels each side sees in the two channel view modes.
 */
#include "testing/DSPTestSupport.h"
#include "testing/StereoProbeModule.h"

#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "params/ICurveInfo.h"
#include "params/ICurveInfoList.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/IInputPinInfo.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IOutputPinInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/TStereoPairModule.h"
#include "plugin/dsp/dynamics/CGainModule.h"
#include "plugin/dsp/meters/CPeakMeter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dsptest;

namespace
{
// A template, so that it takes lists of parameters and lists of curve descriptions alike.
template <class TList> std::vector<std::string> PairNamesOf(const TList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        names.emplace_back(list.GetAt(i)->GetName());
    }
    return names;
}

/** Two channels interleaved in one buffer, as a host lays them out. */
struct Interleaved
{
    Interleaved(const std::vector<float>& left, const std::vector<float>& right) : samples(2 * left.size())
    {
        // Left and right must have the same length, as the loop runs over the left one only.
        // Samples {1, 2} and {10, 20} are stored as 1, 10, 2, 20.
        for (size_t i = 0; i < left.size(); ++i)
        {
            samples[2 * i] = left[i];
            samples[2 * i + 1] = right[i];
        }
        const int32_t size = static_cast<int32_t>(samples.size());
        // The views start at samples 0 and 1 and step by 2. The size they get is that of the whole
        // buffer, 6 for three samples per channel, not the count per channel.
        views[0] = CStridedChannelView(samples.data(), 0, size, 2);
        views[1] = CStridedChannelView(samples.data(), 1, size, 2);
    }
    int32_t Count() const { return static_cast<int32_t>(samples.size() / 2); }
    float Left(int32_t i) const { return samples[2 * i]; }
    float Right(int32_t i) const { return samples[2 * i + 1]; }
    // The order of these members matters: the buffer comes first, then the views, then the list
    // over them. The constructor body assigns the views afterwards, into the array the list was
    // given. Do not copy an object of this type, as the copied views would have been made over the
    // buffer of the source.
    std::vector<float> samples;
    CStridedChannelView views[2];
    CAudioChannelArray list{views, false, 2};
};
} // namespace

TEST(TStereoPairModule, DoublesOutputsCurvesAndPinsAndSharesInputs)
{
    TStereoPairModule<CStereoProbeModule> pair;
    EXPECT_EQ(PairNamesOf(pair.GetLeft().GetInputParameters()), PairNamesOf(pair.GetInputParameters()));
    // The same list object, not an equal one: the pair passes on the left side's inputs without
    // renaming them.
    EXPECT_EQ(&pair.GetLeft().GetInputParameters(), &pair.GetInputParameters());
    EXPECT_EQ(std::vector<std::string>({"Level (L)", "Level (R)"}), PairNamesOf(pair.GetOutputParameters()));
    EXPECT_STREQ("Stereo Probe", pair.GetDescription().GetTitle());
    const IPinsInfo& pins = pair.GetPins();
    ASSERT_EQ(2, pins.GetInputCount());
    ASSERT_EQ(2, pins.GetOutputCount());
    EXPECT_STREQ("Probe In", pins.GetInput(1)->GetName());
    EXPECT_EQ(1, pins.GetInput(1)->GetFlag());
    EXPECT_STREQ("Probe Out", pins.GetOutput(1)->GetName());

    TStereoPairModule<CGainModule> gains;
    EXPECT_EQ(std::vector<std::string>({"Frequency Response (Gain) (L)", "Frequency Response (Phase) (L)",
                                        "Frequency Response (Gain) (R)", "Frequency Response (Phase) (R)"}),
              PairNamesOf(gains.GetOutputCurves()));
    EXPECT_STREQ("dB", gains.GetOutputCurves().GetAt(2)->GetYInfo()->GetUnit());
    // Two curves per side make four, so curve k of the right side sits at 2 + k: its function 0 is
    // at index 2 and its flag 1 at index 3. The joined list hands out the functions of the sides
    // themselves, not copies.
    ASSERT_EQ(4, gains.GetCurveFunctions().GetCount());
    EXPECT_EQ(gains.GetLeft().GetCurveFunctions().GetAt(1), gains.GetCurveFunctions().GetAt(1));
    EXPECT_EQ(gains.GetRight().GetCurveFunctions().GetAt(0), gains.GetCurveFunctions().GetAt(2));
    EXPECT_EQ(gains.GetRight().GetCurveChangeFlags().GetAt(1), gains.GetCurveChangeFlags().GetAt(3));

    // A module without output pins gives a pair without output pins.
    TStereoPairModule<CPeakMeter> meters;
    EXPECT_EQ(2, meters.GetPins().GetInputCount());
    EXPECT_EQ(0, meters.GetPins().GetOutputCount());
    EXPECT_EQ(std::vector<std::string>({"Envelope (L)", "Clip (L)", "Envelope (R)", "Clip (R)"}),
              PairNamesOf(meters.GetOutputParameters()));
}

TEST(TStereoPairModule, RunsEachSideOnItsOwnChannelWithTheSameParameters)
{
    TStereoPairModule<CStereoProbeModule> pair;
    pair.Initialize(1000.0, nullptr, true);
    EXPECT_EQ(std::vector<float>({1.0f, 2.0f, 3.0f}), pair.GetLeft().parameters);
    EXPECT_EQ(std::vector<float>({1.0f, 2.0f, 3.0f}), pair.GetRight().parameters);
    pair.SetParameters(Values({4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(std::vector<float>({4.0f, 5.0f, 6.0f}), pair.GetRight().parameters);

    // Different gains make a swapped side or channel visible: 1, 2, 3 times 2 gives 2, 4, 6, and
    // 10, 20, 30 times -1 gives -10, -20, -30.
    pair.GetLeft().gain = 2.0f;
    pair.GetRight().gain = -1.0f;
    Interleaved in({1.0f, 2.0f, 3.0f}, {10.0f, 20.0f, 30.0f});
    Interleaved out({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    const CValueVectorSet sources = Sources({{7.0f, 8.0f, 9.0f}});
    pair.Process(in.list, out.list, 3, &sources);
    EXPECT_EQ(std::vector<float>({2.0f, 4.0f, 6.0f, -10.0f, -20.0f, -30.0f}),
              std::vector<float>(
                  {out.Left(0), out.Left(1), out.Left(2), out.Right(0), out.Right(1), out.Right(2)}));
    // The right side gets the source vector whole, since the pair has no values that belong to one
    // side only.
    EXPECT_EQ(std::vector<std::vector<float>>({{7.0f, 8.0f, 9.0f}}), pair.GetRight().sourceVectors);

    // The joined output values read the left module first, then the right.
    pair.UpdateOutputs();
    ASSERT_EQ(2, pair.GetOutputValues().GetCount());
    // The levels follow the input, not the output: with its gain of 2 the left output ends at 6,
    // yet the level reads 3.
    EXPECT_EQ(3.0f, pair.GetOutputValues().GetValue(0));
    EXPECT_EQ(30.0f, pair.GetOutputValues().GetValue(1));

    // A list with fewer channels than the pins hands the missing side an empty list.
    CStridedChannelView mono(in.samples.data(), 0, 3);
    CSingleChannelList one(&mono, false);
    pair.Process(one, one, 3, nullptr);
    EXPECT_TRUE(pair.GetRight().received.empty());
}

TEST(TStereoPairModule, TailSilenceAndCopies)
{
    TStereoPairModule<CStereoProbeModule> pair;
    pair.GetLeft().SetTail(100);
    pair.GetRight().SetTail(300);
    pair.Initialize(1000.0, nullptr, true);
    // The pair sounds as long as its longer side, so the larger tail counts and not the sum.
    EXPECT_EQ(300, pair.GetTailSize());

    std::vector<float> left(200, 5.0f);
    std::vector<float> right(200, 5.0f);
    CStridedChannelView views[2] = {CStridedChannelView(left.data(), 0, 200),
                                    CStridedChannelView(right.data(), 0, 200)};
    CAudioChannelArray outputs(views, false, 2);
    // With blocks of 200, both sides run in the first one. At 200 the left tail of 100 is over
    // while the right one of 300 is not; at 400 both are over, and the third call returns false.
    // That leaves one call of Process on the left and two on the right.
    EXPECT_TRUE(pair.ProcessSilence(outputs, 200, nullptr));
    // The left side's tail has passed: it clears its output while the right side still runs.
    EXPECT_TRUE(pair.ProcessSilence(outputs, 200, nullptr));
    EXPECT_EQ(1, pair.GetLeft().processCalls);
    EXPECT_EQ(2, pair.GetRight().processCalls);
    EXPECT_FALSE(pair.ProcessSilence(outputs, 200, nullptr));
    // Starts the count again for both sides, so the same block that was just refused runs once
    // more.
    pair.ResetSilenceCounter();
    EXPECT_TRUE(pair.ProcessSilence(outputs, 200, nullptr));

    pair.GetRight().gain = 3.0f;
    pair.UpdateOutputs();
    std::unique_ptr<IDSPModule> clone(pair.Clone());
    auto& copy = static_cast<TStereoPairModule<CStereoProbeModule>&>(*clone);
    EXPECT_EQ(3.0f, copy.GetRight().gain);
    EXPECT_EQ(300, copy.GetTailSize());
    EXPECT_EQ(std::vector<std::string>({"Level (L)", "Level (R)"}), PairNamesOf(copy.GetOutputParameters()));
    // The copy's joined values read the copy's modules.
    Interleaved in({0.5f}, {0.25f});
    // The right input of 0.25 must show up in the copy's second value only. The original was last
    // updated after silence and still reads 0.
    copy.Process(in.list, in.list, 1, nullptr);
    copy.UpdateOutputs();
    EXPECT_EQ(0.25f, copy.GetOutputValues().GetValue(1));
    EXPECT_EQ(0.0f, pair.GetOutputValues().GetValue(1));
}

namespace
{
/** Records how many channels each call was handed; declares an output pin or none. */
class CListProbe : public CStereoProbeModule
{
public:
    // Overridden so that a clone stays a CListProbe and keeps its declareOutput setting.
    IDSPModule* Clone() const override { return new CListProbe(*this); }
    const IPinsInfo& GetPins() const override
    {
        // Static because the caller gets a reference, which has to outlive the call. It describes
        // one input pin and no output pin.
        static const CPinsInfo s_noOutputs(1, 0, nullptr, nullptr);
        return declareOutput ? CStereoProbeModule::GetPins() : s_noOutputs;
    }
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        // The counts are noted as the pair hands the lists over; the probe then does its usual
        // work, so the sample checks in the test still mean something.
        inputChannels = inputs.GetCount();
        outputChannels = outputs.GetCount();
        CStereoProbeModule::Process(inputs, outputs, count, sources);
    }
    bool declareOutput = true;
    // -1 means that Process has not run. Zero would not do as the start value, since a right side
    // without an output pin really is handed zero channels.
    int32_t inputChannels = -1;
    int32_t outputChannels = -1;
};
} // namespace

TEST(TStereoPairModule, ChannelViewsOfTheOlderPairs)
{
    for (bool declareOutput : {true, false})
    {
        TStereoPairModule<CListProbe> pair;
        // The mode is set on the original but checked on a clone, so the test also fails if Clone
        // drops it.
        pair.SetChannelViews(TStereoPairModule<CListProbe>::WholeListsLeft);
        pair.GetLeft().declareOutput = declareOutput;
        pair.GetRight().declareOutput = declareOutput;
        pair.Initialize(1000.0, nullptr, true);
        std::unique_ptr<IDSPModule> copy(pair.Clone());
        auto& older = static_cast<TStereoPairModule<CListProbe>&>(*copy);
        EXPECT_EQ(TStereoPairModule<CListProbe>::WholeListsLeft, older.GetChannelViews());
        Interleaved in({0.5f}, {0.25f});
        Interleaved out({0.0f}, {0.0f});
        older.Process(in.list, out.list, 1, nullptr);
        // In this mode the left side sees both channels in and out, whatever its pins say. The
        // right side sees its own input channel, and an output channel only if it declares an
        // output pin.
        EXPECT_EQ(2, older.GetLeft().inputChannels);
        EXPECT_EQ(2, older.GetLeft().outputChannels);
        EXPECT_EQ(1, older.GetRight().inputChannels);
        EXPECT_EQ(declareOutput ? 1 : 0, older.GetRight().outputChannels) << declareOutput;
        // Without an output pin the right side writes nowhere, and the output keeps the 0 it was
        // created with.
        EXPECT_EQ(declareOutput ? 0.25f : 0.0f, out.Right(0));
        EXPECT_EQ(0.5f, out.Left(0));
    }
    // The usual pair hands each side its own channel.
    TStereoPairModule<CListProbe> usual;
    usual.Initialize(1000.0, nullptr, true);
    Interleaved in({0.5f}, {0.25f});
    usual.Process(in.list, in.list, 1, nullptr);
    EXPECT_EQ(1, usual.GetLeft().inputChannels);
    EXPECT_EQ(1, usual.GetRight().outputChannels);
}

TEST(TStereoPairModule, AddingSilenceCountsEachSidesTailFromItsReset)
{
    TStereoPairModule<CStereoProbeModule> pair;
    pair.GetLeft().SetTail(100);
    pair.GetRight().SetTail(100);
    pair.Initialize(1000.0, nullptr, true);
    pair.SetMaxBlockSize(64);
    std::vector<float> left(64, 1.0f), right(64, 1.0f);
    CStridedChannelView views[2] = {CStridedChannelView(left.data(), 0, 64),
                                    CStridedChannelView(right.data(), 0, 64)};
    CAudioChannelArray outputs(views, false, 2);
    // Each side has a tail of 100 and blocks are 64 long: the calls start at 0, 64 and 128 samples
    // of silence, so two run and the third returns false.
    EXPECT_TRUE(pair.ProcessSilenceAccumulating(outputs, 64, nullptr));
    EXPECT_TRUE(pair.ProcessSilenceAccumulating(outputs, 64, nullptr));
    EXPECT_FALSE(pair.ProcessSilenceAccumulating(outputs, 64, nullptr));
    // The buffer started at 1 and has to stay there; a call that cleared or overwrote its output
    // would leave 0.
    EXPECT_EQ(1.0f, left[0]) << "silence through the probe adds zeros";
    pair.ResetSilenceCounter();
    EXPECT_TRUE(pair.ProcessSilenceAccumulating(outputs, 64, nullptr));
    // Two blocks before the reset and one after it; the refused call in between did not run the
    // module.
    EXPECT_EQ(3, pair.GetLeft().processCalls);
}
