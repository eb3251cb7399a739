/*
 * Runs the spectrum engine on tones, silence, noise and speech and compares its powers, curves and
 * frequencies with values worked out by hand, by FFTW or by a second engine. Samples enter through
 * PushSample or PushSamples and change the bin powers as frames complete. UpdateSpectrum turns
 * those powers into level curves in decibels and returns whether there was anything new, and
 * UpdateStatistics brings the centre and edge frequencies up to date. So a test pushes, updates
 * and only then reads a curve, while GetBinPower can be read straight after pushing. Where the
 * level of one bin is checked, the tone lies at bin * rate / n.
 */
#include "products/analyzer/CSpectrumAnalyzer.h"

#include "testing/CAllocationScope.h"
#include "testing/DSPTestSupport.h"
#include "testing/SpokenRecording.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace dsptest;

namespace
{
constexpr double kAnalyzerRate = 44100.0;

/** An engine at N samples, one frame, no smoothing, the module's maximum frequency. */
void ConfigureUnsmoothed(CSpectrumAnalyzer& engine, int32_t n, double rate = kAnalyzerRate,
                         int32_t frames = 1)
{
    // The two zeros are the attack and release times. With both at 0 each finished frame replaces
    // the powers outright, so a test can predict levels from the last n samples alone.
    engine.Configure(n, rate, 0.0f, 0.0f, frames, 22000.0f);
}

// Nothing is polled between the samples, so if several frames complete in one call, an unsmoothed
// engine with one frame keeps the powers of the last of them only.
void Push(CSpectrumAnalyzer& engine, const std::vector<float>& samples)
{
    for (float x : samples)
    {
        engine.PushSample(x);
    }
}

// Reads the curve as UpdateSpectrum last built it. Samples pushed or settings changed since then
// do not show until the next UpdateSpectrum.
float Level(const CSpectrumAnalyzer& engine, int32_t bin)
{
    return engine.GetInstantCurve().GetTable().GetSample(bin);
}
} // namespace

TEST(CSpectrumAnalyzerTest, BinCountAndAxisFollowSizeRateAndMaximumFrequency)
{
    CSpectrumAnalyzer engine;
    ConfigureUnsmoothed(engine, 2048);
    const auto& table = engine.GetInstantCurve().GetTable();
    // The axis steps by rate / (n - 1), not rate / n: 22000 * 2047 / 44100 is 1021.2, and 1023
    // points are the count that goes with it. The maximum is 1023 steps, about 22039 Hz, so the
    // axis reaches slightly past the 22000 Hz asked for.
    EXPECT_EQ(1023, table.GetCount());
    EXPECT_EQ(1023, engine.GetBinCount());
    EXPECT_FLOAT_EQ(static_cast<float>(1023 * 44100.0 / 2047), table.GetMax());
    EXPECT_EQ(0.0f, table.GetMin());
    // Below twice the maximum frequency the curve has more points than bins.
    ConfigureUnsmoothed(engine, 2048, 32000.0);
    // Here 22000 * 2047 / 32000 is 1407.3, which gives 1409 points by the same rule.
    EXPECT_EQ(1409, engine.GetBinCount());
    Push(engine, Sine(1000.0, 32000.0, 4096));
    ASSERT_TRUE(engine.UpdateSpectrum());
    // A real transform of 2048 samples has bins 0 to 1024. Points from 1025 on have no bin behind
    // them and must read the floor even while a tone is sounding.
    for (int32_t k = 1025; k < 1409; ++k)
    {
        ASSERT_EQ(CSpectrumAnalyzer::kFloor, Level(engine, k)) << k;
    }
}

