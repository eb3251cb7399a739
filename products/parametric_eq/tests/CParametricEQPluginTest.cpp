/*
 * Drives the mid/side equalizer the way a host does: parameters arrive by name or as per-block
 * value sets, stereo sound or silence goes in, and samples, meters, curves and descriptions are
 * checked. The plug-in takes 66 inputs: "Center" at index 0, then the 65 of an inner stereo module
 * whose left side carries mid and whose right side carries side. Audio is encoded, equalized and
 * decoded, so the tests pick signals that isolate one path: equal channels are pure mid, opposite
 * channels pure side. Paths that must change nothing are compared for exact equality, the others
 * within a tolerance.
 */
#include "EQTestSupport.h"

#include "core/CValueVectorSet.h"
#include "params/IChangeFlag.h"
#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "params/ICurveInfo.h"
#include "params/IParamFunction.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/parametric_eq/CParametricEQPlugin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace eqtest;

namespace
{
// Equals the sample rate of the recording made below, so its samples go through the plug-in
// without any conversion.
constexpr double kPluginRate = 44100.0;

// Initializes first and sends the settings afterwards, so they apply to a plug-in that already
// knows its sample rate. The pairs are parameter names and values; parameters not named keep what
// Settings starts with, which are the defaults.
std::unique_ptr<CParametricEQPlugin>
MakePlugin(const std::vector<std::pair<std::string, float>>& settings = {})
{
    auto plugin = std::make_unique<CParametricEQPlugin>();
    plugin->Initialize(kPluginRate, nullptr, true);
    Settings values(*plugin);
    for (const auto& setting : settings)
    {
        values.Set(setting.first, setting.second);
    }
    plugin->SetParameters(values.values);
    return plugin;
}

/** Runs `command` through the shell; true when it exits with 0. */
bool Run(const std::string& command)
{
    // `timeout` exits with 124 when it has to stop a command, and the shell gives 127 for a
    // missing one, so a tool that hangs or is not installed counts as failed.
    return std::system(command.c_str()) == 0;
}

/**
 * A spoken stereo recording at 44.1 kHz, 16 bits: the voice on the left; on
 * the right the same words lower, later, with pink noise under them. Made
 * with espeak-ng and sox in a temporary folder that is removed afterwards.
 */
bool MakeRecording(Stereo& recording)
{
    // mkdtemp writes the generated name over the six X, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/peq_recording_XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
    {
        return false;
    }
    const std::string dir(folder);
    const std::string quiet = " 2>/dev/null";
    // The steps feed one another, and && stops the chain at the first failure. -m mixes the
    // shifted voice and the noise into one channel, -M places left and right side by side as two
    // channels, and the last step drops the header so that the reader below meets nothing but
    // interleaved 16-bit little-endian samples.
    const bool made =
        Run("timeout 60 espeak-ng -w " + dir +
            "/voice.wav \"Left and right, mid and side. The quick brown fox jumps over the lazy dog.\"" +
            quiet) &&
        Run("timeout 60 sox -V1 " + dir + "/voice.wav -r 44100 " + dir + "/left.wav" + quiet) &&
        Run("timeout 60 sox -V1 " + dir + "/voice.wav -r 44100 " + dir +
            "/shifted.wav pitch -400 delay 0.15" + quiet) &&
        Run("timeout 60 sox -V1 -n -r 44100 -c 1 " + dir + "/noise.wav synth 4 pinknoise vol 0.05" + quiet) &&
        Run("timeout 60 sox -V1 -m " + dir + "/shifted.wav " + dir + "/noise.wav " + dir + "/right.wav" +
            quiet) &&
        Run("timeout 60 sox -V1 -M " + dir + "/left.wav " + dir + "/right.wav -b 16 " + dir +
            "/recording.wav" + quiet) &&
        Run("timeout 60 sox -V1 " + dir + "/recording.wav -t raw -e signed-integer -b 16 -L " + dir +
            "/recording.raw" + quiet);
    std::vector<int16_t> samples;
    if (made)
    {
        std::ifstream file(dir + "/recording.raw", std::ios::binary);
        unsigned char bytes[2];
        while (file.read(reinterpret_cast<char*>(bytes), 2))
        {
            // Puts the low byte first whatever the byte order of the machine. Bytes 0x00 0x80 give
            // 32768, which the cast turns into -32768 and the scaling below into -1.0.
            samples.push_back(static_cast<int16_t>(bytes[0] | (bytes[1] << 8)));
        }
    }
    std::error_code ignored;
    // Runs after a failed step too, so a partly filled folder does not stay behind. The error code
    // overload keeps a failed removal from throwing; it has no say in the result.
    std::filesystem::remove_all(dir, ignored);
    recording.left.clear();
    recording.right.clear();
    // Even entries are left, odd ones right; a last sample without a partner is dropped. Dividing
    // by 32768, a power of two, is exact in float, which the sample-for-sample comparison relies
    // on.
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
    {
        recording.left.push_back(samples[i] / 32768.0f);
        recording.right.push_back(samples[i + 1] / 32768.0f);
    }
    return made && !recording.left.empty();
}

// Walks the length of `a`, so `b` must be at least as long. The cast makes the subtraction run in
// double, which keeps differences near 1e-7 from being rounded as floats.
double MaxDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        largest = std::max(largest, std::fabs(static_cast<double>(a[i]) - b[i]));
    }
    return largest;
}

