/*
 * Checks the channel views, the lists that group them, and the functions that copy, add, clear and
 * scan their samples. A view describes samples by base, first index, length and stride; lists hand
 * out views, and the channel operations walk them by stride. Views without writable data and
 * silent channels with stride zero pass through the same functions, so these cases are tested next
 * to the ordinary ones. The quiet scans take a plain float pointer instead and are run once for
 * each available implementation.
 */
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CSilentChannelList.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/ChannelOperations.h"
#include "plugin/dsp/ProcessorFeatures.h"
#include "plugin/dsp/detail/QuietScanKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
/** A channel set of `channels` x `length` samples, sample j of channel c = base + 100 c + j. */
void Fill(CAudioChannelSet& set, int32_t channels, int32_t length, float base)
{
    // Resizes first, since the buffers are written directly afterwards. With base 0, sample 6 of
    // channel 1 becomes 106, so a value tells which channel and position it came from.
    set.Resize(channels, length, false);
    for (int32_t c = 0; c < channels; ++c)
    {
        for (int32_t j = 0; j < length; ++j)
        {
            set.GetBuffer(c).GetData()[j] = base + 100.0f * c + j;
        }
    }
}
} // namespace

TEST(StridedChannelView, LengthFollowsStrideAndDataIsBasePlusFirstIndex)
{
    float samples[10] = {};
    // The third argument counts array elements, not samples: ten elements at stride 2 hold five
    // samples.
    CStridedChannelView byTwo(samples, 1, 10, 2);
    EXPECT_EQ(5, byTwo.GetLength());
    EXPECT_EQ(2, byTwo.GetStride());
    EXPECT_EQ(samples + 1, byTwo.GetData());
    // Stride 0 reads one element over and over, so the length cannot be divided by the stride and
    // is taken as given.
    CStridedChannelView repeated(samples, 0, 10, 0);
    EXPECT_EQ(10, repeated.GetLength());
    CStridedChannelView empty;
    EXPECT_EQ(nullptr, empty.GetData());
    EXPECT_EQ(0, empty.GetLength());
}

TEST(StridedChannelView, OwnedBaseIsFreedOnceAndCopiesDoNotOwn)
{
    // AddressSanitizer reports a leak or a double free if ownership is wrong.
    CStridedChannelView owned(new float[8](), 0, 8, 1, true);
    CStridedChannelView copy(owned);
    CStridedChannelView assigned;
    assigned = owned;
    EXPECT_EQ(owned.GetData(), copy.GetData());
    EXPECT_EQ(owned.GetData(), assigned.GetData());
}

TEST(SilentChannelList, ReadsZerosAndCannotBeWritten)
{
    CSilentChannelList silent(2, 64);
    ASSERT_EQ(2, silent.GetCount());
    for (int32_t c = 0; c < 2; ++c)
    {
        // The cast selects the const overload, which answers readable zeros; the non-const one
        // below answers a channel with null data, so nobody can write into the shared silence.
        const IAudioChannel& channel = static_cast<const CSilentChannelList&>(silent).GetChannel(c);
        EXPECT_EQ(64, channel.GetLength());
        EXPECT_EQ(0, channel.GetStride());
        for (int32_t j = 0; j < 64; ++j)
        {
            // With stride 0 each index lands on element 0, so readers must multiply by the stride
            // and not step through the pointer.
            EXPECT_EQ(0.0f, channel.GetData()[j * channel.GetStride()]);
        }
        EXPECT_EQ(nullptr, silent.GetChannel(c).GetData());
    }
}

