/*
 * Runs the factory programs of the stereo and mono dynamics modules and checks what they hold and
 * what they do to sound. The mono list is compared with the stereo one entry by entry, which lets
 * later tests hand stereo values to a mono module. Each audio test initializes a fresh module,
 * loads a program through SetParameters, then pushes a recording or a sine through the
 * block-running helpers. Samples are judged directly, while meter maxima are read from the output
 * values after an UpdateOutputs call.
 */
#include "DynamicsTestSupport.h"

#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/dynamics/BrenmoorProducts.h"
#include "products/dynamics/CDynamicsModule.h"
#include "products/dynamics/CMonoDynamicsModule.h"

#include <gtest/gtest.h>

#include <string>

using namespace dyntest;

namespace
{
// Order matters: the position here is the program's index in the stereo list. The mono list has
// the same order without indices 2 and 3, the two stereo-only effects.
const char* const kStereoNames[27] = {"Reset",
                                      "Bass boost",
                                      "Light stereo enhancer",
                                      "Heavy stereo",
                                      "Hard noise gate",
                                      "Soft noise gate",
                                      "Swell",
                                      "Attack killer",
                                      "soft limit",
                                      "-6dB brickwall",
                                      "Side chain send",
                                      "Sustain",
                                      "Safe expand",
                                      "Compress on bass",
                                      "Compress on snare",
                                      "Throw to brickwall",
                                      "Treble exciter",
                                      "Drums - dirty kick",
                                      "Drums - flatten",
                                      "Drums - flatten hard",
                                      "Drums - trash my 808",
                                      "Drums - snare boost",
                                      "Guitar - boogie",
                                      "Guitar - crunchy",
                                      "Guitar - crunchy2",
                                      "Guitar - crunchy3",
                                      "Guitar - dirtify"};

/** The host bank: "Default" and one program per untagged preset, at least 16. */
int32_t HostProgramCount(const IPresetList& presets)
{
    // 27 stereo programs give 28 and 25 mono ones give 26; a list of 5 would still give 16.
    return std::max(presets.GetProgramCount() + 1, 16);
}

// Compares whole names, case included, and returns the first match. The tests dereference the
// result at once, so a name passed here has to exist in the list.
const IPreset* Find(const IPresetList& presets, const char* name)
{
    for (int32_t i = 0; i < presets.GetCount(); ++i)
    {
        if (std::string(presets.GetAt(i)->GetName()) == name)
        {
            return presets.GetAt(i);
        }
    }
    return nullptr;
}
} // namespace