// Gives L - R without the factor 0.5 of the encoder, so an error here is twice the error of the
// side signal itself. Both channels must have the same length.
std::vector<double> SideOf(const Stereo& signal)
{
    std::vector<double> side(signal.left.size());
    for (size_t i = 0; i < side.size(); ++i)
    {
        side[i] = static_cast<double>(signal.left[i]) - signal.right[i];
    }
    return side;
}
} // namespace

// Pins down the published layout: names, order, counts, one parameter in full, and the preset.
// Hosts and the other tests address parameters, curves and outputs by index, so a reordering has
// to show up here.
TEST(CParametricEQPlugin, NamesPinsAndFlatPreset)
{
    // Six shared parameters, then 30 for mid and 30 for side, make 66: mid starts at index 6 and
    // side at 36, so a side parameter sits 30 above its mid twin.
    std::vector<std::string> golden = {"Center",     "Limiter",   "Oversample",
                                       "Non Linear", "Comp-Dist", "Clip Reset"};
    const std::vector<std::string> mid = {
        "Pre (M)",      "Low Active (M)",    "Low Freq (M)",  "Low Gain (M)",
        "Low Cut (M)",  "High Active (M)",   "High Freq (M)", "High Gain (M)",
        "High Cut (M)", "Band 1 Active (M)", "Freq 1 (M)",    "Bandwidth 1 (M)",
        "Gain 1 (M)",   "Band 2 Active (M)", "Freq 2 (M)",    "Bandwidth 2 (M)",
        "Gain 2 (M)",   "Band 3 Active (M)", "Freq 3 (M)",    "Bandwidth 3 (M)",
        "Gain 3 (M)",   "Band 4 Active (M)", "Freq 4 (M)",    "Bandwidth 4 (M)",
        "Gain 4 (M)",   "Band 5 Active (M)", "Freq 5 (M)",    "Bandwidth 5 (M)",
        "Gain 5 (M)",   "Post (M)"};
    const std::vector<std::string> side = {
        "Pre (S)",      "Low Active (S)",    "Low Freq (S)",  "Low Gain (S)",
        "Low Cut (S)",  "High Active (S)",   "High Freq (S)", "High Gain (S)",
        "High Cut (S)", "Band 1 Active (S)", "Freq 1 (S)",    "Bandwidth 1 (S)",
        "Gain 1 (S)",   "Band 2 Active (S)", "Freq 2 (S)",    "Bandwidth 2 (S)",
        "Gain 2 (S)",   "Band 3 Active (S)", "Freq 3 (S)",    "Bandwidth 3 (S)",
        "Gain 3 (S)",   "Band 4 Active (S)", "Freq 4 (S)",    "Bandwidth 4 (S)",
        "Gain 4 (S)",   "Band 5 Active (S)", "Freq 5 (S)",    "Bandwidth 5 (S)",
        "Gain 5 (S)",   "Post (S)"};
    golden.insert(golden.end(), mid.begin(), mid.end());
    golden.insert(golden.end(), side.begin(), side.end());

    CParametricEQPlugin plugin;
    EXPECT_EQ(golden, Names(plugin.GetInputParameters()));
    EXPECT_EQ(std::vector<std::string>(
                  {"Compression (M)", "Peak (M)", "Clip (M)", "Compression (S)", "Peak (S)", "Clip (S)"}),
              Names(plugin.GetOutputParameters()));
    EXPECT_EQ(std::vector<std::string>({"Frequency Response (Gain) (M)", "Frequency Response (Gain dB) (M)",
                                        "Low Frequency Response (M)", "High Frequency Response (M)",
                                        "Mid 1 Frequency Response (M)", "Mid 2 Frequency Response (M)",
                                        "Mid 3 Frequency Response (M)", "Mid 4 Frequency Response (M)",
                                        "Mid 5 Frequency Response (M)", "Frequency Response (Gain) (S)",
                                        "Frequency Response (Gain dB) (S)", "Low Frequency Response (S)",
                                        "High Frequency Response (S)", "Mid 1 Frequency Response (S)",
                                        "Mid 2 Frequency Response (S)", "Mid 3 Frequency Response (S)",
                                        "Mid 4 Frequency Response (S)", "Mid 5 Frequency Response (S)"}),
              Names(plugin.GetOutputCurves()));
    // Nine curves for mid come first, then the same nine for side; curve functions and change
    // flags use the same indices as the names above.
    EXPECT_EQ(18, plugin.GetCurveFunctions().GetCount());
    EXPECT_EQ(18, plugin.GetCurveChangeFlags().GetCount());
    EXPECT_EQ(6, plugin.GetOutputValues().GetCount());
    EXPECT_EQ(2, plugin.GetPins().GetInputCount());
    EXPECT_EQ(2, plugin.GetPins().GetOutputCount());
    EXPECT_EQ(0, plugin.GetLatency());

    const IParamInfo& center = *plugin.GetInputParameters().GetAt(0);
    EXPECT_EQ(ParamTypeReal, center.GetType());
    EXPECT_STREQ("%", center.GetUnit());
    EXPECT_STREQ("Defines the Center of Mid/Side conversion", center.GetComment());
    EXPECT_EQ(-100.0f, center.GetMin());
    EXPECT_EQ(100.0f, center.GetMax());
    EXPECT_EQ(0.0f, center.GetDefault());

    EXPECT_STREQ("Mid/Side Quadrell", plugin.GetDescription().GetTitle());
    EXPECT_STREQ("1", plugin.GetDescription().GetVersion());
    EXPECT_STREQ("Mid/Side Parametric Equalizer", plugin.GetDescription().GetComment());

    const IPresetList& presets = plugin.GetPresets();
    ASSERT_EQ(1, presets.GetCount());
    const IPreset& flat = *presets.GetAt(0);
    EXPECT_STREQ("Flat", flat.GetName());
    EXPECT_STREQ("", flat.GetComment());
    ASSERT_EQ(66, flat.GetValues().GetCount());
    // The one-channel module serves as the reference for the defaults, so the preset is checked
    // against the parameter descriptions and not against a second table.
    const CParametricEQModule mono;
    for (int32_t i = 0; i < 66; ++i)
    {
        // Maps a plug-in index to the one-channel index. The shared 1 to 5 move down by one, and
        // both sets of 30 fold onto 5 to 34: index 36, "Pre (S)", gives 5 + 30 % 30 = 5, and 65,
        // "Post (S)", gives 5 + 59 % 30 = 34. "Center" has no counterpart, so its -1 is not used
        // for a lookup.
        const int32_t monoIndex = i == 0 ? -1 : (i <= 5 ? i - 1 : 5 + (i - 6) % 30);
        const float expected = i == 0 ? 0.0f : mono.GetInputParameters().GetAt(monoIndex)->GetDefault();
        EXPECT_EQ(expected, flat.GetValues().GetValue(i)) << golden[i];
    }
    // Two literal values, "Comp-Dist" and a side frequency, keep the check from resting on the
    // one-channel module alone.
    EXPECT_EQ(30.0f, flat.GetValues().GetValue(4));
    EXPECT_EQ(800.0f, flat.GetValues().GetValue(InputIndex(plugin, "Freq 3 (S)")));

    // A copy has its own preset list with the same record.
    std::unique_ptr<IDSPModule> clone(plugin.Clone());
    EXPECT_NE(&plugin.GetPresets(), &clone->GetPresets());
    EXPECT_EQ(66, clone->GetPresets().GetAt(0)->GetValues().GetCount());
    EXPECT_EQ(golden, Names(clone->GetInputParameters()));
}

