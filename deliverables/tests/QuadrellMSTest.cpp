// quadrell_ms as a host sees it: the built library loaded through its entry.

#include "deliverables/tests/DeliverableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
// Loads the built library as a host would and checks what it reports about itself, that its
// default settings pass audio through unchanged, that a program chunk moves the state between
// instances, and that the limiter keeps both channels at or below 0 dBFS. Each test, and each
// limiter case, loads its own instance, so no state is shared. Audio goes through ProcessInBlocks,
// and results are read back from the output samples or the parameters.
std::string Name(CPluginHost& host, int index)
{
    return host.ParameterName(index);
}
} // namespace

TEST(QuadrellMS, DescribesItselfToTheHost)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
    AEffect* e = host.Effect();
    EXPECT_EQ(e->uniqueID, 0x766B3032);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // 67 inputs, indices 0 to 66, and six read-only outputs, 67 to 72.
    EXPECT_EQ(e->numParams, 73);
    EXPECT_EQ(e->numPrograms, 16);
    // Compared as a whole, so an additional flag fails the test just as a missing one does.
    EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(host.EffectName(), "Torvane's Mid/Side Quad");
    EXPECT_EQ(host.VendorString(), "Torvane Audio");
    EXPECT_EQ(host.Dispatch(effGetVendorVersion), 1000);

    // Samples both ends of each group. Index 73 is one past the last parameter and must give a
    // fixed name.
    const std::vector<std::pair<int, std::string>> names = {
        {0, "Bypass"},        {1, "Center"},        {2, "Limiter"},
        {6, "Clip Reset"},    {7, "Pre (M)"},       {17, "Freq 1 (M)"},
        {37, "Pre (S)"},      {66, "Post (S)"},     {67, "OUT:Compression (M)"},
        {68, "OUT:Peak (M)"}, {72, "OUT:Clip (S)"}, {73, "Unknown"}};
    for (const auto& [index, name] : names)
        EXPECT_EQ(Name(host, index), name) << index;

    EXPECT_EQ(host.ParameterDisplay(0), "Off");
    EXPECT_EQ(host.ParameterDisplay(17), "200.00000 Hz");
    EXPECT_EQ(host.ParameterLabel(17), "Hz");
    // No audio has been processed yet, so the meter shows its resting value.
    EXPECT_EQ(host.ParameterDisplay(68), "-60.00000 dB");

    // The shipped factory bank: two programs and fourteen user slots.
    EXPECT_EQ(host.ProgramName(0), "Default");
    EXPECT_EQ(host.ProgramName(1), "Flat");
    EXPECT_EQ(host.ProgramName(15), "User");
}

TEST(QuadrellMS, DefaultsLeaveARecordingUntouched)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
    const auto input = Recording(44100);
    const auto output = ProcessInBlocks(host, input, {512});
    // Exact equality without a tolerance: at the defaults not even a rounding difference from the
    // mid/side conversion may show.
    EXPECT_EQ(output[0], input[0]);
    EXPECT_EQ(output[1], input[1]);
}

TEST(QuadrellMS, ProgramChunkCarriesTheStateToAnotherInstance)
{
    CPluginHost first;
    ASSERT_TRUE(first.Load(BuiltDeliverablePath("quadrell_ms"))) << first.Error();
    AEffect* e = first.Effect();
    for (int i = 1; i < 67; ++i)
        e->setParameter(e, i, static_cast<float>((i * 37) % 101) / 100.0f);
    // The bypass is set apart from the loop, whose formula would give 0 for index 0 and so leave
    // the on state untested.
    e->setParameter(e, 0, 1.0f);
    std::vector<float> expected;
    for (int i = 0; i < 67; ++i)
        expected.push_back(e->getParameter(e, i));
    void* data = nullptr;
    const intptr_t size = first.Dispatch(effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 1);
    // Copied out of the plug-in's buffer, so that the second instance restores from memory this
    // test owns.
    const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));

    CPluginHost second;
    ASSERT_TRUE(second.Load(BuiltDeliverablePath("quadrell_ms"))) << second.Error();
    ASSERT_EQ(second.Dispatch(effSetChunk, 1, size, const_cast<char*>(chunk.data())), 1);
    AEffect* s = second.Effect();
    for (int i = 0; i < 67; ++i)
        EXPECT_NEAR(s->getParameter(s, i), expected[i], 2e-6f) << Name(second, i);

    // Cut off inside an open element. It must be refused as a whole, leaving the values restored
    // above: parameter 5 stays at (5 * 37) % 101 / 100 = 0.84.
    const std::string garbage = "<Preset><inputParams><param0>";
    EXPECT_EQ(second.Dispatch(effSetChunk, 1, static_cast<intptr_t>(garbage.size()),
                              const_cast<char*>(garbage.data())),
              0);
    EXPECT_NEAR(s->getParameter(s, 5), expected[5], 2e-6f);
}