TEST(SingleChannelList, NullChannelIsEmptyAndAnyIndexAnswersTheChannel)
{
    CSingleChannelList none(nullptr, false);
    EXPECT_EQ(0, none.GetCount());
    float samples[4] = {};
    CStridedChannelView view(samples, 0, 4);
    CSingleChannelList one(&view, false);
    EXPECT_EQ(1, one.GetCount());
    EXPECT_EQ(&view, &one.GetChannel(0));
    // The index is not used to choose or to check; callers have to respect GetCount themselves.
    EXPECT_EQ(&view, &one.GetChannel(1));
    CSingleChannelList owning(new CStridedChannelView(samples, 0, 4), true);
    EXPECT_EQ(1, owning.GetCount());
}

TEST(AudioChannelArray, NullArrayIsEmpty)
{
    CAudioChannelArray none(nullptr, false, 3);
    EXPECT_EQ(0, none.GetCount());
    // With the flag set, the list takes over an array made with new[], so the test does not delete
    // it.
    CAudioChannelArray owned(new CStridedChannelView[2], true, 2);
    EXPECT_EQ(2, owned.GetCount());
}

TEST(AudioChannelSet, GrowingKeepsExistingSamplesAndNonExactResizeKeepsCapacity)
{
    CAudioChannelSet set;
    Fill(set, 1, 16, 1.0f);
    set.Resize(2, 16, false);
    ASSERT_EQ(2, set.GetCount());
    for (int32_t j = 0; j < 16; ++j)
    {
        EXPECT_EQ(1.0f + j, set.GetChannel(0).GetData()[j]);
    }
    set.Resize(2, 4, false);
    EXPECT_EQ(4, set.GetChannel(0).GetLength());
    // Shrinking from 16 to 4 samples keeps room for 16, so growing back needs no new memory; the
    // exact resize below gives that room up.
    EXPECT_EQ(16, set.GetBuffer(0).GetCapacity());
    set.Resize(2, 4, true);
    EXPECT_EQ(4, set.GetBuffer(0).GetCapacity());
}

TEST(ChannelOperations, CopyOntoItselfDoesNothingAndTwoToOneCopiesChannelZero)
{
    CAudioChannelSet two;
    Fill(two, 2, 7, 0.0f);
    CopyChannels(two, two, 7);
    EXPECT_EQ(106.0f, two.GetChannel(1).GetData()[6]);

    CAudioChannelSet one;
    Fill(one, 1, 7, -50.0f);
    CopyChannels(two, one, 7);
    for (int32_t j = 0; j < 7; ++j)
    {
        // The samples must equal channel 0 alone. A mix of both channels would show the offset of
        // 100 from channel 1.
        EXPECT_EQ(static_cast<float>(j), one.GetChannel(0).GetData()[j]);
    }
}

TEST(ChannelOperations, CopyAndAddHonourStridesOnEveryCount)
{
    // Interleaved stereo destination, planar source; counts around the 4-sample unrolling.
    for (int32_t count : {0, 1, 3, 4, 5, 8, 11})
    {
        CAudioChannelSet planar;
        Fill(planar, 2, count, 1.0f);
        // Two extra elements at the end keep the value -1, so a write past the count can be seen.
        std::vector<float> interleaved(2 * count + 2, -1.0f);
        CStridedChannelView views[2] = {CStridedChannelView(interleaved.data(), 0, 2 * count, 2),
                                        CStridedChannelView(interleaved.data(), 1, 2 * count, 2)};
        CAudioChannelArray list(views, false, 2);
        CopyChannels(planar, list, count);
        AddChannels(planar, list, count);
        for (int32_t j = 0; j < count; ++j)
        {
            // One copy and one add give twice the source: for j = 0 that is 2 on the left and 202
            // on the right.
            EXPECT_EQ(2.0f * (1.0f + j), interleaved[2 * j]) << count;
            EXPECT_EQ(2.0f * (101.0f + j), interleaved[2 * j + 1]) << count;
        }
        EXPECT_EQ(-1.0f, interleaved[2 * count]) << "wrote past the count";
    }
}