// Exact equality is possible here because the input has 16 bits: at Center 0 the sum and the
// difference of two such samples need at most 17 bits, halving is exact, and a float holds 24. A
// default that altered the sound even slightly would break it.
TEST(CParametricEQPlugin, DefaultsPassARealRecordingSampleForSample)
{
    Stereo recording;
    ASSERT_TRUE(MakeRecording(recording)) << "espeak-ng and sox make the test recording";
    ASSERT_GT(recording.left.size(), 44100u);
    // Makes sure the channels really differ; with equal ones the side path would carry zeros and
    // the test would say nothing about it.
    EXPECT_GT(MaxDifference(recording.left, recording.right), 0.05);

    auto plugin = MakePlugin();
    const CValueVectorSet still = Still(Defaults(*plugin));
    const Stereo output = RunStereo(*plugin, recording, 512, &still);
    EXPECT_EQ(recording.left, output.left);
    EXPECT_EQ(recording.right, output.right);

    // Hosts also send odd block sizes and blocks without parameter sources.
    const Stereo odd = RunStereo(*plugin, recording, 333, nullptr);
    EXPECT_EQ(recording.left, odd.left);
    EXPECT_EQ(recording.right, odd.right);
}

// Ties three things together for one mid band: the curve values, the change flags and the gain
// measured on audio. It then shows from several angles that the side signal passes through
// unchanged.
TEST(CParametricEQPlugin, MidBandFollowsItsPublishedCurveAndLeavesTheSideAlone)
{
    auto plugin = MakePlugin();
    // Computes the curves for the defaults and clears the flags, so that a flag found set later
    // can come from nothing but the new settings.
    plugin->UpdateCurves();
    IChangeFlagList& flags = plugin->GetCurveChangeFlags();
    for (int32_t i = 0; i < flags.GetCount(); ++i)
    {
        flags.GetAt(i)->Clear();
    }
    Settings settings(*plugin);
    settings.Set("Band 1 Active (M)", 1.0f).Set("Freq 1 (M)", 1000.0f).Set("Bandwidth 1 (M)", 1.0f);
    settings.Set("Gain 1 (M)", 12.0f);
    plugin->SetParameters(settings.values);
    plugin->UpdateCurves();

    ICurveFunctionList& curves = plugin->GetCurveFunctions();
    // Index 4 is the mid curve of band 1 and 1 the total mid response in dB; both depend on the
    // band. Index 13 is the same band on the side, whose settings did not move, so its flag must
    // stay clear.
    EXPECT_TRUE(flags.GetAt(4)->IsSet());
    EXPECT_TRUE(flags.GetAt(1)->IsSet());
    EXPECT_FALSE(flags.GetAt(13)->IsSet());
    EXPECT_NEAR(12.0f, curves.GetAt(1)->GetValue(1000.0f), 0.01f);
    EXPECT_NEAR(12.0f, curves.GetAt(4)->GetValue(1000.0f), 0.01f);
    // Curve 0 shows the gain as a factor: 12 dB is 10^(12/20) = 10^0.6, about 3.98. On the side,
    // curves 10 and 9 show the flat response in both scales, 0 dB and a factor of 1.
    EXPECT_NEAR(std::pow(10.0f, 0.6f), curves.GetAt(0)->GetValue(1000.0f), 1e-3f);
    EXPECT_EQ(0.0f, curves.GetAt(10)->GetValue(1000.0f));
    EXPECT_EQ(1.0f, curves.GetAt(9)->GetValue(1000.0f));

    const CValueVectorSet still = Still(settings.values);
    for (double frequency : {250.0, 500.0, 1000.0, 2000.0, 8000.0})
    {
        // Left = right: all mid, no side.
        const auto sine = Sine(frequency, kPluginRate, 22050, 0.25);
        const Stereo output = RunStereo(*plugin, Stereo{sine, sine}, 512, &still);
        // Measures in the second half of the 22050 samples, after the filter's onset has died
        // away, and divides by the input amplitude so that the result is the gain in dB.
        const double measured = ToDb(FitAmplitude(output.left, 11025, 11025, frequency, kPluginRate) / 0.25);
        SCOPED_TRACE(frequency);
        EXPECT_NEAR(curves.GetAt(1)->GetValue(static_cast<float>(frequency)), measured, 0.05);
        // Side is exactly zero for equal channels, so the decoder adds and subtracts nothing and
        // both outputs must be the same bits.
        EXPECT_EQ(output.left, output.right);
    }
    // An octave below the center the band still lifts by more than 3 dB, so the comparison above
    // covers the slope of the curve and not just its peak and its flat ends.
    EXPECT_GT(curves.GetAt(1)->GetValue(500.0f), 3.0f);

    // With both mid and side content, L - R is untouched up to the float rounding of the decoder.
    Stereo input{Noise(22050, 0.4, 21), Noise(22050, 0.4, 22)};
    // Rounds the noise to steps of 1/32768. Half the sum or difference of two such values is a
    // multiple of 1/65536, which a float holds exactly, so the encoder adds no rounding and the
    // limit below has to cover the decoder alone.
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        input.left[i] = std::round(input.left[i] * 32768.0f) / 32768.0f;
        input.right[i] = std::round(input.right[i] * 32768.0f) / 32768.0f;
    }
    const Stereo output = RunStereo(*plugin, input, 512, &still);
    const auto sideIn = SideOf(input);
    const auto sideOut = SideOf(output);
    double worst = 0.0;
    for (size_t i = 0; i < sideIn.size(); ++i)
    {
        worst = std::max(worst, std::fabs(sideIn[i] - sideOut[i]));
    }
    // The limit lies just above 2^-22, about 2.384e-7: a few roundings of the decoder's sums fit
    // under it.
    EXPECT_LT(worst, 2.4e-7);
    // Shows that the equalizer was really at work on the mid; an idle plug-in would pass the side
    // check as well.
    EXPECT_GT(MaxDifference(input.left, output.left), 0.01);

    // Inside, the side channel leaves the equalizer bit for bit.
    CStereoParametricEQModule& inner = plugin->GetInner();
    // Encodes by hand as the plug-in does at Center 0 and feeds the inner module directly, which
    // takes the decoder and its rounding out of the comparison.
    Stereo encoded{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
    for (size_t i = 0; i < encoded.left.size(); ++i)
    {
        encoded.left[i] = (input.left[i] + input.right[i]) * 0.5f;
        encoded.right[i] = (input.left[i] - input.right[i]) * 0.5f;
    }
    CValueVectorSet innerSources(1, 65);
    // The inner module has no "Center", so its parameter i is the plug-in's i + 1; copying without
    // the shift would give it neighbouring values.
    for (int32_t i = 0; i < 65; ++i)
    {
        innerSources.GetVector(0).SetValue(i, settings.values.GetValue(i + 1));
    }
    const Stereo processed = RunStereo(inner, encoded, 512, &innerSources);
    EXPECT_EQ(encoded.right, processed.right);
    EXPECT_GT(MaxDifference(encoded.left, processed.left), 0.01);

    // A pure side signal comes back exactly (a fresh product: no mid still ringing).
    auto fresh = MakePlugin();
    fresh->SetParameters(settings.values);
    const auto noise = Noise(4096, 0.5, 23);
    std::vector<float> negated(noise.size());
    for (size_t i = 0; i < noise.size(); ++i)
    {
        negated[i] = -noise[i];
    }
    // With R = -L the mid is zero and the side is (L + L) / 2 = L, so the boosted band has nothing
    // to act on and even full-precision noise comes back exactly.
    const Stereo pureSide = RunStereo(*fresh, Stereo{noise, negated}, 512, &still);
    EXPECT_EQ(noise, pureSide.left);
    EXPECT_EQ(negated, pureSide.right);
}