TEST(QuadrellMS, BrickwallHoldsZeroDbfsOnLeftAndRightWithOneGain)
{
    // +12 dBFS: a sine on one side only (mid and side each carry half of it), noise on both, and a pair
    // whose left is twice its right.
    constexpr int kFrames = 22050;
    // 12 dB as a factor: 10 to the power of 12 / 20, about 3.98.
    constexpr double kPeak = 3.981071705534972;
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-kPeak, kPeak);
    // 441 Hz at 44100 Hz is exactly 100 samples a period, so sample 25 lands on the crest and the
    // input really reaches the full amplitude.
    auto sine = [](double amplitude, int i)
    { return static_cast<float>(amplitude * std::sin(2.0 * M_PI * 441.0 * i / 44100.0)); };
    struct SCase
    {
        const char* name;
        SignalChannels input;
    };
    std::vector<SCase> cases = {
        {"left only", {}}, {"right only", {}}, {"noise on both", {}}, {"left twice right", {}}};
    for (SCase& c : cases)
        c.input.assign(2, std::vector<float>(kFrames, 0.0f));
    for (int i = 0; i < kFrames; ++i)
    {
        cases[0].input[0][i] = sine(kPeak, i);
        cases[1].input[1][i] = sine(kPeak, i);
        cases[2].input[0][i] = static_cast<float>(noise(random));
        cases[2].input[1][i] = static_cast<float>(noise(random));
        cases[3].input[0][i] = sine(kPeak, i);
        cases[3].input[1][i] = sine(kPeak / 2.0, i);
    }
    for (const SCase& c : cases)
    {
        CPluginHost host;
        ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
        // Looked up by name, so the test does not depend on the parameter's position.
        host.Effect()->setParameter(host.Effect(), host.FindParameter("Limiter"), 1.0f);
        const SignalChannels output = ProcessInBlocks(host, c.input, {512});
        for (size_t channel = 0; channel < 2; ++channel)
        {
            float peak = 0.0f;
            for (const float sample : output[channel])
                peak = std::max(peak, std::fabs(sample));
            // A silent channel has a peak of 0, whose logarithm is minus infinity, and so passes.
            EXPECT_LE(20.0 * std::log10(peak), 0.0) << c.name << ", channel " << channel;
        }
        // One gain for both: the louder side at twice the quieter, wherever the quieter carries sound.
        if (&c == &cases.back())
        {
            // The input has left at exactly twice right. A gain shared by both channels keeps that
            // ratio at every sample, while separate gains would bend it wherever only the louder
            // side is limited.
            for (int i = 0; i < kFrames; ++i)
            {
                // Near the zero crossings the quotient would be mostly rounding error, or a
                // division by zero.
                if (std::fabs(output[1][i]) > 1e-3f)
                {
                    ASSERT_NEAR(output[0][i] / output[1][i], 2.0f, 1e-4f) << "sample " << i;
                }
            }
        }
        // Both sides report the one gain reduction.
        const float mid =
            host.Effect()->getParameter(host.Effect(), host.FindParameter("OUT:Compression (M)"));
        const float side =
            host.Effect()->getParameter(host.Effect(), host.FindParameter("OUT:Compression (S)"));
        EXPECT_EQ(mid, side) << c.name;
        // A reading below 1 shows that the limiter did act, so the peak check above was not met by
        // an idle one.
        EXPECT_LT(mid, 1.0f) << c.name;
    }
}
