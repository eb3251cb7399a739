/*
 * Feeds synthetic signals to the peak, RMS and combined VU meters and compares the readings with
 * levels worked out beforehand or recomputed from the signal. The usual order is Initialize,
 * SetParameters, RunModule, then UpdateOutputs before output values are read and UpdateCurves
 * before curves are read; getters such as GetLevel follow the run directly. The VU module joins
 * both meters: inputs 0 to 7 and outputs 0 to 4 are the peak part, the rest the RMS part. Later
 * tests cover the time-stamped level history, cloning, silence and allocation-free publishing.
 */
#include "products/older/CLevelHistory.h"
#include "products/older/CPeakMeterModule.h"
#include "products/older/CRMSMeterModule.h"
#include "products/older/CVUMeterModule.h"
#include "products/older/MeterEditions.h"

#include "params/IChangeFlag.h"
#include "params/ICurveInfo.h"
#include "params/IParamInfo.h"
#include "plugin/CCurveEntry.h"
#include "plugin/CCurveEntryArray.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "testing/CAllocationScope.h"
#include "testing/DSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace dsptest;

namespace
{
// At this rate one millisecond is 44.1 samples, so the block lengths below are round times: 441
// samples are 10 ms, 4410 are 100 ms and 22050 are half a second.
constexpr double kMeterRate = 44100.0;

// Peak: Attack, Hold, Release, Reverse, Amount, Offset, Clip Reset, Max Reset.
CValueVector PeakValues(float attack = 0.0f, float hold = 0.0f, float release = 700.0f, float reverse = 0.0f,
                        float amount = 100.0f, float offset = 0.0f, float clipReset = 0.0f,
                        float maxReset = 0.0f)
{
    // The order must match the peak meter's input list, because modules read parameters by index.
    // With the defaults here the attack and hold are zero, and Reverse 0, Amount 100 and Offset 0
    // leave the transformed level equal to the plain one.
    return Values({attack, hold, release, reverse, amount, offset, clipReset, maxReset});
}

// RMS: Average, Reverse, Amount, Offset, Max Reset.
CValueVector RMSValues(float average = 500.0f, float maxReset = 0.0f)
{
    // Reverse, Amount and Offset stay at their neutral values, so a test varies just the window
    // length in milliseconds and the reset switch.
    return Values({average, 0.0f, 100.0f, 0.0f, maxReset});
}

std::vector<float> Constant(int32_t count, float value)
{
    return std::vector<float>(static_cast<size_t>(count), value);
}

// Copies the names into strings so that a whole list can be compared in one expectation, which
// checks count and order together.
std::vector<std::string> Names(const IParamInfoList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetAt(i)->GetName());
    return names;
}

std::vector<std::string> CurveNames(const ICurveInfoList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetAt(i)->GetName());
    return names;
}

/** The RMS meter's sum of squares of the newest `count` samples of `signal`, as the window adds them. */
double SumOfNewestSquares(const std::vector<float>& signal, int64_t count)
{
    // The product is formed in float and then widened, so the rounding of each term matches the
    // meter's and the tests can compare to 1e-9. The count must not exceed the signal's length, or
    // the unsigned start index would wrap round.
    double sum = 0.0;
    for (size_t i = signal.size() - static_cast<size_t>(count); i < signal.size(); ++i)
        sum += static_cast<double>(signal[i] * signal[i]);
    return sum;
}
} // namespace

