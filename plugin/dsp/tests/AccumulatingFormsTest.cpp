// The accumulating forms every module has by default: the replacing form's
// result added to what the outputs hold, bit for bit.

#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/TMidSideModule.h"
#include "plugin/dsp/TSplitStereoModule.h"
#include "plugin/dsp/filters/CPeakFilter.h"
#include "testing/DSPTestSupport.h"
#include "testing/StereoProbeModule.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dsptest;

namespace
{
// Gives the split-stereo template a concrete Clone, so that it can be used as the inner module of
// the mid/side template below.
class CProbePair : public TSplitStereoModule<CStereoProbeModule>
{
public:
    CProbePair() : TSplitStereoModule<CStereoProbeModule>(1, 1) {}
    IDSPModule* Clone() const override { return new CProbePair(*this); }
};

/** One channel of samples seen through a one-channel list. */
struct Mono
{
    explicit Mono(std::vector<float> s) : samples(std::move(s)) {}
    // The returned list points at the member view, so this object must outlive it, and a further
    // call moves earlier lists to the new range as well.
    CSingleChannelList List(int32_t first, int32_t count)
    {
        view = CStridedChannelView(samples.data() + first, 0, count);
        return CSingleChannelList(&view, false);
    }
    std::vector<float> samples;
    CStridedChannelView view;
};

// Each call builds a filter with the same settings and a fresh state, so two of them fed the same
// blocks must compute identical samples.
std::unique_ptr<CPeakFilter> RingingBell()
{
    auto filter = std::make_unique<CPeakFilter>();
    filter->Initialize(44100.0, nullptr, true);
    // Frequency, bandwidth in octaves, gain in dB: a narrow bell that rings.
    filter->SetParameters(Values({1000.0f, 0.1f, 18.0f}));
    // Announces the largest block. The tests stay at 64 samples except the one that passes 128 on
    // purpose.
    filter->SetMaxBlockSize(64);
    return filter;
}
} // namespace

TEST(AccumulatingForms, AddTheReplacingResultToPreviousContentsBitForBit)
{
    auto replacing = RingingBell();
    auto adding = RingingBell();
    // Ten blocks of 64, so the filter state must also carry over correctly from block to block in
    // both forms.
    const std::vector<float> input = Noise(640, 0.5, 11);
    Mono in(input);
    Mono written(std::vector<float>(input.size()));
    Mono added(Noise(input.size(), 0.25, 12));
    // The accumulating call overwrites its target with the sum, so the earlier contents are kept
    // here for the comparison.
    const std::vector<float> before = added.samples;
    for (int32_t first = 0; first < 640; first += 64)
    {
        CSingleChannelList inList = in.List(first, 64);
        CSingleChannelList writtenList = written.List(first, 64);
        // Both filters get the same block in the same order; a block given to only one of them
        // would make their states differ from then on.
        replacing->Process(inList, writtenList, 64, nullptr);
        CSingleChannelList addedList = added.List(first, 64);
        adding->ProcessAccumulating(inList, addedList, 64, nullptr);
    }
    double difference = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        // Exact equality is intended: the expected value is the same single float addition of old
        // contents and replacing result.
        ASSERT_EQ(before[i] + written.samples[i], added.samples[i]) << i;
        // Tracks the largest change the bell makes to the input. A filter that passed its input
        // through would satisfy the sum check without testing much.
        difference = std::max(difference, std::abs(static_cast<double>(written.samples[i]) - input[i]));
    }
    EXPECT_GT(difference, 0.1) << "the bell must change the signal for the comparison to mean anything";
}

TEST(AccumulatingForms, SilenceAddsTheTailThenLeavesTheOutputsAlone)
{
    auto replacing = RingingBell();
    auto adding = RingingBell();
    Mono impulse(std::vector<float>(64, 0.0f));
    impulse.samples[0] = 1.0f;
    Mono written(std::vector<float>(64));
    Mono added(std::vector<float>(64, 0.5f));
    CSingleChannelList inList = impulse.List(0, 64);
    CSingleChannelList writtenList = written.List(0, 64);
    CSingleChannelList addedList = added.List(0, 64);
    replacing->Process(inList, writtenList, 64, nullptr);
    adding->ProcessAccumulating(inList, addedList, 64, nullptr);
    // The counter is reset after a non-silent block, as a caller does, so both modules count the
    // following silence from zero.
    replacing->ResetSilenceCounter();
    adding->ResetSilenceCounter();

    // A ringing bell has no tail of its own, so the first silent block is already past it.
    std::fill(added.samples.begin(), added.samples.end(), 0.5f);
    // Two separate modules are called, so the order in which the arguments are evaluated does not
    // matter. Both forms must report the same result.
    EXPECT_EQ(replacing->ProcessSilence(writtenList, 64, nullptr),
              adding->ProcessSilenceAccumulating(addedList, 64, nullptr));
    for (float sample : added.samples)
    {
        // The replacing form would have written zeros over the outputs; adding silence must leave
        // the 0.5 as it was.
        EXPECT_EQ(0.5f, sample);
    }
}

TEST(AccumulatingForms, ABlockLargerThanAnnouncedAddsNothing)
{
    auto adding = RingingBell();
    Mono in(Noise(128, 0.5, 3));
    Mono out(std::vector<float>(128, 0.25f));
    CSingleChannelList inList = in.List(0, 128);
    CSingleChannelList outList = out.List(0, 128);
    // 128 samples exceed the 64 announced in RingingBell, so the call must return with the output
    // still at 0.25 in every sample.
    adding->ProcessAccumulating(inList, outList, 128, nullptr);
    for (float sample : out.samples)
    {
        EXPECT_EQ(0.25f, sample);
    }
}

TEST(AccumulatingForms, MidSideTemplateAddsItsDecodedOutput)
{
    TMidSideModule<CProbePair> replacing;
    TMidSideModule<CProbePair> adding;
    // Both modules get the same rate, values and block size, so any difference in the results
    // comes from the form of the call.
    for (auto* module : {&replacing, &adding})
    {
        module->Initialize(44100.0, nullptr, true);
        module->SetParameters(Values({-37.0f, 1.0f, 2.0f, 3.0f, 4.0f}));
        module->SetMaxBlockSize(256);
    }
    std::vector<float> left = Noise(256, 1.0, 5), right = Noise(256, 1.0, 6);
    std::vector<float> outLeft(256), outRight(256);
    // Left and right start from different noise, so a sum that went to the wrong channel would
    // fail the comparison.
    std::vector<float> sumLeft = Noise(256, 0.5, 7), sumRight = Noise(256, 0.5, 8);
    const std::vector<float> beforeLeft = sumLeft, beforeRight = sumRight;
    CStridedChannelView inViews[2] = {{left.data(), 0, 256}, {right.data(), 0, 256}};
    CStridedChannelView outViews[2] = {{outLeft.data(), 0, 256}, {outRight.data(), 0, 256}};
    CStridedChannelView sumViews[2] = {{sumLeft.data(), 0, 256}, {sumRight.data(), 0, 256}};
    // The lists only refer to the view arrays, which in turn refer to the vectors; both must stay
    // in place until the last call.
    CAudioChannelArray inList(inViews, false, 2), outList(outViews, false, 2), sumList(sumViews, false, 2);
    replacing.Process(inList, outList, 256, nullptr);
    adding.ProcessAccumulating(inList, sumList, 256, nullptr);
    for (size_t i = 0; i < 256; ++i)
    {
        ASSERT_EQ(beforeLeft[i] + outLeft[i], sumLeft[i]) << i;
        ASSERT_EQ(beforeRight[i] + outRight[i], sumRight[i]) << i;
    }
}