TEST(CSpectrumAnalyzerTest, BinCentredFullScaleSineReadsZerodB)
{
    for (int32_t n : {256, 2048, 16384})
    {
        // The last bin, n / 4, is 11025 Hz at every size, so a scaling error that depends on the
        // size would show at one fixed frequency.
        for (int32_t bin : {10, 100, n / 4})
        {
            // A new engine for each tone keeps the powers of the previous one out of the result.
            CSpectrumAnalyzer engine;
            ConfigureUnsmoothed(engine, n);
            // Exactly n samples complete one frame, and the tone makes a whole number of cycles in
            // them, so its peak falls on the bin and not between two bins.
            Push(engine, Sine(bin * kAnalyzerRate / n, kAnalyzerRate, n));
            ASSERT_TRUE(engine.UpdateSpectrum());
            EXPECT_NEAR(0.0, Level(engine, bin), 0.01) << "n = " << n << ", bin " << bin;
        }
    }
}

TEST(CSpectrumAnalyzerTest, SilenceReadsTheFloorAndNoFrequencies)
{
    CSpectrumAnalyzer engine;
    ConfigureUnsmoothed(engine, 2048);
    Push(engine, std::vector<float>(3 * 2048, 0.0f));
    ASSERT_TRUE(engine.UpdateSpectrum());
    engine.UpdateStatistics();
    // The average is held to exactly the floor as well. It is a mean of decibel values, so it
    // stays there only if each update it has taken in was at the floor.
    for (const CSpectrumAnalyzer::CCurve* curve :
         {&engine.GetInstantCurve(), &engine.GetPeakCurve(), &engine.GetAverageCurve()})
    {
        for (int32_t k = 0; k < curve->GetTable().GetCount(); ++k)
        {
            ASSERT_EQ(CSpectrumAnalyzer::kFloor, curve->GetTable().GetSample(k)) << k;
        }
    }
    // With no point above the floor the three frequencies fall back to 0, the start of the axis,
    // and not to the middle, where equal weights would put a centroid.
    EXPECT_EQ(0.0f, engine.GetCenterFrequency());
    EXPECT_EQ(0.0f, engine.GetMinFrequency());
    EXPECT_EQ(0.0f, engine.GetMaxFrequency());
}

TEST(CSpectrumAnalyzerTest, RecordingMatchesAnIndependentPeriodogramFrameByFrame)
{
    const std::vector<float> recording =
        SpokenRecording("A spectrum of speech, frame by frame.", static_cast<int32_t>(kAnalyzerRate));
    // More than 20000 samples guarantee at least four whole frames at the larger size, 4096.
    ASSERT_GT(recording.size(), 20000u) << "espeak-ng and sox make the test recording";
    for (int32_t n : {512, 4096})
    {
        CSpectrumAnalyzer engine;
        ConfigureUnsmoothed(engine, n);
        const int32_t bins = engine.GetBinCount();
        std::vector<double> frame(n);
        std::vector<fftw_complex> spectrum(n / 2 + 1);
        // The plan keeps the addresses of both vectors, so neither may be resized before
        // fftw_destroy_plan. The loop below only overwrites their contents.
        fftw_plan plan = fftw_plan_dft_r2c_1d(n, frame.data(), spectrum.data(), FFTW_ESTIMATE);
        int32_t compared = 0;
        // Frames follow one another without overlap, as the engine is set to one frame. A
        // remainder shorter than n is pushed to neither side.
        for (size_t start = 0; start + n <= recording.size(); start += n)
        {
            double windowSum = 0.0;
            for (int32_t i = 0; i < n; ++i)
            {
                // A Hann window whose end points are both zero, because the divisor is n - 1.
                // Dividing by n would give slightly different levels.
                const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (n - 1));
                windowSum += w;
                frame[i] = w * recording[start + i];
                engine.PushSample(recording[start + i]);
            }
            fftw_execute(plan);
            ASSERT_TRUE(engine.UpdateSpectrum());
            for (int32_t k = 0; k < bins && k <= n / 2; ++k)
            {
                // A sine of amplitude 1 on a bin has a magnitude of windowSum / 2 there, so 4 *
                // magnitude squared / windowSum squared is 1, or 0 dB. Amplitude 0.1 gives 0.01,
                // or -20 dB.
                const double power = 4.0 *
                                     (spectrum[k][0] * spectrum[k][0] + spectrum[k][1] * spectrum[k][1]) /
                                     (windowSum * windowSum);
                const double expected = 10.0 * std::log10(power);
                // Bins close to the -120 dB floor are left out. A power of exactly 0 becomes minus
                // infinity in log10 and fails this test too, so it never reaches the comparison.
                if (expected > -100.0)
                {
                    ASSERT_NEAR(expected, Level(engine, k), 0.01)
                        << "n = " << n << ", frame at " << start << ", bin " << k;
                    ++compared;
                }
            }
        }
        fftw_destroy_plan(plan);
        // Guards against a pass in which nearly every bin was skipped as too quiet.
        EXPECT_GT(compared, 1000) << n;
    }
}