TEST(ChannelOperations, WritersSkipChannelsWithoutDataAndReadSilenceAsZeros)
{
    CSilentChannelList silent(2, 8);
    CAudioChannelSet set;
    Fill(set, 2, 8, 5.0f);
    // The silent list offers null data for writing, so copy, add and clear must skip its channels
    // and not dereference them.
    CopyChannels(set, silent, 8);
    AddChannels(set, silent, 8);
    ClearChannels(silent);
    CStridedChannelView empty[1];
    CAudioChannelArray noData(empty, false, 1);
    CopyChannels(set, noData, 8);
    ClearChannels(noData);

    // Now silence is the source: its zeros are read with stride 0 and must replace the values from
    // 5 upwards that Fill wrote.
    CopyChannels(silent, set, 8);
    for (int32_t c = 0; c < 2; ++c)
    {
        for (int32_t j = 0; j < 8; ++j)
        {
            EXPECT_EQ(0.0f, set.GetChannel(c).GetData()[j]);
        }
    }
}

TEST(ChannelOperations, ClearUsesEachChannelsOwnLengthAndStride)
{
    std::vector<float> interleaved(8, 3.0f);
    // Starts at element 1 with stride 2, so the view covers elements 1, 3, 5 and 7, and the even
    // ones must keep 3.
    CStridedChannelView views[1] = {CStridedChannelView(interleaved.data(), 1, 8, 2)};
    CAudioChannelArray list(views, false, 1);
    ClearChannels(list);
    for (int32_t j = 0; j < 8; ++j)
    {
        EXPECT_EQ(j % 2 == 1 ? 0.0f : 3.0f, interleaved[j]) << j;
    }
}

TEST(ChannelOperations, QuietMeansNoMagnitudeAboveTheThreshold)
{
    // One sample set in a block of zeros, at each place the grouped scans read differently: the first and
    // last of a group of 16 or 32, the remainder after the groups, the last sample.
    const float threshold = 1e-10f;
    struct Case
    {
        int32_t count;
        int32_t at;
        float value;
        // The expected answer. A magnitude equal to the threshold is still quiet, and so is NaN,
        // because no comparison with NaN is true.
        bool quiet;
    } cases[] = {
        {16, 0, 2e-10f, false},    {16, 15, -2e-10f, false},  {17, 16, 2e-10f, false},
        {32, 31, 2e-10f, false},   {64, 40, -1.0f, false},    {95, 94, 1.0f, false},
        {64, 33, 1.0f, false},     {256, 255, -1.0f, false},  {255, 254, 2e-10f, false},
        {40, 31, INFINITY, false}, {40, 20, threshold, true}, {40, 20, -threshold, true},
        {40, 5, NAN, true},        {40, 35, NAN, true},       {0, 0, 1.0f, true},
    };
    // The scan chosen at load and each one the processor can run.
    std::vector<std::pair<const char*, bool (*)(const float*, int32_t, float)>> scans = {
        {"chosen", IsQuiet}, {"SSE2", IsQuietSSE2}};
    // The AVX2 scan may run only where the processor has these instructions; elsewhere it would
    // stop the program with an illegal instruction.
    if (processorfeatures::HasAVX2())
    {
        scans.emplace_back("AVX2", IsQuietAVX2);
    }
    for (const auto& scan : scans)
    {
        for (const Case& c : cases)
        {
            // One element more than the count, so the case with count 0 can still place its loud
            // sample at index 0, which the scan must not read.
            std::vector<float> block(static_cast<size_t>(c.count) + 1, 0.0f);
            block[static_cast<size_t>(c.at)] = c.value;
            EXPECT_EQ(c.quiet, scan.second(block.data(), c.count, threshold))
                << scan.first << " " << c.count << " " << c.at << " " << c.value;
        }
        // Past the count nothing is read.
        const std::vector<float> loudAfter = {0.0f, 0.0f, 1.0f};
        EXPECT_TRUE(scan.second(loudAfter.data(), 2, threshold)) << scan.first;
    }
}