TEST(MeterModules, DescribeThemselvesAsTheProductsShowThem)
{
    CPeakMeterModule peak;
    CRMSMeterModule rms;
    CVUMeterModule vu;
    EXPECT_STREQ("Peak Vimbrel", peak.GetDescription().GetTitle());
    EXPECT_STREQ("2", peak.GetDescription().GetVersion());
    EXPECT_STREQ("RMS Vimbrel", rms.GetDescription().GetTitle());
    EXPECT_STREQ("1", rms.GetDescription().GetVersion());
    EXPECT_STREQ("Vu Vimbrel", vu.GetDescription().GetTitle());
    EXPECT_STREQ("Peak & RMS Signal Analyzer", vu.GetDescription().GetComment());

    const std::vector<std::string> peakInputs = {"Attack", "Hold",   "Release",    "Reverse",
                                                 "Amount", "Offset", "Clip Reset", "Max Reset"};
    const std::vector<std::string> rmsInputs = {"Average", "Reverse", "Amount", "Offset", "Max Reset"};
    // The combined module takes the eight peak inputs first and the five RMS inputs after them.
    // Tests that address VU inputs by number, such as 7 and 12 for the two Max Reset switches,
    // depend on this order.
    std::vector<std::string> vuInputs = peakInputs;
    vuInputs.insert(vuInputs.end(), rmsInputs.begin(), rmsInputs.end());
    EXPECT_EQ(vuInputs, Names(vu.GetInputParameters()));
    EXPECT_EQ((std::vector<std::string>{"Peak", "Transformed Peak", "Clip", "Clip Memory", "Max Peak", "RMS",
                                        "Transformed RMS", "Max RMS"}),
              Names(vu.GetOutputParameters()));
    EXPECT_EQ((std::vector<std::string>{"Peak", "Transformed Peak", "RMS Peak", "Transformed RMS"}),
              CurveNames(vu.GetOutputCurves()));
    // The RMS meter has two setup parameters of its own, but the combined module exposes none of
    // them.
    EXPECT_EQ((std::vector<std::string>{"min Gain", "max RMS time"}), Names(rms.GetSetupParameters()));
    EXPECT_EQ(0, vu.GetSetupParameters().GetCount());
    EXPECT_EQ(1, vu.GetPins().GetInputCount());
    // The meters analyse a signal and give out no audio, hence one input pin and no output pin.
    EXPECT_EQ(0, vu.GetPins().GetOutputCount());
    EXPECT_EQ(4, vu.GetCurveFunctions().GetCount());
    EXPECT_EQ(4, vu.GetCurveChangeFlags().GetCount());
    EXPECT_EQ(8, vu.GetOutputValues().GetCount());
}

TEST(MeterModules, FullScaleSineReadsZeroPeakAndMinusThreeRMS)
{
    CVUMeterModule vu;
    vu.Initialize(kMeterRate, nullptr, true);
    // Half a second of 1 kHz is 500 whole cycles. The mean square of a full-scale sine is 0.5, and
    // 10 log10(0.5) = -3.0103 dB is the RMS reading expected at output 5.
    RunModule(vu, Sine(1000.0, kMeterRate, static_cast<int32_t>(kMeterRate * 0.5)), 512);
    vu.UpdateOutputs();
    EXPECT_NEAR(0.0, vu.GetOutputValues().GetValue(0), 0.01);
    EXPECT_NEAR(-3.0103, vu.GetOutputValues().GetValue(5), 0.05);
    EXPECT_EQ(0.0f, vu.GetOutputValues().GetValue(2)) << "a sine of amplitude 1 never exceeds 1";
}

TEST(MeterModules, RMSReadsTheTrueLevelDownToTheFloor)
{
    // Steps of 5 are exact in a double, so the loop does reach -60, the floor itself. At 0 dB RMS
    // the sine's amplitude is 1.414, which shows that the RMS reading is not limited by samples
    // beyond 1.
    for (double level = 0.0; level >= -60.0; level -= 5.0)
    {
        // A sine whose RMS is `level` dB.
        const double amplitude = std::sqrt(2.0) * std::pow(10.0, level / 20.0);
        // A fresh meter per level keeps the louder samples of the previous pass out of the window.
        CRMSMeterModule rms;
        rms.Initialize(kMeterRate, nullptr, true);
        RunModule(rms, Sine(1000.0, kMeterRate, 44100, amplitude), 441);
        EXPECT_NEAR(level, rms.GetLevel(), 0.05) << level;
    }
    CRMSMeterModule rms;
    rms.Initialize(kMeterRate, nullptr, true);
    RunModule(rms, Sine(1000.0, kMeterRate, 44100, 0.01), 441);
    EXPECT_NEAR(-43.0103, rms.GetLevel(), 0.05) << "a -40 dBFS sine";
    // This sine has an RMS of about -93 dB. The same meter is used again, so the one-second run
    // must also push the earlier, louder sine out of the window before the floor can be read
    // exactly.
    RunModule(rms, Sine(1000.0, kMeterRate, 44100, std::pow(10.0, -90.0 / 20.0)), 441);
    EXPECT_EQ(-60.0f, rms.GetLevel()) << "below the range the floor";
}

TEST(MeterModules, SilenceAndAnEmptyWindowReadTheFloor)
{
    CVUMeterModule vu;
    vu.Initialize(kMeterRate, nullptr, true);
    RunModule(vu, Constant(4096, 0.0f), 512);
    vu.UpdateOutputs();
    // Outputs 2 and 3 are left out because they are the clip flag and its memory, which are not
    // levels in dB.
    for (int32_t output : {0, 1, 4, 5, 6, 7})
        EXPECT_EQ(-60.0f, vu.GetOutputValues().GetValue(output)) << output;

    CRMSMeterModule rms;
    rms.Initialize(kMeterRate, nullptr, true);
    // An average of 0 ms gives a window of no samples. There is then no mean to take, and the
    // meter must report the floor even though the input is at full scale.
    rms.SetParameters(RMSValues(0.0f));
    RunModule(rms, Constant(1000, 1.0f), 100);
    EXPECT_EQ(0, rms.GetWindowLength());
    EXPECT_EQ(-60.0f, rms.GetLevel());
}