TEST(DynamicsPrograms, StereoAndMonoListsAndTheProductIdentity)
{
    CDynamicsModule stereo;
    CMonoDynamicsModule mono;
    const IPresetList& sp = stereo.GetPresets();
    const IPresetList& mp = mono.GetPresets();
    // ASSERT rather than EXPECT, because the loop below indexes all 27 entries and a shorter list
    // must stop the test first.
    ASSERT_EQ(27, sp.GetCount());
    EXPECT_EQ(28, HostProgramCount(sp));
    ASSERT_EQ(25, mp.GetCount());
    EXPECT_EQ(26, HostProgramCount(mp));

    // The mono index advances only when a pair is compared: stereo 4 meets mono 2, and stereo 26
    // meets mono 24, the last one.
    int32_t m = 0;
    for (int32_t i = 0; i < 27; ++i)
    {
        const IPreset* p = sp.GetAt(i);
        EXPECT_STREQ(kStereoNames[i], p->GetName());
        EXPECT_EQ(nullptr, p->GetTag());
        EXPECT_STREQ("", p->GetComment());
        ASSERT_EQ(31, p->GetValues().GetCount());
        if (i == 2 || i == 3)
        {
            continue;
        }
        const IPreset* q = mp.GetAt(m++);
        EXPECT_STREQ(kStereoNames[i], q->GetName());
        ASSERT_EQ(30, q->GetValues().GetCount());
        for (int32_t k = 0; k < 30; ++k)
        {
            // Exact equality is intended. Indices 0 to 29 must carry the same values in both
            // lists; only stereo has index 30.
            EXPECT_EQ(p->GetValues().GetValue(k), q->GetValues().GetValue(k)) << p->GetName() << " " << k;
        }
    }
    // "Reset" is every default; other programs change only what they name.
    const CValueVector defaults = Defaults(stereo);
    for (int32_t k = 0; k < 31; ++k)
    {
        EXPECT_EQ(defaults.GetValue(k), sp.GetAt(0)->GetValues().GetValue(k)) << k;
    }
    const IConstValueArray& dirtify = Find(sp, "Guitar - dirtify")->GetValues();
    EXPECT_EQ(30.0683f, dirtify.GetValue(DynRmsAverage));
    EXPECT_EQ(-6.0f, dirtify.GetValue(DynPostGain));
    EXPECT_EQ(100.0f, dirtify.GetValue(DynPeakRms));
    EXPECT_EQ(0.1f, dirtify.GetValue(DynHold) + 0.1f); // Hold stays at its default 0
    EXPECT_EQ(4.0f, Find(sp, "Heavy stereo")->GetValues().GetValue(DynLink));
    EXPECT_EQ(3.0f, Find(sp, "soft limit")->GetValues().GetValue(DynLink));

    EXPECT_STREQ("Brenmoor", brenmoor::GetProductDescription().GetTitle());
    EXPECT_STREQ("1.4", brenmoor::GetProductDescription().GetVersion());
    // The numeric id packs four characters with the first in the top byte. Shifting by 24, 16, 8
    // and 0 and narrowing to char takes them out in reading order, so the number and its text
    // cannot drift apart.
    EXPECT_EQ(std::string(brenmoor::kStereoUniqueIdText),
              std::string({static_cast<char>(brenmoor::kStereoUniqueId >> 24),
                           static_cast<char>(brenmoor::kStereoUniqueId >> 16),
                           static_cast<char>(brenmoor::kStereoUniqueId >> 8),
                           static_cast<char>(brenmoor::kStereoUniqueId)}));
    EXPECT_EQ(std::string("9yd1"), brenmoor::kStereoUniqueIdText);
    EXPECT_EQ(std::string("480e"), std::string({static_cast<char>(brenmoor::kMonoUniqueId >> 24),
                                                static_cast<char>(brenmoor::kMonoUniqueId >> 16),
                                                static_cast<char>(brenmoor::kMonoUniqueId >> 8),
                                                static_cast<char>(brenmoor::kMonoUniqueId)}));
}

TEST(DynamicsPrograms, EveryProgramProcessesARecordingToFiniteOutput)
{
    const Stereo& recording = SpokenRecording();
    // The recording is empty when a tool fails. Asking for more than one second at 44.1 kHz stops
    // the test here instead of running the programs on nothing.
    ASSERT_GT(recording.left.size(), 44100u) << "espeak-ng and sox make the recording";
    CDynamicsModule stereo;
    const IPresetList& sp = stereo.GetPresets();
    for (int32_t i = 0; i < sp.GetCount(); ++i)
    {
        SCOPED_TRACE(sp.GetAt(i)->GetName());
        // A new module for each program keeps envelopes and filter state of the previous one out
        // of the result. The outer module only supplies the list.
        CDynamicsModule m;
        m.Initialize(44100.0, nullptr, true);
        m.SetParameters(sp.GetAt(i)->GetValues());
        // 441 frames are 10 ms at this rate.
        const Stereo out = RunStereo(m, recording.left, recording.right, 441);
        EXPECT_TRUE(AllFinite(out.left));
        EXPECT_TRUE(AllFinite(out.right));
        // Every program lets something through (the gates open on the words).
        EXPECT_GT(PeakOf(out.left), 1e-3f);
    }
    CMonoDynamicsModule mono;
    const IPresetList& mp = mono.GetPresets();
    for (int32_t i = 0; i < mp.GetCount(); ++i)
    {
        SCOPED_TRACE(mp.GetAt(i)->GetName());
        CMonoDynamicsModule m;
        m.Initialize(44100.0, nullptr, true);
        m.SetParameters(mp.GetAt(i)->GetValues());
        const auto out = RunChannels(m, {recording.left}, 441);
        EXPECT_TRUE(AllFinite(out[0]));
        EXPECT_GT(PeakOf(out[0]), 1e-3f);
    }
}