// With the equalizer flat, decoding must undo encoding for any position of the axis. The noise
// here uses the full float precision, so 1e-6 allows for rounding in both conversions.
TEST(CParametricEQPlugin, EncodingThenDecodingReturnsTheInput)
{
    const Stereo input{Noise(8192, 1.0, 31), Noise(8192, 1.0, 32)};
    for (float center : {-100.0f, -50.0f, 0.0f, 30.0f, 100.0f})
    {
        auto plugin = MakePlugin({{"Center", center}});
        // The parameter is in percent, while the plug-in keeps it as a factor from -1 to 1.
        EXPECT_EQ(center * 0.01f, plugin->GetCenter());
        const CValueVectorSet still = Still(Settings(*plugin).Set("Center", center).values);
        SCOPED_TRACE(center);
        // Without sources the plug-in works from the settings stored by SetParameters; the second
        // run takes the same center from the value set of the block. Both routes must lead to the
        // same result.
        const Stereo stored = RunStereo(*plugin, input, 512, nullptr);
        EXPECT_LE(MaxDifference(input.left, stored.left), 1e-6);
        EXPECT_LE(MaxDifference(input.right, stored.right), 1e-6);
        const Stereo sourced = RunStereo(*plugin, input, 512, &still);
        EXPECT_LE(MaxDifference(input.left, sourced.left), 1e-6);
        EXPECT_LE(MaxDifference(input.right, sourced.right), 1e-6);
    }

    // A "Center" sweeping from -100 to 100 within one block: encoder and decoder follow the same path.
    auto plugin = MakePlugin();
    // Vector 0 holds the values at the start of the block and vector 1 the change per sample. Zero
    // slopes hold the other parameters still, so the center alone moves.
    CValueVectorSet sweep(2, 66);
    Settings values(*plugin);
    for (int32_t i = 0; i < 66; ++i)
    {
        sweep.GetVector(0).SetValue(i, values.values.GetValue(i));
        sweep.GetVector(1).SetValue(i, 0.0f);
    }
    sweep.GetVector(0).SetValue(0, -100.0f);
    // 200 / 8192 per sample takes the center from -100 through 0 at sample 4096 to 100 right after
    // the last sample. If the decoder used a fixed center or started elsewhere on the ramp, the
    // round trip would fail.
    sweep.GetVector(1).SetValue(0, 200.0f / 8192.0f);
    const Stereo swept = RunStereo(*plugin, input, 8192, &sweep);
    EXPECT_LE(MaxDifference(input.left, swept.left), 1e-6);
    EXPECT_LE(MaxDifference(input.right, swept.right), 1e-6);
    // The stored center must be the value after the block. That of the last sample, -100 + 8191 *
    // 200 / 8192 = 99.976, would give 0.99976 and miss the tolerance of 1e-4.
    EXPECT_NEAR(1.0f, plugin->GetCenter(), 1e-4f);
}