TEST(MeterModules, PeakFallsTwentydBInTheReleaseTime)
{
    for (float release : {700.0f, 100.0f, 2000.0f})
    {
        CPeakMeterModule peak;
        peak.Initialize(kMeterRate, nullptr, true);
        peak.SetParameters(PeakValues(0.0f, 0.0f, release));
        RunModule(peak, Constant(1000, 1.0f), 256);
        EXPECT_FLOAT_EQ(1.0f, peak.GetEnvelope());
        // The release time is the time for a fall of 20 dB, a factor of ten. For 700 ms this is
        // 30870 samples of silence, after which the envelope should have gone from 1.0 to 0.1.
        const auto samples = static_cast<int32_t>(std::lround(release * kMeterRate / 1000.0));
        RunModule(peak, Constant(samples, 0.0f), 256);
        EXPECT_NEAR(-20.0, peak.GetLevel(), 0.05) << release;
        // Converting the linear envelope here as well checks that GetLevel and GetEnvelope
        // describe the same state.
        EXPECT_NEAR(-20.0, 20.0 * std::log10(peak.GetEnvelope()), 0.05) << release;
    }
}

TEST(MeterModules, HoldKeepsTheEnvelopeForTheHoldLength)
{
    for (float hold : {10.0f, 0.0f, 123.4f})
    {
        CPeakMeterModule peak;
        peak.Initialize(kMeterRate, nullptr, true);
        peak.SetParameters(PeakValues(0.0f, hold, 100.0f));
        // The hold length is rounded down to whole samples: 123.4 ms is 5441.9 samples and gives
        // 5441. Rounding to nearest would give 5442 and fail the next check.
        const auto length = static_cast<int64_t>(std::floor(hold * kMeterRate / 1000.0));
        EXPECT_EQ(length, peak.GetHoldLength());
        RunModule(peak, Constant(500, 0.5f), 64);
        // Exactly the hold length of silence must leave the envelope untouched, bit for bit. With
        // a hold of 0 this run is empty, and the very first silent sample below already starts the
        // release.
        RunModule(peak, Constant(static_cast<int32_t>(length), 0.0f), 64);
        EXPECT_EQ(0.5f, peak.GetEnvelope()) << "held for " << hold << " ms";
        RunModule(peak, Constant(1, 0.0f), 1);
        EXPECT_LT(peak.GetEnvelope(), 0.5f) << "released after " << hold << " ms";
    }
}

TEST(MeterModules, AttackRisesTowardsThePeak)
{
    CPeakMeterModule peak;
    peak.Initialize(kMeterRate, nullptr, true);
    // An attack of 10 ms is 441 samples, the length of the run that follows. The remaining
    // distance to 1.0 shrinks to a tenth in that time, so the envelope should stand at 1 - 0.1 =
    // 0.9.
    peak.SetParameters(PeakValues(10.0f));
    RunModule(peak, Constant(441, 1.0f), 64);
    // 20 dB of the distance is covered per attack time.
    EXPECT_NEAR(0.9, peak.GetEnvelope(), 1e-3);
}

TEST(MeterModules, ClipRisesOnlyBeyondOneAndItsMemoryHoldsUntilTheResetChanges)
{
    CPeakMeterModule peak;
    peak.Initialize(kMeterRate, nullptr, true);
    // A square wave between exactly 1 and -1 sits on the limit without passing it. Clipping is a
    // strict comparison, so neither the flag nor the memory may rise.
    std::vector<float> square(1000);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
    RunModule(peak, square, 100);
    peak.UpdateOutputs();
    EXPECT_NEAR(0.0f, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputPeak), 1e-6);
    EXPECT_EQ(0.0f, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputClip));
    EXPECT_EQ(0.0f, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputClipMemory));

    // One negative sample just beyond the limit is enough, so the magnitude is what counts. It
    // falls in the sixth of ten blocks and the outputs are updated once at the end, so the flag
    // has to survive the four clean blocks after it.
    square[500] = -1.0001f;
    RunModule(peak, square, 100);
    peak.UpdateOutputs();
    EXPECT_EQ(1.0f, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputClip));
    EXPECT_EQ(1.0f, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputClipMemory));
    // A quiet run clears the clip flag at the next update, while the memory stays up until its
    // reset parameter changes.
    RunModule(peak, Constant(100, 0.1f), 100);
    peak.UpdateOutputs();
    EXPECT_EQ(0.0f, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputClip));
    EXPECT_EQ(1.0f, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputClipMemory));
    // These values equal the ones in force. Setting parameters must not reset the memory by
    // itself, or a host that sends the same values repeatedly would wipe it.
    peak.SetParameters(PeakValues());
    EXPECT_EQ(1.0f, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputClipMemory))
        << "no change, no reset";
    // The Clip Reset value goes from 0 to 1. The output is read without another UpdateOutputs, so
    // SetParameters has to clear the published value at once.
    peak.SetParameters(PeakValues(0, 0, 700, 0, 100, 0, 1.0f));
    EXPECT_EQ(0.0f, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputClipMemory));
}