TEST(CSpectrumAnalyzerTest, SmoothingFollowsAttackAndReleaseTimes)
{
    const int32_t n = 1024;
    // The release lasts ten frames, so the exponent release / n below is 10 and the coefficient is
    // the tenth root of 0.01, about 0.631 per frame.
    const float release = 10.0f * n;
    CSpectrumAnalyzer engine;
    engine.Configure(n, kAnalyzerRate, 0.0f, release, 1, 22000.0f);
    // One release time, in frames of n samples: the gap to the new power shrinks to 1 %.
    EXPECT_NEAR(0.01, std::pow(engine.GetReleaseCoefficient(), release / n), 1e-6);
    EXPECT_EQ(0.0f, engine.GetAttackCoefficient());
    const int32_t bin = 40;
    Push(engine, Sine(bin * kAnalyzerRate / n, kAnalyzerRate, n));
    const float loud = engine.GetBinPower(bin);
    EXPECT_NEAR(1.0, loud, 0.01); // attack 0: the first frame is taken whole
    // Ten silent frames multiply the power by 0.631 ten times, which leaves 1 % of it. The power
    // is read directly, so no UpdateSpectrum is needed.
    Push(engine, std::vector<float>(static_cast<size_t>(release), 0.0f));
    EXPECT_NEAR(0.01 * loud, engine.GetBinPower(bin), 1e-4);
    // Both times 0: the last frame alone.
    ConfigureUnsmoothed(engine, n);
    // One silent frame is enough for exactly 0. Any remaining release would leave a fraction of
    // the old power.
    Push(engine, std::vector<float>(n, 0.0f));
    EXPECT_EQ(0.0f, engine.GetBinPower(bin));
}

TEST(CSpectrumAnalyzerTest, OverlappingFramesCompleteEveryFractionOfTheSize)
{
    const int32_t n = 1024;
    CSpectrumAnalyzer engine;
    ConfigureUnsmoothed(engine, n, kAnalyzerRate, 4);
    // Takes the update that is pending after Configure. Without this call the first poll in the
    // loop would report it as a completed frame at sample 1.
    ASSERT_TRUE(engine.UpdateSpectrum());
    std::vector<int32_t> completions;
    for (int32_t i = 1; i <= 3 * n; ++i)
    {
        engine.PushSample(0.0f);
        // Polling after each sample makes i the exact number of samples pushed when a frame
        // completes.
        if (engine.UpdateSpectrum())
        {
            completions.push_back(i);
        }
    }
    // The first frame needs all 1024 samples and the next ones follow every 256: 1024, 1280 and so
    // on up to 3072, which makes nine.
    ASSERT_GE(completions.size(), 9u);
    for (size_t i = 0; i < completions.size(); ++i)
    {
        EXPECT_EQ(n + static_cast<int32_t>(i) * n / 4, completions[i]) << i;
    }
}