// Calls the encoder and the decoder directly, without the equalizer between them, to see the
// encoded signals that a full run hides. The samples are short binary fractions, so exact
// comparison holds.
TEST(CParametricEQPlugin, CenterMovesTheEncodingAxis)
{
    auto plugin = MakePlugin({{"Center", 100.0f}});
    std::vector<float> left = {0.25f, -0.5f, 1.0f};
    std::vector<float> right = {0.75f, 0.125f, -1.0f};
    CStridedChannelView views[2] = {CStridedChannelView(left.data(), 0, 3),
                                    CStridedChannelView(right.data(), 0, 3)};
    CAudioChannelArray inputs(views, false, 2);
    CAudioChannelSet work;
    work.Resize(2, 3, false);
    plugin->EncodeMidSide(work, inputs, 3, nullptr);
    // Center 100: mid carries the right input, side the left.
    EXPECT_EQ(right, std::vector<float>(work.GetBuffer(0).GetData(), work.GetBuffer(0).GetData() + 3));
    EXPECT_EQ(left, std::vector<float>(work.GetBuffer(1).GetData(), work.GetBuffer(1).GetData() + 3));
    // Decodes in place: `work` holds mid and side before the call, left and right after it.
    plugin->DecodeMidSide(work, 3, nullptr);
    EXPECT_EQ(left, std::vector<float>(work.GetBuffer(0).GetData(), work.GetBuffer(0).GetData() + 3));
    EXPECT_EQ(right, std::vector<float>(work.GetBuffer(1).GetData(), work.GetBuffer(1).GetData() + 3));

    // Center 0: L = 1, R = 0 gives M = S = 0.5.
    plugin->SetParameters(Settings(*plugin).values);
    const std::vector<float> one = {1.0f};
    const std::vector<float> zero = {0.0f};
    CStridedChannelView unit[2] = {CStridedChannelView(const_cast<float*>(one.data()), 0, 1),
                                   CStridedChannelView(const_cast<float*>(zero.data()), 0, 1)};
    CAudioChannelArray unitInputs(unit, false, 2);
    plugin->EncodeMidSide(work, unitInputs, 1, nullptr);
    EXPECT_EQ(0.5f, work.GetBuffer(0).GetData()[0]);
    EXPECT_EQ(0.5f, work.GetBuffer(1).GetData()[0]);
}