TEST(MeterModules, MaxResetActsOnEveryChangeOfState)
{
    CVUMeterModule vu;
    vu.Initialize(kMeterRate, nullptr, true);
    RunModule(vu, Constant(22050, 0.5f), 512);
    vu.UpdateOutputs();
    EXPECT_NEAR(-6.02, vu.GetOutputValues().GetValue(4), 0.01);
    EXPECT_NEAR(-6.02, vu.GetOutputValues().GetValue(7), 0.05);
    // A full second of silence lets the current levels fall, which separates them from the stored
    // maximum.
    RunModule(vu, Constant(44100, 0.0f), 512);
    vu.UpdateOutputs();
    EXPECT_NEAR(-6.02, vu.GetOutputValues().GetValue(4), 0.01) << "the maximum is kept";

    // The vector starts from each parameter's default, so the two Max Reset entries at 7 and 12
    // are the ones the test sets on purpose.
    CValueVector values(13);
    for (int32_t i = 0; i < 13; ++i)
        values.SetValue(i, vu.GetInputParameters().GetAt(i)->GetDefault());
    values.SetValue(7, 1.0f);
    values.SetValue(12, 1.0f);
    vu.SetParameters(values);
    EXPECT_EQ(-60.0f, vu.GetOutputValues().GetValue(4));
    EXPECT_EQ(-60.0f, vu.GetOutputValues().GetValue(7));

    // At 0.25 the level is -12.04 dB, below the earlier -6.02 dB. The new maximum can be read only
    // because the reset really discarded the old one.
    RunModule(vu, Constant(22050, 0.25f), 512);
    vu.UpdateOutputs();
    EXPECT_NEAR(-12.04, vu.GetOutputValues().GetValue(4), 0.01);
    values.SetValue(7, 0.0f);
    values.SetValue(12, 0.0f);
    vu.SetParameters(values);
    EXPECT_EQ(-60.0f, vu.GetOutputValues().GetValue(4)) << "switching back off resets too";
    EXPECT_EQ(-60.0f, vu.GetOutputValues().GetValue(7));
}

TEST(MeterModules, ShorteningTheWindowRemovesExactlyTheOldestSurplus)
{
    CRMSMeterModule rms;
    rms.Initialize(kMeterRate, nullptr, true);
    rms.SetParameters(RMSValues(100.0f));
    ASSERT_EQ(4410, rms.GetWindowLength());
    // The window holds 4410 samples but receives 3000, so it is still partly filled. Its count and
    // sum must cover what has arrived, not the full length.
    const std::vector<float> signal = Noise(3000, 0.5, 11);
    RunModule(rms, signal, 500);
    EXPECT_EQ(3000, rms.GetWindowCount());
    EXPECT_NEAR(SumOfNewestSquares(signal, 3000), rms.GetSum(), 1e-9);

    // 20 ms is 882 samples, so 3000 - 882 = 2118 of the oldest squares must leave the sum. This
    // happens inside SetParameters, before another sample is processed.
    rms.SetParameters(RMSValues(20.0f));
    EXPECT_EQ(882, rms.GetWindowLength());
    EXPECT_EQ(882, rms.GetWindowCount());
    EXPECT_NEAR(SumOfNewestSquares(signal, 882), rms.GetSum(), 1e-9);

    // Lengthening keeps the sum and lets the window fill again.
    rms.SetParameters(RMSValues(100.0f));
    EXPECT_EQ(882, rms.GetWindowCount());
    EXPECT_NEAR(SumOfNewestSquares(signal, 882), rms.GetSum(), 1e-9);
    // Blocks of 333 do not divide 1000, so the last block is a single sample. The total of 882 +
    // 1000 = 1882 is still below 4410, and nothing may leave the window.
    const std::vector<float> more = Noise(1000, 0.25, 12);
    RunModule(rms, more, 333);
    // Rebuilds what the window should contain: the 882 samples kept from the first signal followed
    // by the new ones.
    std::vector<float> all(signal.end() - 882, signal.end());
    all.insert(all.end(), more.begin(), more.end());
    EXPECT_EQ(1882, rms.GetWindowCount());
    EXPECT_NEAR(SumOfNewestSquares(all, 1882), rms.GetSum(), 1e-9);
}

