/*
 * Checks the modules under conditions a host can impose: low sample rates, a ban on allocation
 * while processing, and RMS windows that change length. The low-rate test measures level and
 * finiteness on whole runs. The other two build their buffers and channel views up front, so that
 * an allocation scope around a call counts only what the module itself does. Memory may change in
 * SetMaxBlockSize, which serves as the preparation step, but not in Process.
 */
#include "DynamicsTestSupport.h"

#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/dynamics/CDynamicsModule.h"
#include "products/dynamics/CMonoDynamicsModule.h"
#include "testing/CAllocationScope.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dyntest;

TEST(DynamicsLowRates, BothFiltersAtTheirDefaultsStayFiniteAndNearTheInputLevel)
{
    // Their Nyquist frequencies are 11025 and 16000 Hz.
    for (double rate : {22050.0, 32000.0})
    {
        for (float stages : {0.0f, 1.0f, 2.0f})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << stages << " stages");
            CDynamicsModule m;
            m.Initialize(rate, nullptr, true);
            // High Cut and SC High Cut stay at 22000 Hz, above these rates' Nyquist frequency.
            m.SetParameters(With(m, {{DynFilterOn, 1}, {DynSCFilterOn, 1}, {DynOversampling, stages}}));
            // One second of signal. The left side gets a sine whose amplitude can be fitted, the
            // right side noise whose power can be compared.
            const auto in = Sine(1000.0, rate, static_cast<int32_t>(rate), 0.5);
            const Stereo out = RunStereo(m, in, Noise(static_cast<int32_t>(rate), 0.5, 2), 256);
            ASSERT_TRUE(AllFinite(out.left));
            ASSERT_TRUE(AllFinite(out.right));
            // Only the second half is measured, which leaves the first for filters and envelopes
            // to settle. At 22050 Hz that is samples 11025 to 22049.
            const int32_t half = static_cast<int32_t>(rate / 2);
            EXPECT_NEAR(ToDb(0.5), ToDb(FitAmplitude(out.left, half, half, 1000.0, rate)), 0.5);
            // Noise keeps its level through the band-limited path.
            double inPower = 0.0;
            double outPower = 0.0;
            // Must use the same arguments as the noise given to RunStereo above, since input and
            // output power are compared over the same samples.
            const auto noise = Noise(static_cast<int32_t>(rate), 0.5, 2);
            for (int32_t i = half; i < 2 * half; ++i)
            {
                inPower += static_cast<double>(noise[i]) * noise[i];
                outPower += static_cast<double>(out.right[i]) * out.right[i];
            }
            // Within 1 dB means a power ratio between about 0.79 and 1.26.
            EXPECT_NEAR(0.0, 10.0 * std::log10(outPower / inPower), 1.0);

            CMonoDynamicsModule mono;
            mono.Initialize(rate, nullptr, true);
            mono.SetParameters(With(mono, {{DynFilterOn, 1}, {DynSCFilterOn, 1}, {DynOversampling, stages}}));
            const auto monoOut = RunChannels(mono, {in}, 256);
            ASSERT_TRUE(AllFinite(monoOut[0]));
            EXPECT_NEAR(ToDb(0.5), ToDb(FitAmplitude(monoOut[0], half, half, 1000.0, rate)), 0.5);
        }
    }
}