// Turns oversampling on between two blocks while the limiter is working hard, and checks that
// neither the running limiter nor the switch lets a sample past full scale.
TEST(CParametricEQPlugin, OversampleSwitchAndLimiterThroughTheProduct)
{
    auto plugin = MakePlugin({{"Limiter", 1.0f}, {"Gain 2 (M)", 12.0f}, {"Band 2 Active (M)", 1.0f}});
    plugin->Initialize(kPluginRate, nullptr, false);
    Settings settings(*plugin);
    // Settings begins at the defaults again, so the three values given to MakePlugin are repeated;
    // left out, they would fall back with the next SetParameters or value set.
    settings.Set("Limiter", 1.0f).Set("Gain 2 (M)", 12.0f).Set("Band 2 Active (M)", 1.0f);
    plugin->SetParameters(settings.values);
    const CValueVectorSet before = Still(settings.values);
    settings.Set("Oversample", 1.0f);
    const CValueVectorSet after = Still(settings.values);

    // +12 dBFS in, both channels.
    const auto loud = Sine(400.0, kPluginRate, 44100, 4.0);
    // Ten blocks without oversampling, then 90 with it. The second part goes on exactly where the
    // first stopped in the sine, so the input has no jump of its own at the switch.
    const Stereo first =
        RunStereo(*plugin, Stereo{{loud.begin(), loud.begin() + 4410}, {loud.begin(), loud.begin() + 4410}},
                  441, &before);
    const Stereo rest = RunStereo(
        *plugin, Stereo{{loud.begin() + 4410, loud.end()}, {loud.begin() + 4410, loud.end()}}, 441, &after);
    EXPECT_TRUE(plugin->GetInner().GetLeft().IsOversampling());
    EXPECT_TRUE(plugin->GetInner().GetRight().IsOversampling());
    float peak = 0.0f;
    for (const auto* channel : {&first.left, &first.right, &rest.left, &rest.right})
    {
        for (float sample : *channel)
        {
            peak = std::max(peak, std::fabs(sample));
        }
    }
    // The upper limit covers the samples around the switch too. The lower one proves that the
    // limiter holds the signal just under full scale instead of turning it far down.
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.9f);
    plugin->UpdateOutputs();
    // Equal channels put the full amplitude of 4 on the mid, and bringing that to 1 takes about 12
    // dB, so the mid compression meter must read below -10.
    EXPECT_LT(plugin->GetOutputValues().GetValue(0), -10.0f);
    EXPECT_GT(plugin->GetTailSize(), 0);
}