TEST(CSpectrumAnalyzerTest, PeakHoldsOrDecaysAndAverageIsTheMeanOfUpdates)
{
    const int32_t n = 512;
    const int32_t bin = 20;
    const std::vector<float> tone = Sine(bin * kAnalyzerRate / n, kAnalyzerRate, n, 0.1); // -20 dB
    const std::vector<float> silence(n, 0.0f);
    CSpectrumAnalyzer engine;
    ConfigureUnsmoothed(engine, n);
    // The reset counts as one update at the floor in the mean checked below, which is why that
    // mean divides by 3 and not by 2.
    engine.ResetAverage();
    Push(engine, tone);
    ASSERT_TRUE(engine.UpdateSpectrum());
    const float loud = Level(engine, bin);
    EXPECT_NEAR(-20.0, loud, 0.01);
    Push(engine, silence);
    ASSERT_TRUE(engine.UpdateSpectrum());
    // No decay: the peak holds; the average of (ResetAverage's floor,) loud and floor.
    EXPECT_EQ(loud, engine.GetPeakCurve().GetTable().GetSample(bin));
    // The mean is taken over decibels, not powers: (-120 - 20 - 120) / 3 is about -86.7 dB.
    EXPECT_NEAR((-120.0 + loud - 120.0) / 3.0, engine.GetAverageCurve().GetTable().GetSample(bin), 1e-4);
    engine.ResetPeak();
    // No sample came in since the last update, so the reset alone must make the curves due for
    // rebuilding. The powers are still those of silence, which leaves the new peak at the floor.
    ASSERT_TRUE(engine.UpdateSpectrum());
    EXPECT_EQ(CSpectrumAnalyzer::kFloor, engine.GetPeakCurve().GetTable().GetSample(bin));

    // 0.01 dB per sample: after one frame of silence the peak is n * 0.01 dB lower.
    Push(engine, tone);
    // The peak is taken when the curves are built. Without this update the silent frame would
    // replace the tone before the peak had seen it.
    engine.UpdateSpectrum();
    // Set after the tone's update, so the fall covers only the 512 silent samples: 5.12 dB, from
    // -20 to about -25.1 dB.
    engine.SetPeakDecay(0.01f);
    Push(engine, silence);
    engine.UpdateSpectrum();
    EXPECT_NEAR(loud - n * 0.01f, engine.GetPeakCurve().GetTable().GetSample(bin), 1e-3);
}

TEST(CSpectrumAnalyzerTest, ThresholdsSlopeAndOffsetShapeTheLevels)
{
    const int32_t n = 512;
    const int32_t bin = 20;
    const std::vector<float> quiet = Sine(bin * kAnalyzerRate / n, kAnalyzerRate, n, 0.001); // -60 dB
    CSpectrumAnalyzer engine;
    ConfigureUnsmoothed(engine, n);
    Push(engine, quiet);
    engine.UpdateSpectrum();
    EXPECT_NEAR(-60.0, Level(engine, bin), 0.01);
    // The threshold lies 1 dB above the tone's -60 dB, so the tone itself drops to the floor. No
    // samples are pushed from here on: each new setting must by itself make UpdateSpectrum return
    // true and work on the stored powers.
    engine.SetAbsoluteThreshold(true, -59.0f);
    ASSERT_TRUE(engine.UpdateSpectrum());
    EXPECT_EQ(CSpectrumAnalyzer::kFloor, Level(engine, bin));
    engine.SetAbsoluteThreshold(false, -59.0f);
    engine.SetOffset(10.0f);
    ASSERT_TRUE(engine.UpdateSpectrum());
    EXPECT_NEAR(-50.0, Level(engine, bin), 0.01);
    engine.SetOffset(0.0f);
    // A slope of 10 log10(2) dB per octave multiplies bin k's power by k.
    engine.SetSlope(3.0103f);
    ASSERT_TRUE(engine.UpdateSpectrum());
    // Bin 20 lies log2(20), about 4.32 octaves, above bin 1. That adds 13.0 dB and lifts the tone
    // from -60 to about -47 dB.
    EXPECT_NEAR(-60.0 + 10.0 * std::log10(double(bin)), Level(engine, bin), 0.01);
    // Slope and offset return to 0 so that the relative threshold below is measured from the plain
    // -60 dB level.
    engine.SetSlope(0.0f);
    // Relative: half way from the floor to the loudest bin (-60 dB) is -90 dB.
    engine.SetRelativeThreshold(0.5f);
    ASSERT_TRUE(engine.UpdateSpectrum());
    const auto& table = engine.GetInstantCurve().GetTable();
    for (int32_t k = 0; k < table.GetCount(); ++k)
    {
        const float level = table.GetSample(k);
        ASSERT_TRUE(level == CSpectrumAnalyzer::kFloor || level >= -90.0f) << k << " " << level;
    }
    EXPECT_NEAR(-60.0, Level(engine, bin), 0.01);
}