TEST(MeterModules, TheRunningSumForgetsWhatLeftTheWindow)
{
    CRMSMeterModule rms;
    rms.Initialize(kMeterRate, nullptr, true);
    rms.SetParameters(RMSValues(10.0f));
    RunModule(rms, Noise(44100 * 5, 0.9, 3), 1000);
    // A window of 10 ms is 441 samples, so this run replaces its content exactly once. The
    // expected sum is 441 * 0.001 * 0.001 = 4.41e-4, small enough that rounding errors left over
    // from 220500 loud samples would show.
    RunModule(rms, Constant(441, 0.001f), 441);
    // Five seconds of loud noise leave no trace once the window holds only the quiet part.
    EXPECT_NEAR(-60.0, rms.GetLevel(), 0.05);
    EXPECT_NEAR(441 * 1e-6, rms.GetSum(), 1e-9);
}

TEST(MeterModules, NonFiniteInputDoesNotPoisonTheMeters)
{
    CVUMeterModule vu;
    vu.Initialize(kMeterRate, nullptr, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The huge samples are finite, but their squares, about 1e76, do not fit in a float. They
    // therefore test overflow in the RMS sum separately from the NaN and infinity cases.
    RunModule(vu, {nan, inf, -inf, nan, 1e38f, -1e38f}, 6);
    vu.UpdateOutputs();
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_TRUE(std::isfinite(vu.GetOutputValues().GetValue(i))) << i;
    // Once the huge samples have left the window and the envelope has released, both read the sine.
    RunModule(vu, Sine(1000.0, kMeterRate, 44100 * 4, 0.5), 512);
    vu.UpdateOutputs();
    // The sine of amplitude 0.5 peaks at -6.02 dB and its RMS lies 3.01 dB lower. A single NaN
    // left in the envelope or the running sum would make these readings fail for good.
    EXPECT_NEAR(-6.02, vu.GetOutputValues().GetValue(0), 0.01);
    EXPECT_NEAR(-9.03, vu.GetOutputValues().GetValue(5), 0.05);
}

TEST(MeterModules, HostileParametersAndSampleRatesStayFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, negative, huge and NaN rates all feed the conversion of times into sample counts,
    // where a bad value could turn into an invalid length or a division by zero.
    for (double rate : {44100.0, 0.0, -1.0, 1e9, std::numeric_limits<double>::quiet_NaN()})
    {
        CVUMeterModule vu;
        vu.Initialize(rate, nullptr, true);
        CValueVector values(13);
        // The index modulo 3 spreads NaN, a huge positive and a huge negative value over the
        // thirteen inputs, so index 0 gets NaN, 1 gets 1e30 and 2 gets -1e30.
        for (int32_t i = 0; i < 13; ++i)
            values.SetValue(i, i % 3 == 0 ? nan : (i % 3 == 1 ? 1e30f : -1e30f));
        vu.SetParameters(values);
        RunModule(vu, Noise(2048, 1.0), 256);
        vu.UpdateOutputs();
        vu.UpdateCurves();
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_TRUE(std::isfinite(vu.GetOutputValues().GetValue(i))) << rate << " " << i;
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(vu.GetCurveFunctions().GetAt(c)->GetValue(-1.0f))) << rate;
        EXPECT_GE(vu.GetTailSize(), 0);
    }
}

TEST(MeterModules, TransformedPeakFollowsAmountOffsetAndReverse)
{
    struct SCase
    {
        float reverse, amount, offset;
        float expected; // for a peak of -20 dB
    };
    // The level is treated as a distance above the -60 dB floor. Reverse turns -20 into -60 + 20 =
    // -40. Amount scales the distance, so 200 % gives 40 * 2 - 60 = 20. Offset adds a percentage
    // of the 60 dB range, so 50 adds 30. The last case combines them: -40 is 20 above the floor,
    // half is 10, giving -50, and -10 % takes off 6 for -56.
    const SCase cases[] = {{0, 100, 0, -20.0f},
                           {1, 100, 0, -40.0f},
                           {0, 200, 0, 20.0f},
                           {0, 100, 50, 10.0f},
                           {1, 50, -10, -56.0f}};
    for (const SCase& c : cases)
    {
        CPeakMeterModule peak;
        peak.Initialize(kMeterRate, nullptr, true);
        peak.SetParameters(PeakValues(0, 0, 700, c.reverse, c.amount, c.offset));
        RunModule(peak, Constant(100, 0.1f), 100);
        peak.UpdateOutputs();
        const float level = peak.GetOutputValues().GetValue(CPeakMeterModule::OutputPeak);
        EXPECT_NEAR(-20.0f, level, 0.01);
        EXPECT_NEAR(c.expected, peak.GetOutputValues().GetValue(CPeakMeterModule::OutputTransformedPeak),
                    0.02)
            << c.reverse << " " << c.amount << " " << c.offset;
        // The transformed curve must agree with the output value at time 0, so both paths have to
        // use the same formula.
        peak.UpdateCurves();
        EXPECT_NEAR(c.expected, peak.GetCurveFunctions().GetAt(1)->GetValue(0.0f), 0.02);
    }
}