// Looks at the limiter where left and right are formed again. A signal on one channel puts equal
// parts on mid and side, which makes it visible whether both get the same gain reduction.
TEST(CParametricEQPlugin, LinkedBrickwallMetersWhatLeavesAndBlendsInWhenSwitchedOn)
{
    // +12 dBFS on the left only: mid and side each carry +6 dBFS.
    const auto loud = Sine(441.0, kRate, 13230, 3.981071705534972);
    const Stereo input{loud, std::vector<float>(loud.size(), 0.0f)};
    for (const bool limited : {false, true})
    {
        auto plugin = MakePlugin({{"Limiter", limited ? 1.0f : 0.0f}});
        // Settled in (or out) from the first sample, as after a resume.
        plugin->Initialize(kRate, nullptr, false);
        // No settings are sent after the second Initialize, so the expectations below also need
        // "Limiter" to survive that call.
        RunStereo(*plugin, input, 441);
        plugin->UpdateOutputs();
        const IConstValueArray& outputs = plugin->GetOutputValues();
        // Clip (M) and Clip (S): mid and side leave at half the limited left, never above full scale.
        EXPECT_EQ(limited ? 0.0f : 1.0f, outputs.GetValue(2)) << limited;
        EXPECT_EQ(limited ? 0.0f : 1.0f, outputs.GetValue(5)) << limited;
        if (limited)
        {
            EXPECT_NEAR(-6.02f, outputs.GetValue(1), 0.1f);
        }
    }

    // Switched on during the sound, the gain reduction blends in over 60 ms (2646 samples).
    auto plugin = MakePlugin();
    Settings settings(*plugin);
    const size_t before = 4410;
    // Plays 4410 samples with the limiter off, so that the switch meets a plug-in in the middle of
    // a sound and has to blend instead of starting settled.
    RunStereo(*plugin, Stereo{{loud.begin(), loud.begin() + before}, std::vector<float>(before, 0.0f)}, 441);
    settings.Set("Limiter", 1.0f);
    const CValueVectorSet on = Still(settings.values);
    const Stereo after = RunStereo(
        *plugin, Stereo{{loud.begin() + before, loud.end()}, std::vector<float>(loud.size() - before, 0.0f)},
        441, &on);
    for (size_t i = 0; i < 20; ++i)
    {
        // Twenty samples are under 1 % of the 2646, so the output must still follow the unlimited
        // input within 2 %. The small constant covers samples near the zero crossings, where 2 %
        // is next to nothing.
        EXPECT_NEAR(loud[before + i], after.left[i], 0.02f * std::fabs(loud[before + i]) + 1e-6f) << i;
    }
    // Starts a little after the blend has ended, when the ceiling holds in full. The right stays
    // exactly zero because mid and side get the same gain and cancel; separate gains would leak
    // the left into it. ASSERT stops at the first bad sample instead of printing thousands.
    for (size_t i = 2700; i < after.left.size(); ++i)
    {
        ASSERT_LE(std::fabs(after.left[i]), 1.0f) << i;
        ASSERT_EQ(0.0f, after.right[i]) << i;
    }
}

// A host may hold on to description pointers while the sample rate changes, so the objects must
// stay at the same addresses.
TEST(CParametricEQPlugin, InitializeKeepsTheRelabelledDescriptions)
{
    CParametricEQPlugin plugin;
    const IParamInfo* input = plugin.GetInputParameters().GetAt(40);
    const IParamInfo* output = plugin.GetOutputParameters().GetAt(4);
    const ICurveInfo* curve = plugin.GetOutputCurves().GetAt(13);
    plugin.Initialize(96000.0, nullptr, true);
    EXPECT_EQ(input, plugin.GetInputParameters().GetAt(40));
    EXPECT_EQ(output, plugin.GetOutputParameters().GetAt(4));
    EXPECT_EQ(curve, plugin.GetOutputCurves().GetAt(13));
    // Reads through the pointers taken before the call: index 4 and curve 13 belong to the second
    // side, where the inner stereo module says (R), and the plug-in's own (S) must still be there.
    EXPECT_STREQ("Peak (S)", output->GetName());
    EXPECT_STREQ("Mid 1 Frequency Response (S)", curve->GetName());
}

