/*
 * Checks the linear blend of a dry and a wet channel list, and the gain ramp that follows the same
 * rules. Each sample uses the current weight, which then moves by the step and is held within 0
 * and 1. The caller owns the weight and passes it from block to block, and the return value tells
 * whether the ramp is still under way.
 */
#include "plugin/dsp/Crossfade.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CSilentChannelList.h"

#include <gtest/gtest.h>

namespace
{
void Constant(CAudioChannelSet& set, int32_t channels, int32_t length, float value)
{
    set.Resize(channels, length, false);
    for (int32_t c = 0; c < channels; ++c)
    {
        for (int32_t j = 0; j < length; ++j)
        {
            set.GetBuffer(c).GetData()[j] = value;
        }
    }
}
} // namespace

TEST(Crossfade, FadeOutByQuarterStepsWritesTheWeightTable)
{
    // dry 0, wet 1: each output sample is the weight used for it.
    CSilentChannelList dry(1, 8);
    CAudioChannelSet wet;
    Constant(wet, 1, 8, 1.0f);
    CAudioChannelSet out;
    Constant(out, 1, 8, -1.0f);
    float weight = 1.0f;
    // The weight is used before it moves, so the first sample still gets 1.0. After four steps it
    // reaches 0 and stays there, which ends the blend and gives false.
    EXPECT_FALSE(Crossfade(dry, wet, out, 8, weight, -0.25f));
    const float expected[8] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t j = 0; j < 8; ++j)
    {
        EXPECT_EQ(expected[j], out.GetChannel(0).GetData()[j]) << j;
    }
    EXPECT_EQ(0.0f, weight);
}

TEST(Crossfade, RunningBlendReportsTrueAndEveryChannelStartsFromTheSameWeight)
{
    CAudioChannelSet dry;
    Constant(dry, 2, 4, 0.0f);
    CAudioChannelSet wet;
    Constant(wet, 2, 4, 1.0f);
    CAudioChannelSet out;
    Constant(out, 2, 4, 0.0f);
    float weight = 0.0f;
    EXPECT_TRUE(Crossfade(dry, wet, out, 4, weight, 0.125f));
    EXPECT_FLOAT_EQ(0.5f, weight);
    for (int32_t c = 0; c < 2; ++c)
    {
        // Sample 3 uses 3 * 0.125 = 0.375. If channel 1 went on from where channel 0 ended, it
        // would read 0.875 here.
        EXPECT_FLOAT_EQ(0.375f, out.GetChannel(c).GetData()[3]) << c;
    }
}

TEST(Crossfade, InPlaceEqualsOutOfPlace)
{
    for (int32_t count : {1, 4, 7, 13})
    {
        CAudioChannelSet dry;
        CAudioChannelSet wet;
        dry.Resize(2, count, false);
        wet.Resize(2, count, false);
        for (int32_t c = 0; c < 2; ++c)
        {
            for (int32_t j = 0; j < count; ++j)
            {
                dry.GetBuffer(c).GetData()[j] = 0.3f * j - c;
                wet.GetBuffer(c).GetData()[j] = -0.7f * j + 2.0f * c;
            }
        }
        CAudioChannelSet out;
        Constant(out, 2, count, 0.0f);
        // Even after 13 steps of -0.05 the weight is about 0.25, so the blend is active on each
        // sample compared.
        float outOfPlaceWeight = 0.9f;
        Crossfade(dry, wet, out, count, outOfPlaceWeight, -0.05f);
        float inPlaceWeight = 0.9f;
        // The dry list is also the output, so each dry sample must be read before its place is
        // written.
        Crossfade(dry, wet, dry, count, inPlaceWeight, -0.05f);
        EXPECT_EQ(outOfPlaceWeight, inPlaceWeight);
        for (int32_t c = 0; c < 2; ++c)
        {
            for (int32_t j = 0; j < count; ++j)
            {
                EXPECT_EQ(out.GetChannel(c).GetData()[j], dry.GetChannel(c).GetData()[j])
                    << count << " " << j;
            }
        }
    }
}

TEST(Crossfade, BlendsOnlyTheChannelsThatAllThreeListsHave)
{
    CAudioChannelSet dry;
    Constant(dry, 2, 4, 1.0f);
    CAudioChannelSet wet;
    Constant(wet, 2, 4, 3.0f);
    CAudioChannelSet out;
    Constant(out, 1, 4, 0.0f);
    out.Resize(1, 4, false);
    float weight = 0.5f;
    Crossfade(dry, wet, out, 4, weight, 0.0f);
    EXPECT_EQ(1, out.GetCount());
    // 1 + 0.5 * (3 - 1) = 2.
    EXPECT_EQ(2.0f, out.GetChannel(0).GetData()[0]);
    EXPECT_EQ(1.0f, dry.GetChannel(1).GetData()[0]);
}

TEST(Crossfade, WeightMovesEvenWhenNoChannelCanBeWritten)
{
    CSilentChannelList dry(1, 8);
    CSilentChannelList out(1, 8);
    float weight = 1.0f;
    // Eight steps of -0.25 pass 0 and are clamped there. The weight must advance even with no
    // writable channel, or the fade would never end.
    EXPECT_FALSE(Crossfade(dry, dry, out, 8, weight, -0.25f));
    EXPECT_EQ(0.0f, weight);
}

TEST(ApplyGainRamp, FadesInPlaceAndClamps)
{
    CAudioChannelSet signal;
    Constant(signal, 1, 6, 2.0f);
    float gain = 0.5f;
    // The gains are 0.5, 0.75 and then 1.0; on the signal of 2 that gives 1, 1.5 and 2. Reaching
    // the limit returns false.
    EXPECT_FALSE(ApplyGainRamp(signal, signal, 6, gain, 0.25f));
    const float expected[6] = {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f};
    for (int32_t j = 0; j < 6; ++j)
    {
        EXPECT_EQ(expected[j], signal.GetChannel(0).GetData()[j]) << j;
    }
    EXPECT_EQ(1.0f, gain);
    gain = 0.5f;
    // One step from 0.5 to 0.25 stays between the limits, so the ramp is still running.
    EXPECT_TRUE(ApplyGainRamp(signal, signal, 1, gain, -0.25f));
    EXPECT_EQ(0.25f, gain);
}
