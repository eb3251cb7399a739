/*
 * Runs the same noise through two identically configured stereo engines and demands bit-equal
 * detector state after each block. The engine called blocks gets no source list, while frames gets
 * one built by SourceWithZeroSteps, and that argument is the one difference between their runs.
 * State carries over from block to block, so a deviation in one block is caught before later
 * blocks can hide it. The output samples are not compared.
 */
#include "DynamicsTestSupport.h"

#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "products/dynamics/CDynamicsModule.h"
#include "products/dynamics/detail/TDynamicsEngine.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dyntest;

namespace
{
/** Runs `engine` over the frames first .. first + count - 1 of both channels in one block. */
void RunBlock(TDynamicsEngine<2>& engine, std::vector<float> (&in)[2], std::vector<float> (&out)[2],
              size_t first, int32_t count, const IValueVectorList* sources)
{
    // The views start at frame first, so an engine sees each block as if it began at index 0, and
    // position within the signal is known to the caller alone.
    CStridedChannelView inputs[2] = {CStridedChannelView(in[0].data() + first, 0, count),
                                     CStridedChannelView(in[1].data() + first, 0, count)};
    CStridedChannelView outputs[2] = {CStridedChannelView(out[0].data() + first, 0, count),
                                      CStridedChannelView(out[1].data() + first, 0, count)};
    const CAudioChannelArray inputList(inputs, false, 2);
    CAudioChannelArray outputList(outputs, false, 2);
    engine.Process(inputList, outputList, count, sources, false);
}

// Comparing bytes is stricter than ==: 0.0f and -0.0f count as different, while two NaNs with the
// same bits count as equal.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

// The stereo block paths leave every follower and window of both channels, after every block, as the frame
// path leaves them, bit for bit (including the states only the feedback share reads, and envelopes that
// decay into the flush), whatever the block lengths.
TEST(TDynamicsEngine, StereoBlocksLeaveEveryDetectorAsTheFramePath)
{
    // Each setting overrides a few defaults. The second one adds a hold time and the sidechain
    // filter, so hold counters and filtered detection are exercised as well.
    const std::vector<std::vector<std::pair<int32_t, float>>> settings = {
        {{DynPeakRms, 100}, {DynRmsAverage, 1}, {DynAttack, 2}, {DynRelease, 0.05f}},
        {{DynPeakRms, 30}, {DynRmsAverage, 2.5f}, {DynHold, 0.5f}, {DynRelease, 0.05f}, {DynSCFilterOn, 1}},
    };
    // The channels differ in both level and seed, so state swapped or shared between them would
    // show up as a mismatch.
    std::vector<float> in[2] = {Noise(5000, 1.1, 41), Noise(5000, 0.4, 42)};
    // Silence from 90 samples before the first block's end: there the short release has taken the peak
    // followers below the smallest normal float, where they flush.
    for (std::vector<float>& channel : in)
    {
        // The silence covers samples 934 to 1099. The first block ends at 1024 and the second at
        // 1088, so the signal returns inside the third block, which ends at 1125.
        std::fill(channel.begin() + 934, channel.begin() + 1100, 0.0f);
    }
    std::vector<float> out[2] = {std::vector<float>(5000), std::vector<float>(5000)};
    for (const auto& setting : settings)
    {
        const DynamicsVariant variant = {EHoldConversion::Truncate, ERampIntake::IncrementsFirst};
        // New engines for each setting keep the envelopes of one setting from leaking into the
        // next.
        TDynamicsEngine<2> blocks(variant), frames(variant);
        CDynamicsModule module;
        CValueVector values = Defaults(module);
        for (const auto& change : setting)
        {
            values.SetValue(change.first, change.second);
        }
        const CValueVectorSet zeroSteps = SourceWithZeroSteps(values, 2);
        for (TDynamicsEngine<2>* engine : {&blocks, &frames})
        {
            engine->Initialize(44100.0);
            engine->SetParameters(values);
        }
        size_t first = 0;
        // The lengths mix round sizes with 37 and 1, so blocks start at uneven offsets such as
        // 1125. Together they cover 3118 of the 5000 samples.
        for (int32_t count : {1024, 64, 37, 512, 96, 1000, 1, 256, 128})
        {
            const int32_t n =
                static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(count), 5000 - first));
            // Both runs write the same output range. The second overwrites the first, which does
            // no harm because the input buffers stay untouched.
            RunBlock(blocks, in, out, first, n, nullptr);
            RunBlock(frames, in, out, first, n, &zeroSteps);
            first += static_cast<size_t>(n);
            for (int32_t c = 0; c < 2; ++c)
            {
                const auto& a = blocks.GetChannel(c);
                const auto& b = frames.GetChannel(c);
                // Row 0 belongs to blocks and row 1 to frames, with the members in the same order,
                // so k picks the same follower in both.
                const CPeakFollower* followers[2][4] = {
                    {&a.inputMeter, &a.inputPeak, &a.outputMeter, &a.outputPeak},
                    {&b.inputMeter, &b.inputPeak, &b.outputMeter, &b.outputPeak}};
                for (int32_t k = 0; k < 4; ++k)
                {
                    ASSERT_TRUE(SameBits(followers[0][k]->GetEnvelope(), followers[1][k]->GetEnvelope()))
                        << "channel " << c << ", follower " << k << " after " << first;
                    ASSERT_EQ(followers[0][k]->GetHoldCounter(), followers[1][k]->GetHoldCounter()) << k;
                    ASSERT_EQ(followers[0][k]->IsClipped(), followers[1][k]->IsClipped()) << k;
                }
                ASSERT_TRUE(SameBits(a.inputRMS.GetRMS(), b.inputRMS.GetRMS())) << c << " after " << first;
                ASSERT_TRUE(SameBits(a.outputRMS.GetRMS(), b.outputRMS.GetRMS())) << c << " after " << first;
                ASSERT_EQ(a.outputRMS.GetFilled(), b.outputRMS.GetFilled());
                ASSERT_TRUE(SameBits(a.maxInput, b.maxInput) && SameBits(a.maxOutput, b.maxOutput));
                ASSERT_TRUE(SameBits(a.gain, b.gain) && SameBits(a.envelope, b.envelope));
            }
        }
    }
}