TEST(CSpectrumAnalyzerTest, StatisticsFindCentroidAndEdgesOfTheInstantCurve)
{
    const int32_t n = 2048;
    const int32_t bin = 64;
    CSpectrumAnalyzer engine;
    ConfigureUnsmoothed(engine, n);
    engine.SetAbsoluteThreshold(true, -60.0f); // keeps the window's far leakage out
    Push(engine, Sine(bin * kAnalyzerRate / n, kAnalyzerRate, n));
    engine.UpdateSpectrum();
    engine.UpdateStatistics();
    const auto& table = engine.GetInstantCurve().GetTable();
    // The points are spread evenly from 0 to the maximum, so the spacing is max / (count - 1),
    // about 21.56 Hz here, slightly more than the 21.53 Hz between transform bins. Expected
    // frequencies must use this spacing.
    const double step = table.GetMax() / (table.GetCount() - 1);
    EXPECT_NEAR(bin * step, engine.GetCenterFrequency(), 0.5 * step);
    // The window spreads a centred tone into both neighbouring bins at about -6 dB, well above the
    // -60 dB threshold. The edges therefore lie strictly on either side of the tone, but no more
    // than three points away.
    EXPECT_LT(engine.GetMinFrequency(), bin * step);
    EXPECT_GT(engine.GetMaxFrequency(), bin * step);
    EXPECT_GE(engine.GetMinFrequency(), (bin - 3) * step - 1e-3);
    EXPECT_LE(engine.GetMaxFrequency(), (bin + 3) * step + 1e-3);
}

TEST(CSpectrumAnalyzerTest, NonFiniteSamplesDoNotStayInThePowers)
{
    const int32_t n = 256;
    CSpectrumAnalyzer engine;
    // Smoothing is on because it mixes old powers into new ones: a NaN that once entered a power
    // would stay in it through every later frame.
    engine.Configure(n, kAnalyzerRate, 100.0f, 1000.0f, 2, 22000.0f);
    std::vector<float> bad = Sine(1000.0, kAnalyzerRate, n);
    bad[10] = std::numeric_limits<float>::quiet_NaN();
    bad[20] = std::numeric_limits<float>::infinity();
    Push(engine, bad);
    // Four more frame lengths of good samples move the bad ones out of every frame before the
    // powers are read.
    Push(engine, Sine(1000.0, kAnalyzerRate, 4 * n));
    engine.UpdateSpectrum();
    engine.UpdateStatistics();
    for (int32_t k = 0; k < engine.GetBinCount(); ++k)
    {
        ASSERT_TRUE(std::isfinite(engine.GetBinPower(k))) << k;
        ASSERT_TRUE(std::isfinite(engine.GetAverageCurve().GetTable().GetSample(k))) << k;
    }
    EXPECT_TRUE(std::isfinite(engine.GetCenterFrequency()));
}