TEST(DynamicsPrograms, BrickwallProgramsKeepATransientRecordingAtOrBelowFullScale)
{
    // The words' plosives peak at +6 dBFS.
    const Stereo loud = Normalised(SpokenRecording(), 2.0f);
    // Scaling an empty recording leaves it empty, so this check also catches failed tools.
    ASSERT_FALSE(loud.left.empty());
    CDynamicsModule stereo;
    const IPresetList& sp = stereo.GetPresets();
    int32_t checked = 0;
    for (int32_t i = 0; i < sp.GetCount(); ++i)
    {
        const IPreset* p = sp.GetAt(i);
        const IConstValueArray& v = p->GetValues();
        // Switches are stored as floats, hence the 0.5 threshold. A program with post gain above 0
        // dB is taken only if its name says brickwall.
        const bool limited = v.GetValue(DynLimiterOn) > 0.5f && v.GetValue(DynPostGain) <= 0.0f;
        const bool brickwall = std::string(p->GetName()).find("brickwall") != std::string::npos;
        if (!limited && !brickwall)
        {
            continue;
        }
        SCOPED_TRACE(p->GetName());
        ++checked;
        CDynamicsModule m;
        m.Initialize(44100.0, nullptr, true);
        m.SetParameters(v);
        const Stereo out = RunStereo(m, loud.left, loud.right, 512);
        // The louder side decides. The 0.1 dB margin allows a peak of about 1.012.
        EXPECT_LE(ToDb(std::max(PeakOf(out.left), PeakOf(out.right))), 0.1);

        CMonoDynamicsModule mono;
        mono.Initialize(44100.0, nullptr, true);
        // The mono module takes 30 values in the same order, so the stereo program is cut after
        // index 29.
        CValueVector first30(30);
        for (int32_t k = 0; k < 30; ++k)
        {
            first30.SetValue(k, v.GetValue(k));
        }
        mono.SetParameters(first30);
        const auto monoOut = RunChannels(mono, {loud.left}, 512);
        EXPECT_LE(ToDb(PeakOf(monoOut[0])), 0.1);
    }
    // Guards against a selection that matches nothing. Two names contain "brickwall", so at least
    // eight more programs must qualify through their limiter and post gain values.
    EXPECT_GE(checked, 10);
}

TEST(DynamicsPrograms, LoadingAProgramThatSetsAResetSwitchClearsTheMaxima)
{
    CDynamicsModule m;
    m.Initialize(44100.0, nullptr, true);
    const IPresetList& sp = m.GetPresets();
    // A tenth of a second at amplitude 0.5, about -6 dB, which is why the maxima are expected
    // above -7.
    const auto loud = Sine(1000.0, 44100.0, 4410, 0.5);
    RunStereo(m, loud, loud);
    m.UpdateOutputs();
    EXPECT_GT(m.GetOutputValues().GetValue(CDynamicsModule::OutMaxOutputL), -7.0f);
    // No audio runs between this load and the reading, so the drop to -60 comes from the load
    // alone. The input maximum must survive it: this program clears the output side only.
    m.SetParameters(Find(sp, "Safe expand")->GetValues());
    m.UpdateOutputs();
    EXPECT_EQ(-60.0f, m.GetOutputValues().GetValue(CDynamicsModule::OutMaxOutputL));
    EXPECT_GT(m.GetOutputValues().GetValue(CDynamicsModule::OutMaxInputL), -7.0f);
    // Fresh audio runs before the second load, so the last check is not made on a module idle
    // since the first clear.
    RunStereo(m, loud, loud);
    m.SetParameters(Find(sp, "Reset")->GetValues());
    m.UpdateOutputs();
    EXPECT_EQ(-60.0f, m.GetOutputValues().GetValue(CDynamicsModule::OutMaxOutputL));
}