TEST(MeterModules, HistoryReturnsTheRecordedLevelsAtTheirTimes)
{
    CPeakMeterModule peak;
    peak.Initialize(kMeterRate, nullptr, true);
    peak.SetParameters(PeakValues(0, 0, 0));
    // Clearing both flags first means that the checks after the loop see flags raised by new
    // points, not by the setup.
    for (IChangeFlag* flag : {peak.GetCurveChangeFlags().GetAt(0), peak.GetCurveChangeFlags().GetAt(1)})
        flag->Clear();
    // One level per second: 1.0, 0.5, 0.25 ... (release 0 follows the input at once).
    std::vector<float> recorded;
    for (int32_t second = 0; second < 10; ++second)
    {
        const float value = std::pow(0.5f, static_cast<float>(second));
        RunModule(peak, Constant(44100, value), 4410);
        peak.UpdateCurves();
        recorded.push_back(peak.GetLevel());
    }
    EXPECT_TRUE(peak.GetCurveChangeFlags().GetAt(0)->IsSet());
    EXPECT_TRUE(peak.GetCurveChangeFlags().GetAt(1)->IsSet());
    const IParamFunction& history = *peak.GetCurveFunctions().GetAt(0);
    // Curve times are seconds relative to the newest point, with the past negative. Going back 8
    // seconds reads index 9 - 8 = 1; the point before that is already beyond the stored span.
    for (int32_t back = 0; back <= 8; ++back)
        EXPECT_FLOAT_EQ(recorded[static_cast<size_t>(9 - back)], history.GetValue(-static_cast<float>(back)))
            << back << " s back";
    // Half way between two points, half way between their levels.
    EXPECT_NEAR((recorded[9] + recorded[8]) / 2, history.GetValue(-0.5f), 1e-4);
    EXPECT_EQ(-60.0f, history.GetValue(-8.5f)) << "older than eight seconds";
    // A time after the newest point returns the newest level; there is no extrapolation.
    EXPECT_EQ(recorded[9], history.GetValue(1.0f));

    // No new time, no new point: only a parameter change raises the transformed curve's flag.
    peak.GetCurveChangeFlags().GetAt(0)->Clear();
    peak.GetCurveChangeFlags().GetAt(1)->Clear();
    peak.UpdateCurves();
    EXPECT_FALSE(peak.GetCurveChangeFlags().GetAt(0)->IsSet());
    EXPECT_FALSE(peak.GetCurveChangeFlags().GetAt(1)->IsSet());
    peak.SetParameters(PeakValues(0, 0, 0, 1.0f));
    peak.UpdateCurves();
    EXPECT_FALSE(peak.GetCurveChangeFlags().GetAt(0)->IsSet());
    EXPECT_TRUE(peak.GetCurveChangeFlags().GetAt(1)->IsSet());
    // The new setting applies to points recorded before it as well. Three seconds back the level
    // is 20 log10(1/64) = -36.12 dB, and reversed it reads -60 + 36.12 = -23.88 dB.
    EXPECT_FLOAT_EQ(-60.0f - recorded[6], peak.GetCurveFunctions().GetAt(1)->GetValue(-3.0f));
}

TEST(MeterModules, AResetInTheFirstSecondsLeavesNothingRecent)
{
    CRMSMeterModule rms;
    rms.Initialize(kMeterRate, nullptr, true);
    RunModule(rms, Constant(22050, 0.5f), 512);
    rms.UpdateCurves();
    EXPECT_NEAR(-6.02, rms.GetHistory().GetValue(0.0f), 0.05);
    // The sample counter starts again while the recorded points remain. Their times have to be
    // shifted so that they lie before the new zero, or they would look newer than points still to
    // come.
    rms.Initialize(kMeterRate, nullptr, false);
    ASSERT_GE(rms.GetHistory().GetPointsCount(), 1);
    // The stored times went below zero, not round to huge positive ones.
    EXPECT_LT(rms.GetHistory().GetPointTime(0), 0);
    // The meter has now run 0.1 s since the reset. Reading at -0.05 s falls inside that time,
    // while -0.5 s reaches 0.4 s before the reset, where the old points must not show.
    RunModule(rms, Constant(4410, 0.0f), 441);
    rms.UpdateCurves();
    EXPECT_EQ(-60.0f, rms.GetHistory().GetValue(-0.05f));
    EXPECT_EQ(-60.0f, rms.GetHistory().GetValue(-0.5f)) << "the old points are out of reach";
}