TEST(CParametricEQPlugin, PausePastTheTailsLeavesEveryStateAsTheFullSilentPathDoes)
{
    // Two plug-ins alike; in the pauses one takes its own silent form, the other, once both sides are past
    // their tails, the full path the short cut stands for there (both sides' silence, then the decoding). A
    // tone, a pause past the tails, the tone again: outputs, "OUT:" values and silence counts the same bits.
    struct Case
    {
        float center;
        // The second case moves the center off zero and turns the limiter on, so the decoder and
        // the limiter also take part in the pauses.
        float limiter;
    } cases[] = {{0.0f, 0.0f}, {35.0f, 1.0f}};
    const int32_t block = 256;
    const auto tone = Sine(997.0, kPluginRate, 4 * block, 0.9);
    for (const Case& c : cases)
    {
        const std::vector<std::pair<std::string, float>> settings = {
            {"Center", c.center}, {"Limiter", c.limiter}, {"Band 1 Active (M)", 1.0f}, {"Gain 1 (M)", 9.0f}};
        auto fast = MakePlugin(settings);
        auto full = MakePlugin(settings);
        fast->SetMaxBlockSize(block);
        full->SetMaxBlockSize(block);
        // Whole blocks in the tail plus 12, so about a dozen blocks of each pause lie beyond the
        // tail, where the short cut applies.
        const int32_t pauseBlocks = fast->GetInner().GetLeft().GetTailSize() / block + 12;
        std::vector<float> in[2] = {std::vector<float>(block), std::vector<float>(block)};
        std::vector<float> fastOut[2] = {std::vector<float>(block), std::vector<float>(block)};
        std::vector<float> fullOut[2] = {std::vector<float>(block), std::vector<float>(block)};
        int32_t resting = 0;
        for (int32_t b = 0; b < 8 + 2 * pauseBlocks + 8; ++b)
        {
            // The order is 4 blocks of tone, a pause, 4 of tone, a second pause, 8 of tone. Sound
            // after a pause is what reveals a state left different by the short cut.
            const bool sound =
                b < 4 || (b >= 4 + pauseBlocks && b < 8 + pauseBlocks) || b >= 8 + 2 * pauseBlocks;
            for (int32_t ch = 0; ch < 2; ++ch)
            {
                for (int32_t i = 0; i < block; ++i)
                {
                    // The right gets half the left, so mid and side both carry signal and both
                    // have tails to run out.
                    in[ch][i] = sound
                                    ? tone[static_cast<size_t>((b % 4) * block + i)] * (ch == 0 ? 1.0f : 0.5f)
                                    : 0.0f;
                }
            }
            auto run = [&](CParametricEQPlugin& plugin, std::vector<float>* out, bool reference)
            {
                CStridedChannelView inViews[2] = {CStridedChannelView(in[0].data(), 0, block),
                                                  CStridedChannelView(in[1].data(), 0, block)};
                CStridedChannelView outViews[2] = {CStridedChannelView(out[0].data(), 0, block),
                                                   CStridedChannelView(out[1].data(), 0, block)};
                CAudioChannelArray inList(inViews, false, 2);
                CAudioChannelArray outList(outViews, false, 2);
                if (sound)
                {
                    // Sound ends a pause: the count starts again from zero, so the next pause has
                    // to run through its tail before either side may rest.
                    plugin.ResetSilenceCounter();
                    plugin.Process(inList, outList, block, nullptr);
                    return true;
                }
                const auto pastTail = [](const CParametricEQModule& side)
                { return side.GetSilenceCounter() >= static_cast<int64_t>(side.GetTailSize()); };
                // Both sides must be past their tails before the reference leaves the plug-in's
                // own path; until then both plug-ins run the same code. The decoding has to be
                // called here because the inner module leaves mid and side in the buffers.
                if (reference && pastTail(plugin.GetInner().GetLeft()) &&
                    pastTail(plugin.GetInner().GetRight()))
                {
                    const bool computed = plugin.GetInner().ProcessSilence(outList, block, nullptr);
                    plugin.DecodeMidSide(outList, block, nullptr);
                    return computed;
                }
                return plugin.ProcessSilence(outList, block, nullptr);
            };
            // Counted before the block runs, so it tells whether the mid side enters this block at
            // rest.
            resting += !sound && fast->GetInner().GetLeft().RestsInSilence() ? 1 : 0;
            // Compares the return values too: both paths must agree on whether the block was
            // computed.
            ASSERT_EQ(run(*full, fullOut, true), run(*fast, fastOut, false)) << b;
            fast->UpdateOutputs();
            full->UpdateOutputs();
            for (int32_t ch = 0; ch < 2; ++ch)
            {
                // Compares bits because == would let -0.0 pass for 0.0.
                ASSERT_EQ(0, std::memcmp(fullOut[ch].data(), fastOut[ch].data(), block * sizeof(float)))
                    << c.center << " block " << b << " channel " << ch;
            }
            for (int32_t k = 0; k < full->GetOutputValues().GetCount(); ++k)
            {
                const float a = full->GetOutputValues().GetValue(k);
                const float f = fast->GetOutputValues().GetValue(k);
                ASSERT_EQ(0, std::memcmp(&a, &f, sizeof a)) << c.center << " block " << b << " output " << k;
            }
            ASSERT_EQ(full->GetInner().GetLeft().GetSilenceCounter(),
                      fast->GetInner().GetLeft().GetSilenceCounter());
            ASSERT_EQ(full->GetInner().GetRight().GetSilenceCounter(),
                      fast->GetInner().GetRight().GetSilenceCounter());
        }
        // One pause has about 12 blocks past the tail, so more than 15 needs both. Without this
        // count the comparison could pass with the short cut not taken at all.
        EXPECT_GT(resting, 15) << "both pauses reach the sides' rest";
    }
}