TEST(CSpectrumAnalyzerTest, PreparedEngineChangesEveryPrecisionWithoutAllocating)
{
    for (double rate : {44100.0, 96000.0, 8000.0})
    {
        CSpectrumAnalyzer engine;
        // Prepare is given the largest size, frame count and point count used below. The point
        // count depends on the rate: at 8000 Hz the axis up to 22000 Hz needs far more points than
        // the transform has bins.
        engine.Prepare(16384, CSpectrumAnalyzer::kMaxFrameCount,
                       CSpectrumAnalyzer::BinCount(16384, rate, 22000.0f));
        // Starts after Prepare, so its allocations are not counted and those of Configure, pushing
        // and updating are.
        CAllocationScope scope;
        for (int32_t n = 16384; n >= 32; n /= 2)
        {
            // Seven frames do not divide any of the sizes evenly, and 64 frames exceed the
            // smallest size of 32 samples.
            for (int32_t frames : {1, 7, 64})
            {
                engine.Configure(n, rate, 10.0f, 1000.0f, frames, 22000.0f);
                for (int32_t i = 0; i < 2 * n; ++i)
                {
                    engine.PushSample(0.5f);
                }
                engine.UpdateSpectrum();
                engine.UpdateStatistics();
            }
        }
        EXPECT_EQ(0, scope.GetCount()) << rate;
    }
}

TEST(CSpectrumAnalyzerTest, TailCoversReleaseAndPeakFall)
{
    CSpectrumAnalyzer engine;
    engine.Configure(2048, kAnalyzerRate, 0.0f, 22050.0f, 1, 22000.0f);
    // One release time takes the power to 1 %, which is 20 dB, so 120 dB down to the floor take
    // six: 6 * 22050 = 132300 samples. Two frame lengths, 4096, are added.
    EXPECT_EQ(static_cast<int32_t>(120 * 22050.0 * 0.05) + 4096, engine.GetTailSize());
    engine.SetPeakDecay(0.0001f);
    // At 0.0001 dB per sample the peak needs about 1.2 million samples for 120 dB. This exceeds
    // the release part and replaces it; the two are not added.
    EXPECT_EQ(static_cast<int32_t>(120 / 0.0001f) + 4096, engine.GetTailSize());
    // Six times this release is far beyond the range of int32_t, yet the tail must stay positive.
    engine.Configure(2048, kAnalyzerRate, 0.0f, 1e30f, 1, 22000.0f);
    EXPECT_GT(engine.GetTailSize(), 0);
}

TEST(CSpectrumAnalyzerTest, UnconfiguredEngineTakesSamplesAndHasNoPoints)
{
    CSpectrumAnalyzer engine;
    engine.PushSample(1.0f);
    // A new engine has one update pending. The second call finds nothing new, although a sample
    // was pushed, because no frame can complete without a size.
    EXPECT_TRUE(engine.UpdateSpectrum());
    EXPECT_FALSE(engine.UpdateSpectrum());
    engine.UpdateStatistics();
    EXPECT_EQ(0.0f, engine.GetCenterFrequency());
    EXPECT_EQ(0, engine.GetInstantCurve().GetTable().GetCount());
    // Hostile settings are ignored or limited.
    engine.Configure(1000, kAnalyzerRate, 0.0f, 0.0f, 1, 22000.0f);
    engine.Configure(1024, 0.0, 0.0f, 0.0f, 1, 22000.0f);
    engine.Configure(1024, std::numeric_limits<double>::quiet_NaN(), 0.0f, 0.0f, 1, 22000.0f);
    EXPECT_EQ(0, engine.GetFftSize());
    // At a rate of 1 Hz the axis would need 22000 * 1023, over 22 million points, so the point
    // count is limited along with the frame count.
    engine.Configure(1024, 1.0, 0.0f, 0.0f, 1000000, 22000.0f);
    EXPECT_EQ(CSpectrumAnalyzer::kMaxFrameCount, engine.GetFrameCount());
    EXPECT_EQ(CSpectrumAnalyzer::kMaxBinCount, engine.GetBinCount());
}