TEST(MeterModules, HistoryCopiesWithoutAllocatingAndReadsBack)
{
    CLevelHistory history;
    history.SetPointsPerSecond(1000.0);
    history.SetLength(8000);
    history.SetDefaultValue(-60.0f);
    // The last time is 19994 and the step is 7. The points within 8000 units of it go back to
    // 12000, which makes 7994 / 7 + 1 = 1143. Starting at -2000 also takes negative times through
    // the ring.
    for (int64_t t = -2000; t < 20000; t += 7)
        history.AddPoint(t, static_cast<float>(t % 60) - 60.0f);
    EXPECT_EQ(1143, history.GetPointsCount()) << "points older than eight seconds were dropped";
    // The copy is built before the allocation count begins, so its own storage is not counted. It
    // is left unconfigured, and the comparison below also needs the rate, length and default value
    // to come across.
    CLevelHistory copy;
    {
        CAllocationScope scope;
        ASSERT_TRUE(CLevelMeterModule::CopyHistory(copy, history));
        EXPECT_EQ(0, scope.GetCount());
    }
    // The range starts before the oldest point and ends after the newest, and the uneven step
    // lands mostly between points, so the default, interpolation and the newest value are all
    // compared.
    for (float x = -9.0f; x <= 0.5f; x += 0.0137f)
        EXPECT_EQ(history.GetValue(x), copy.GetValue(x)) << x;
    // A point at the time of the last one is refused, because times in the history must increase.
    EXPECT_FALSE(history.AddPoint(history.GetPointTime(history.GetPointsCount() - 1), 0.0f));

    // More points than the ring holds: the oldest go.
    CLevelHistory dense;
    dense.SetPointsPerSecond(1000.0);
    // The length is far greater than the 10000 times added, so age removes nothing here and the
    // ring's capacity is the limit that applies.
    dense.SetLength(1000000);
    for (int64_t t = 0; t < 10000; ++t)
        dense.AddPoint(t, 1.0f);
    EXPECT_EQ(CLevelHistory::kCapacity, dense.GetPointsCount());
    EXPECT_EQ(10000 - CLevelHistory::kCapacity, dense.GetPointTime(0));
}

TEST(MeterModules, MeasuringAndPublishingAllocateNothing)
{
    CVUMeterModule vu;
    vu.Initialize(kMeterRate, nullptr, true);
    vu.SetMaxBlockSize(512);
    const std::vector<float> signal = Noise(512, 0.5);
    CValueVectorSet sources = Sources({{1, 2, 300, 0, 100, 0, 0, 1, 200, 1, 50, 0, 1}});
    // The first run and curve update happen before counting starts, so one-time setup and the
    // parameter change itself stay outside the measurement.
    RunModule(vu, signal, 512, &sources);
    vu.UpdateCurves();
    // The clone stays alive through the loop, like a copy held by a reader while the module goes
    // on updating its curves.
    std::unique_ptr<IParamFunction> published(vu.GetCurveFunctions().GetAt(1)->Clone());
    CStridedChannelView view(const_cast<float*>(signal.data()), 0, 512);
    CSingleChannelList inputs(&view, false);
    CSingleChannelList outputs(nullptr, false);
    CAllocationScope scope;
    for (int32_t block = 0; block < 50; ++block)
    {
        vu.Process(inputs, outputs, 512, &sources);
        vu.UpdateOutputs();
        vu.UpdateCurves();
    }
    EXPECT_EQ(0, scope.GetCount());
}