TEST(DynamicsRealTime, ProcessingAllocatesNothingInSteadyState)
{
    CDynamicsModule stereo;
    stereo.Initialize(48000.0, nullptr, true);
    CMonoDynamicsModule mono;
    mono.Initialize(48000.0, nullptr, true);
    const auto noise = Noise(512, 0.7, 3);
    std::vector<float> left(noise);
    std::vector<float> right(noise);
    std::vector<float> outLeft(512);
    std::vector<float> outRight(512);
    CStridedChannelView inViews[2] = {CStridedChannelView(left.data(), 0, 512),
                                      CStridedChannelView(right.data(), 0, 512)};
    CStridedChannelView outViews[2] = {CStridedChannelView(outLeft.data(), 0, 512),
                                       CStridedChannelView(outRight.data(), 0, 512)};
    CAudioChannelArray inputs(inViews, false, 2);
    CAudioChannelArray outputs(outViews, false, 2);
    // The mono arrays use the first view of each pair and so share the left buffers with the
    // stereo calls.
    CAudioChannelArray monoIn(inViews, false, 1);
    CAudioChannelArray monoOut(outViews, false, 1);
    // Ramping sources: coefficients are redesigned every sample.
    CValueVectorSet stereoSources(3, 31);
    CValueVectorSet monoSources(3, 30);
    // Program 21 is "Drums - snare boost" in the stereo list.
    const CValueVector heavy(stereo.GetPresets().GetAt(21)->GetValues());
    for (int32_t i = 0; i < 31; ++i)
    {
        // Vector 0 holds the starting values, and the vectors after it hold steps: here 0.001 and
        // then 0.
        stereoSources.GetVector(0).SetValue(i, heavy.GetValue(i));
        stereoSources.GetVector(1).SetValue(i, 0.001f);
        stereoSources.GetVector(2).SetValue(i, 0.0f);
        // Mono vectors have 30 entries, so index 30 must be skipped for them.
        if (i < 30)
        {
            monoSources.GetVector(0).SetValue(i, heavy.GetValue(i));
            monoSources.GetVector(1).SetValue(i, 0.001f);
        }
    }
    const char* names[] = {"Process",
                           "ProcessAccumulating",
                           "UpdateOutputs",
                           "UpdateCurves",
                           "mono Process",
                           "mono ProcessAccumulating",
                           "mono UpdateOutputs",
                           "mono UpdateCurves",
                           "ProcessSilence",
                           "SkipSamples"};
    // The names, the counts and the calls share one index; a new entry has to go into all three at
    // the same place.
    int64_t counts[10] = {};
    for (int32_t block = 0; block < 20; ++block)
    {
        // Even blocks ramp and odd ones pass no source, so switching between the two paths is
        // covered as well. The function objects are built before the scope opens, as building them
        // may allocate.
        const std::function<void()> calls[10] = {
            [&] { stereo.Process(inputs, outputs, 512, block % 2 == 0 ? &stereoSources : nullptr); },
            [&] { stereo.ProcessAccumulating(inputs, outputs, 512, nullptr); },
            [&] { stereo.UpdateOutputs(); },
            [&] { stereo.UpdateCurves(); },
            [&] { mono.Process(monoIn, monoOut, 512, block % 2 == 0 ? &monoSources : nullptr); },
            [&] { mono.ProcessAccumulating(monoIn, monoOut, 512, nullptr); },
            [&] { mono.UpdateOutputs(); },
            [&] { mono.UpdateCurves(); },
            [&] { stereo.ProcessSilence(outputs, 512, nullptr); },
            [&] { stereo.SkipSamples(512); }};
        for (int32_t k = 0; k < 10; ++k)
        {
            // The scope lives for one call. There is no warm-up round, so an allocation in block 0
            // counts too.
            CAllocationScope scope;
            calls[k]();
            counts[k] += scope.GetCount();
        }
    }
    for (int32_t k = 0; k < 10; ++k)
    {
        EXPECT_EQ(0, counts[k]) << names[k];
    }
}

// The RMS rings hold the window set, not the longest one possible: a longer window set while processing is
// cut to the ring without allocating, and the next preparation (the effect's resume) grows the rings to it.
TEST(DynamicsRealTime, RmsRingsFollowTheWindowSetAndGrowOnlyWhenPrepared)
{
    CDynamicsModule m;
    m.Initialize(192000.0, nullptr, true);
    m.SetParameters(With(m, {{DynPeakRms, 100}, {DynRmsAverage, 10}}));
    m.SetMaxBlockSize(512);
    // A reference to the live ring, so each later check sees its current state.
    const auto& rms = m.GetEngine().GetChannel(0).inputRMS;
    // 10 ms at 192000 Hz is 1920 samples, and the ring may exceed that by two at most.
    EXPECT_EQ(1920, rms.GetWindow());
    EXPECT_LE(rms.GetCapacity(), 1922);

    const auto noise = Noise(512, 0.5, 4);
    std::vector<float> out(512);
    CStridedChannelView inViews[2] = {CStridedChannelView(const_cast<float*>(noise.data()), 0, 512),
                                      CStridedChannelView(const_cast<float*>(noise.data()), 0, 512)};
    CStridedChannelView outViews[2] = {CStridedChannelView(out.data(), 0, 512),
                                       CStridedChannelView(out.data(), 0, 512)};
    CAudioChannelArray inputs(inViews, false, 2);
    CAudioChannelArray outputs(outViews, false, 2);
    // 5000 ms would need 960000 samples, far more than the ring holds at this point.
    const CValueVectorSet longer = SourceOf(With(m, {{DynPeakRms, 100}, {DynRmsAverage, 5000}}));
    {
        CAllocationScope scope;
        m.Process(inputs, outputs, 512, &longer);
        EXPECT_EQ(0, scope.GetCount());
    }
    // The longest window a ring can serve is one less than its capacity, and the request was cut
    // to exactly that.
    EXPECT_EQ(rms.GetCapacity() - 1, rms.GetWindow());
    // The block size is unchanged, yet the call still prepares the rings. The long window came
    // from the source and not from SetParameters, so the module must have kept it.
    m.SetMaxBlockSize(512);
    EXPECT_EQ(960000, rms.GetWindow());
    // The other channel and the output side must grow as well.
    EXPECT_EQ(960000, m.GetEngine().GetChannel(1).outputRMS.GetWindow());
    // Back to a short window: the next preparation gives the memory back.
    m.Process(inputs, outputs, 512, nullptr);
    m.SetParameters(With(m, {{DynPeakRms, 100}, {DynRmsAverage, 10}}));
    m.SetMaxBlockSize(512);
    EXPECT_LE(rms.GetCapacity(), 1922);
}