// Blocks are pushed in runs between frame completions; the powers must be those of pushing the same
// samples one by one, whatever the block size, the frames' staggering or the stride.
TEST(CSpectrumAnalyzerTest, BlocksGiveThePowersOfTheirSamplesOneByOne)
{
    struct Case
    {
        int32_t n;
        int32_t frames;
    };
    const auto input = Noise(20000, 0.7, 3);
    std::vector<float> interleaved(2 * input.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        interleaved[2 * i] = input[i];
        // The slots between the samples hold -1, so a read with the wrong stride changes the
        // powers and cannot pass unnoticed.
        interleaved[2 * i + 1] = -1.0f;
    }
    // Three and seven frames do not divide their sizes, so the gaps between completions cannot all
    // be equal. With 64 frames of 64 samples a frame completes at each sample, leaving runs of
    // one.
    for (const Case& c : {Case{256, 1}, Case{256, 3}, Case{2048, 7}, Case{64, 64}})
    {
        CSpectrumAnalyzer single;
        single.Configure(c.n, kRate, 30.0f, 900.0f, c.frames, 22000.0f);
        Push(single, input);
        // Blocks of 1 and 7 end inside a run, while 3000 samples hold many completions at the
        // small sizes. The final block is cut to what is left, 2000 samples for that size.
        for (int32_t block : {1, 7, 100, 512, 3000})
        {
            for (int64_t stride : {1, 2})
            {
                SCOPED_TRACE("n " + std::to_string(c.n) + ", " + std::to_string(c.frames) +
                             " frames, blocks of " + std::to_string(block) + ", stride " +
                             std::to_string(stride));
                CSpectrumAnalyzer blocks;
                blocks.Configure(c.n, kRate, 30.0f, 900.0f, c.frames, 22000.0f);
                const float* data = stride == 1 ? input.data() : interleaved.data();
                const auto total = static_cast<int32_t>(input.size());
                for (int32_t first = 0; first < total; first += block)
                {
                    blocks.PushSamples(data + first * stride, stride, std::min(block, total - first));
                }
                for (int32_t k = 0; k < single.GetBinCount(); ++k)
                {
                    // Compared exactly, without a tolerance. The powers are smoothed over all
                    // earlier frames, so a single frame completed at a different sample would show
                    // here.
                    ASSERT_EQ(single.GetBinPower(k), blocks.GetBinPower(k)) << k;
                }
            }
        }
    }
    // A stride of 0 repeats one sample, as that many single pushes of it.
    CSpectrumAnalyzer single;
    CSpectrumAnalyzer repeated;
    for (CSpectrumAnalyzer* engine : {&single, &repeated})
    {
        engine->Configure(256, kRate, 0.0f, 0.0f, 2, 22000.0f);
    }
    Push(single, std::vector<float>(700, 0.25f));
    const float quarter = 0.25f;
    repeated.PushSamples(&quarter, 0, 700);
    for (int32_t k = 0; k < single.GetBinCount(); ++k)
    {
        ASSERT_EQ(single.GetBinPower(k), repeated.GetBinPower(k)) << k;
    }
}