TEST(MeterModules, CloneIsADeepCopy)
{
    CVUMeterModule vu;
    vu.Initialize(kMeterRate, nullptr, true);
    RunModule(vu, Constant(4410, 0.5f), 441);
    vu.UpdateCurves();
    std::unique_ptr<IDSPModule> clone(vu.Clone());
    // Three seconds of silence in the clone must not reach the original. If the two shared an
    // envelope, a window or a history, the original's level would fall as well.
    RunModule(*clone, Constant(44100 * 3, 0.0f), 441);
    clone->UpdateOutputs();
    clone->UpdateCurves();
    vu.UpdateOutputs();
    EXPECT_NEAR(-6.02, vu.GetOutputValues().GetValue(0), 0.01);
    EXPECT_EQ(-60.0f, clone->GetOutputValues().GetValue(0));
    // The clone's curves are its own: the original's history still ends at -6 dB.
    EXPECT_NEAR(-6.02, vu.GetCurveFunctions().GetAt(0)->GetValue(0.0f), 0.01);
    EXPECT_EQ(-60.0f, clone->GetCurveFunctions().GetAt(0)->GetValue(0.0f));
    // Its newest point is three seconds after the copied one, so the level it inherited from the
    // original now reads at -3 s.
    EXPECT_NEAR(-6.02, clone->GetCurveFunctions().GetAt(0)->GetValue(-3.0f), 0.01);
}

TEST(MeterModules, SilenceRunsTheTailThenSkips)
{
    CVUMeterModule vu;
    vu.Initialize(kMeterRate, nullptr, true);
    RunModule(vu, Constant(4410, 1.0f), 441);
    const int32_t tail = vu.GetTailSize();
    // Three release times of 20 dB each bring a full-scale peak down 60 dB to the floor. With a
    // release of 700 ms that is 92610 samples, plus 1024, giving 93634.
    EXPECT_EQ(static_cast<int32_t>(3 * 700 * 44.1 + 1024), tail);
    vu.ResetSilenceCounter();
    CSingleChannelList none(nullptr, false);
    int32_t computed = 0;
    // ProcessSilence returns true while it still computes the tail. The length is rounded up to
    // whole blocks: 183 blocks of 512 are 93696 samples, the first multiple not below 93634.
    while (vu.ProcessSilence(none, 512, nullptr))
        computed += 512;
    EXPECT_GE(computed, tail);
    EXPECT_LT(computed, tail + 512);
    EXPECT_LT(vu.GetPeakMeter().GetLevel(), -59.9f);
    const int64_t counter = vu.GetPeakMeter().GetSampleCounter();
    // A skipped block must still advance both sample counters, since they give the history its
    // time. Otherwise the curves would stand still during silence.
    vu.ProcessSilence(none, 512, nullptr);
    EXPECT_EQ(counter + 512, vu.GetPeakMeter().GetSampleCounter());
    EXPECT_EQ(counter + 512, vu.GetRMSMeter().GetSampleCounter());
}

TEST(MeterModules, CurvesPublishToReadersWithoutAllocating)
{
    ASSERT_TRUE(RegisterMeterClasses());
    CVUMeterModule vu;
    vu.Initialize(kMeterRate, nullptr, true);
    // Prepared off the audio thread, as the effect does when it is made.
    CCurveEntryArray entries(vu.GetOutputCurves(), vu.GetCurveFunctions());
    // This first publish may wait for readers. The ones inside the loop use NeverWait, as they
    // stand for calls made on the audio thread.
    entries.PublishChanges(vu.GetCurveChangeFlags(), vu.GetCurveFunctions(), ECurvePublishMode::Wait);
    std::vector<float> recorded;
    int64_t allocations = 0;
    for (int32_t step = 0; step < 40; ++step)
    {
        RunModule(vu, Constant(4410, 0.9f - 0.02f * static_cast<float>(step)), 4410);
        recorded.push_back(vu.GetPeakMeter().GetLevel());
        // The scope opens after RunModule and push_back, which may allocate, so the count covers
        // just the updates and the publishing.
        CAllocationScope scope;
        vu.UpdateOutputs();
        vu.UpdateCurves();
        entries.PublishChanges(vu.GetCurveChangeFlags(), vu.GetCurveFunctions(),
                               ECurvePublishMode::NeverWait);
        allocations += scope.GetCount();
    }
    EXPECT_EQ(0, allocations);
    // A reader's copy holds the levels at their times, a tenth of a second apart.
    std::unique_ptr<IParamFunction> history(entries.GetEntry(0)->GetFunction());
    std::unique_ptr<IParamFunction> transformed(entries.GetEntry(1)->GetFunction());
    ASSERT_TRUE(history && transformed);
    // One point is stored per 4410 samples, so index 39 - back lies back * 0.1 s in the past. With
    // the default Reverse, Amount and Offset the transformed curve equals the plain one, hence the
    // same expected level for both.
    for (int32_t back = 0; back < 40; ++back)
    {
        const float level = recorded[static_cast<size_t>(39 - back)];
        EXPECT_NEAR(level, history->GetValue(-0.1f * static_cast<float>(back)), 1e-4) << back;
        EXPECT_NEAR(level, transformed->GetValue(-0.1f * static_cast<float>(back)), 1e-4) << back;
    }
}
