/*
 * Tests a wrapper that runs a left and a right instance of one module and doubles a chosen range
 * of its input parameters, while the parameters outside the range stay shared. The probe module
 * inside records the parameters, source vectors and samples it is given, so each test hands one
 * combined value list to the wrapper and compares what the two sides noted. Covered are the order
 * of the combined list, the split of values and sources on both the audio and the silence path,
 * and what Initialize and Clone leave unchanged.
 */
#include "testing/DSPTestSupport.h"
#include "testing/StereoProbeModule.h"

#include "params/IParamInfo.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/TSplitStereoModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dsptest;

namespace
{
std::vector<std::string> InputNames(const IDSPModule& module)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < module.GetInputParameters().GetCount(); ++i)
    {
        names.emplace_back(module.GetInputParameters().GetAt(i)->GetName());
    }
    return names;
}
} // namespace

TEST(TSplitStereoModule, SplitListsForEveryRange)
{
    struct Case
    {
        int32_t first;
        int32_t last;
        std::vector<std::string> names;
        std::vector<float> defaults;
    };
    // Both ends of a range count, and -1 stands for the last parameter. The left versions come as
    // a block before the right ones, so 1..-1 gives A, B (L), C (L), B (R), C (R): three
    // parameters plus two doubled. A range that starts behind the last parameter, such as 3..-1,
    // splits nothing.
    const Case cases[] = {
        {1, 1, {"A", "B (L)", "B (R)", "C"}, {1, 2, 2, 3}},
        {1, -1, {"A", "B (L)", "C (L)", "B (R)", "C (R)"}, {1, 2, 3, 2, 3}},
        {0, -1, {"A (L)", "B (L)", "C (L)", "A (R)", "B (R)", "C (R)"}, {1, 2, 3, 1, 2, 3}},
        {0, 0, {"A (L)", "A (R)", "B", "C"}, {1, 1, 2, 3}},
        {3, -1, {"A", "B", "C"}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        TSplitStereoModule<CStereoProbeModule> split(c.first, c.last);
        EXPECT_EQ(c.names, InputNames(split)) << c.first << ".." << c.last;
        std::vector<float> defaults;
        for (int32_t i = 0; i < split.GetInputParameters().GetCount(); ++i)
        {
            defaults.push_back(split.GetInputParameters().GetAt(i)->GetDefault());
        }
        EXPECT_EQ(c.defaults, defaults) << c.first << ".." << c.last;
    }

    // The split of values for a range that ends before the last parameter: A (L), A (R), B, C.
    TSplitStereoModule<CStereoProbeModule> first(0, 0);
    first.Initialize(1000.0, nullptr, false);
    // Each side takes its own A and then the shared values behind the pair: 5, 7, 8 on the left
    // and 6, 7, 8 on the right.
    first.SetParameters(Values({5.0f, 6.0f, 7.0f, 8.0f}));
    EXPECT_EQ(std::vector<float>({5.0f, 7.0f, 8.0f}), first.GetLeft().parameters);
    EXPECT_EQ(std::vector<float>({6.0f, 7.0f, 8.0f}), first.GetRight().parameters);
}

TEST(TSplitStereoModule, SidesReceiveTheirSplitOfValuesAndSources)
{
    TSplitStereoModule<CStereoProbeModule> split(1, 1);
    split.Initialize(1000.0, nullptr, true);
    // With true as its last argument, Initialize alone puts the defaults on both sides; no
    // SetParameters has run yet.
    EXPECT_EQ(std::vector<float>({1.0f, 2.0f, 3.0f}), split.GetLeft().parameters);
    EXPECT_EQ(std::vector<float>({1.0f, 2.0f, 3.0f}), split.GetRight().parameters);

    // A, B (L), B (R), C.
    split.SetParameters(Values({1.5f, 4.0f, 6.0f, 9.0f}));
    EXPECT_EQ(std::vector<float>({1.5f, 4.0f, 9.0f}), split.GetLeft().parameters);
    EXPECT_EQ(std::vector<float>({1.5f, 6.0f, 9.0f}), split.GetRight().parameters);

    // Only B (R) moves: the left side's trailing zero step is dropped.
    const CValueVectorSet sources = Sources({{1.5f, 4.0f, 6.0f, 9.0f}, {0.0f, 0.0f, 0.5f, 0.0f}});
    std::vector<float> left = {1.0f, 2.0f};
    std::vector<float> right = {3.0f, 4.0f};
    CStridedChannelView views[2] = {CStridedChannelView(left.data(), 0, 2),
                                    CStridedChannelView(right.data(), 0, 2)};
    CAudioChannelArray channels(views, false, 2);
    split.Process(channels, channels, 2, &sources);
    // Seen from the left, the second vector is A 0, B 0, C 0, so one vector remains; the right
    // side keeps it as 0, 0.5, 0.
    EXPECT_EQ(std::vector<std::vector<float>>({{1.5f, 4.0f, 9.0f}}), split.GetLeft().sourceVectors);
    EXPECT_EQ(std::vector<std::vector<float>>({{1.5f, 6.0f, 9.0f}, {0.0f, 0.5f, 0.0f}}),
              split.GetRight().sourceVectors);
    EXPECT_EQ(std::vector<float>({3.0f, 4.0f}), split.GetRight().received);

    split.Process(channels, channels, 2, nullptr);
    EXPECT_FALSE(split.GetLeft().hadSources);

    // On silence each side gets its split too.
    split.GetRight().SetTail(10);
    split.ResetSilenceCounter();
    // Zeros go in first, so the values expected below can only come from the sources given to
    // ProcessSilence.
    split.SetParameters(Values({0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(split.ProcessSilence(channels, 2, &sources));
    // The left side has no tail: it only takes its values; the right side runs on silence.
    EXPECT_EQ(std::vector<float>({1.5f, 4.0f, 9.0f}), split.GetLeft().parameters);
    EXPECT_EQ(std::vector<std::vector<float>>({{1.5f, 6.0f, 9.0f}, {0.0f, 0.5f, 0.0f}}),
              split.GetRight().sourceVectors);
}

TEST(TSplitStereoModule, InitializeLeavesTheListAloneAndCopiesKeepTheRange)
{
    TSplitStereoModule<CStereoProbeModule> split(1, -1);
    // Index 3 of A, B (L), C (L), B (R), C (R) is a right-hand entry, whose name carries the added
    // suffix.
    const IParamInfo* before = split.GetInputParameters().GetAt(3);
    const IValueFormatter* formatter = before->GetFormatter();
    split.Initialize(48000.0, nullptr, true);
    EXPECT_EQ(before, split.GetInputParameters().GetAt(3));
    // Not even rewritten: a host thread may be formatting a text with it meanwhile.
    EXPECT_EQ(formatter, before->GetFormatter());
    EXPECT_STREQ("B (R)", before->GetName());

    std::unique_ptr<IDSPModule> clone(split.Clone());
    EXPECT_EQ(InputNames(split), InputNames(*clone));
    clone->SetParameters(Values({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    auto& copy = static_cast<TSplitStereoModule<CStereoProbeModule>&>(*clone);
    // From 1, 2, 3, 4, 5 the right side takes A = 1, B (R) = 4 and C (R) = 5. The original still
    // has its defaults, so the two share no side.
    EXPECT_EQ(std::vector<float>({1.0f, 4.0f, 5.0f}), copy.GetRight().parameters);
    EXPECT_EQ(std::vector<float>({1.0f, 2.0f, 3.0f}), split.GetRight().parameters);
}