// While nothing reads the curves, PrepareStatistics alone keeps the frequencies where an engine that
// rebuilds its curves at every poll has them, bit for bit, and leaves the curves alone; both are those of
// the curve's points by the plain formula (its powers of ten summed bin by bin).
TEST(CSpectrumAnalyzerTest, FrequenciesFollowTheInputWhetherOrNotTheCurvesAreRebuilt)
{
    CSpectrumAnalyzer rebuilt;
    CSpectrumAnalyzer statisticsOnly;
    for (CSpectrumAnalyzer* engine : {&rebuilt, &statisticsOnly})
    {
        // Both engines get the same thresholds, slope and offset, so the path without curves has
        // to apply all of the level shaping as well.
        engine->Prepare(16384, CSpectrumAnalyzer::kMaxFrameCount, 8192);
        engine->Configure(4096, 48000.0, 100.0f, 5000.0f, 2, 22000.0f);
        engine->SetAbsoluteThreshold(true, -90.0f);
        engine->SetRelativeThreshold(0.2f);
        engine->SetSlope(3.0f);
        engine->SetOffset(-6.0f);
    }
    // A sine gliding upwards over noise, then a pause.
    std::vector<float> input = Noise(96000, 0.01, 8);
    double phase = 0.0;
    for (size_t i = 0; i < 72000; ++i)
    {
        // The phase is summed step by step, so the frequency can rise from 200 to 3800 Hz without
        // a jump in the waveform.
        phase += 2.0 * kPi * (200.0 + 0.05 * static_cast<double>(i)) / 48000.0;
        input[i] += static_cast<float>(0.5 * std::sin(phase));
    }
    std::fill(input.begin() + 80000, input.end(), 0.0f);
    CAllocationScope scope;
    int32_t changes = 0;
    float previous = 0.0f;
    // With two frames of 4096 samples one completes every 2048, so blocks of 1103 give some polls
    // with a new frame and some without.
    for (size_t first = 0; first < input.size(); first += 1103)
    {
        const auto count = static_cast<int32_t>(std::min<size_t>(1103, input.size() - first));
        for (CSpectrumAnalyzer* engine : {&rebuilt, &statisticsOnly})
        {
            engine->PushSamples(input.data() + first, 1, count);
            engine->UpdateStatistics();
            engine->PrepareStatistics();
        }
        // Both engines have taken in the same samples at this point, but only the first has built
        // curves in earlier rounds. Equality here shows that building them does not affect the
        // frequencies.
        ASSERT_EQ(rebuilt.GetCenterFrequency(), statisticsOnly.GetCenterFrequency()) << first;
        ASSERT_EQ(rebuilt.GetMinFrequency(), statisticsOnly.GetMinFrequency()) << first;
        ASSERT_EQ(rebuilt.GetMaxFrequency(), statisticsOnly.GetMaxFrequency()) << first;
        rebuilt.UpdateSpectrum();
        // The engine that never rebuilt a curve reports the frequencies of the other's new curve, as the
        // formula has them from its points.
        const auto& curve = rebuilt.GetInstantCurve().GetTable();
        double sum = 0.0;
        double weighted = 0.0;
        bool aboveFloor = false;
        for (int32_t k = 0; k < curve.GetCount(); ++k)
        {
            const float level = curve.GetSample(k);
            // A point at the floor still adds 10^(-120 / 10) = 1e-12 to the sums. The total is
            // therefore never 0 when it divides.
            const double power = level == CSpectrumAnalyzer::kFloor ? 1e-12 : std::pow(10.0, level / 10.0);
            sum += power;
            weighted += k * power;
            aboveFloor = aboveFloor || level > CSpectrumAnalyzer::kFloor;
        }
        const double x0 = curve.GetMin();
        const double span = (curve.GetMax() - x0) / (curve.GetCount() - 1);
        // Rounded to float just once, at the end, because the engine's value is compared for
        // equality. A curve entirely at the floor yields the start of the axis.
        const float center = static_cast<float>(aboveFloor ? x0 + span * (weighted / sum) : x0);
        // This call comes after PrepareStatistics, so the centre now belongs to the powers that
        // include this block.
        statisticsOnly.UpdateStatistics();
        ASSERT_EQ(center, statisticsOnly.GetCenterFrequency()) << first;
        changes += statisticsOnly.GetCenterFrequency() != previous ? 1 : 0;
        previous = statisticsOnly.GetCenterFrequency();
    }
    EXPECT_EQ(0, scope.GetCount());
    EXPECT_GT(changes, 40) << "the centre frequency follows the glide";
    for (int32_t k = 0; k < statisticsOnly.GetBinCount(); ++k)
    {
        // UpdateSpectrum was never called on this engine, so its peak curve must not have moved,
        // however loud the input was.
        ASSERT_EQ(CSpectrumAnalyzer::kFloor, statisticsOnly.GetPeakCurve().GetTable().GetSample(k)) << k;
    }
}
