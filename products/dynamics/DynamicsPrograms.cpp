/*
 * Builds the factory programs of the stereo and mono modules from a single list of recipes. Each
 * recipe holds only what differs from the parameter defaults; Build fills a complete value set
 * from the defaults, lays the recipe over it and wraps the result as a preset. The two public
 * functions each keep their own finished table, because the mono one has fewer programs and fewer
 * values per program. Callers get a bare pointer, so the program counts declared in the header
 * must agree with the recipes listed here.
 */
#include "products/dynamics/DynamicsPrograms.h"

#include "core/CValueVector.h"
#include "plugin/dsp/CPreset.h"
#include "products/dynamics/detail/DynamicsParameters.h"

#include <utility>
#include <vector>

namespace
{
using Setting = std::pair<int32_t, float>;

// One program before expansion. It stores no complete value set, so changing a default in the
// shared input table also changes each program that doesn't set that input.
struct ProgramRecipe
{
    const char* name;
    // True for programs that the mono table leaves out altogether. A program that merely sets an
    // input the mono module lacks keeps false here, and Build drops that single setting.
    bool stereoOnly;
    // Pairs of input index and value, in the plain units of the input table. Build applies them in
    // order, so if an index appeared twice the later value would win.
    std::vector<Setting> settings;
};

/** Each program as the values that differ from the defaults. */
const std::vector<ProgramRecipe>& Recipes()
{
    // The order here is the program order in both tables. There are 27 entries, two of them stereo
    // only, which gives the header's 27 and 25; adding or removing one means changing those
    // constants too. The ratios are slopes in dB, as in CdBCompFunction: with a knee of 0, an up
    // ratio of 0 at -6 dB holds louder levels at -6 dB, and a down ratio of 30 at -45 dB takes -46
    // dB to -75 dB. "Drums - flatten hard" is "Drums - flatten" without the dry-wet entry, so its
    // dry-wet falls back to the default.
    static const std::vector<ProgramRecipe> s_recipes = {
        {"Reset", false, {}},
        {"Bass boost",
         false,
         {{DynDryWet, 47.0f},
          {DynFilterOn, 1.0f},
          {DynHighCut, 240.0f},
          {DynUpThreshold, -20.0f},
          {DynUpRatio, 0.15873f},
          {DynUpKnee, 9.0f},
          {DynDownRatio, 30.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 700.0f}}},
        {"Light stereo enhancer",
         true,
         {{DynAttack, 1.22618f},
          {DynRelease, 136.762f},
          {DynUpThreshold, -15.0f},
          {DynUpRatio, 0.190476f},
          {DynMakeupGain, -2.0f},
          {DynOversampling, 1.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 700.0f},
          {DynLink, 4.0f}}},
        {"Heavy stereo",
         true,
         {{DynAttack, 0.579509f},
          {DynRelease, 76.9278f},
          {DynUpThreshold, -24.0f},
          {DynUpRatio, 0.0f},
          {DynMakeupGain, -2.0f},
          {DynOversampling, 1.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 700.0f},
          {DynLink, 4.0f}}},
        {"Hard noise gate", false, {{DynDownThreshold, -45.0f}, {DynDownRatio, 30.0f}}},
        {"Soft noise gate",
         false,
         {{DynDownThreshold, -45.0f}, {DynDownRatio, 2.972f}, {DynDownKnee, 11.0f}}},
        {"Swell",
         false,
         {{DynAttack, 29.0741f},
          {DynRelease, 102.77f},
          {DynDownThreshold, -27.0f},
          {DynDownRatio, 30.0f},
          {DynDownKnee, 11.0f}}},
        {"Attack killer",
         false,
         {{DynAttack, 12.6469f},
          {DynRelease, 102.77f},
          {DynDownThreshold, -27.0f},
          {DynDownRatio, 2.972f},
          {DynDownKnee, 11.0f}}},
        {"soft limit",
         false,
         {{DynAttack, 7.02202f},
          {DynRelease, 102.77f},
          {DynUpThreshold, -14.0f},
          {DynUpRatio, 0.0f},
          {DynUpKnee, 8.0f},
          {DynAutoGain, 0.0f},
          {DynLink, 3.0f}}},
        {"-6dB brickwall",
         false,
         {{DynAttack, 0.0f},
          {DynRelease, 136.762f},
          {DynUpThreshold, -6.0f},
          {DynUpRatio, 0.0f},
          {DynLink, 3.0f}}},
        {"Side chain send",
         false,
         {{DynDryWet, 0.0f},
          {DynAttack, 0.0f},
          {DynRelease, 136.762f},
          {DynUpThreshold, -10.0f},
          {DynUpRatio, 0.0f},
          {DynLink, 3.0f}}},
        {"Sustain",
         false,
         {{DynRelease, 129.199f},
          {DynDownThreshold, -37.0f},
          {DynDownRatio, 0.19814f},
          {DynDownKnee, 12.0f}}},
        {"Safe expand",
         false,
         {{DynRelease, 129.199f},
          {DynUpThreshold, -6.0f},
          {DynUpRatio, 1.55556f},
          {DynDownThreshold, -37.0f},
          {DynResetMaxOutput, 1.0f},
          {DynLimiterOn, 1.0f}}},
        {"Compress on bass",
         false,
         {{DynSCFilterOn, 1.0f},
          {DynSCHighCut, 100.0f},
          {DynAttack, 0.0f},
          {DynRelease, 129.199f},
          {DynUpThreshold, -18.0f},
          {DynUpRatio, 0.253968f},
          {DynDownThreshold, -37.0f},
          {DynAutoGain, 0.0f},
          {DynResetMaxOutput, 1.0f},
          {DynLimiterOn, 1.0f}}},
        {"Compress on snare",
         false,
         {{DynSCFilterOn, 1.0f},
          {DynSCLowCut, 680.0f},
          {DynSCHighCut, 990.0f},
          {DynAttack, 0.0f},
          {DynRelease, 129.199f},
          {DynUpThreshold, -18.0f},
          {DynUpRatio, 0.253968f},
          {DynDownThreshold, -37.0f},
          {DynAutoGain, 0.0f},
          {DynResetMaxOutput, 1.0f},
          {DynLimiterOn, 1.0f}}},
        {"Throw to brickwall",
         false,
         {{DynSCLowCut, 680.0f},
          {DynSCHighCut, 990.0f},
          {DynAttack, 0.0f},
          {DynRelease, 129.199f},
          {DynUpThreshold, -18.0f},
          {DynUpRatio, 1.63492f},
          {DynDownThreshold, -37.0f},
          {DynMakeupGain, 6.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 558.017f}}},
        {"Treble exciter",
         false,
         {{DynDryWet, 10.0f},
          {DynFilterOn, 1.0f},
          {DynLowCut, 850.0f},
          {DynVcaOpto, 55.0f},
          {DynAttack, 0.0f},
          {DynRelease, 42.348f},
          {DynUpThreshold, -36.0f},
          {DynUpRatio, 0.0f},
          {DynUpKnee, 17.0f},
          {DynResetMaxOutput, 1.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 332.919f},
          {DynLink, 3.0f}}},
        {"Drums - dirty kick",
         false,
         {{DynDryWet, 29.0f},
          {DynPreGain, 11.0f},
          {DynFilterOn, 1.0f},
          {DynHighCut, 180.0f},
          {DynAttack, 0.0f},
          {DynRelease, 0.0f},
          {DynUpThreshold, -20.0f},
          {DynUpRatio, 0.15873f},
          {DynUpKnee, 9.0f},
          {DynDownRatio, 30.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 700.0f}}},
        {"Drums - flatten",
         false,
         {{DynDryWet, 29.0f},
          {DynPreGain, 5.0f},
          {DynAttack, 9.97026f},
          {DynRelease, 64.5012f},
          {DynUpThreshold, -31.0f},
          {DynUpRatio, 0.190476f},
          {DynMakeupGain, -2.0f},
          {DynOversampling, 1.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 700.0f}}},
        {"Drums - flatten hard",
         false,
         {{DynPreGain, 5.0f},
          {DynAttack, 9.97026f},
          {DynRelease, 64.5012f},
          {DynUpThreshold, -31.0f},
          {DynUpRatio, 0.190476f},
          {DynMakeupGain, -2.0f},
          {DynOversampling, 1.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 700.0f}}},
        {"Drums - trash my 808",
         false,
         {{DynFilterOn, 1.0f},
          {DynLowCut, 18.0f},
          {DynHighCut, 7233.1f},
          {DynVcaOpto, 92.0f},
          {DynPeakRms, 67.0f},
          {DynHold, 23.9058f},
          {DynRmsAverage, 1.0f},
          {DynUpThreshold, -5.0f},
          {DynUpRatio, 0.634921f},
          {DynUpKnee, 30.0f},
          {DynDownThreshold, -17.0f},
          {DynDownRatio, 0.323757f},
          {DynDownKnee, 14.0f},
          {DynMakeupGain, 4.0f},
          {DynAutoGain, 0.0f},
          {DynResetMaxInput, 1.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 0.0f}}},
        {"Drums - snare boost",
         false,
         {{DynDryWet, 19.0f},
          {DynFilterOn, 1.0f},
          {DynLowCut, 420.0f},
          {DynHighCut, 850.0f},
          {DynVcaOpto, 20.0f},
          {DynPeakRms, 59.0f},
          {DynAttack, 0.0f},
          {DynRelease, 214.819f},
          {DynRmsAverage, 116.237f},
          {DynUpThreshold, -32.0f},
          {DynUpRatio, 0.0f},
          {DynUpKnee, 17.0f},
          {DynDownThreshold, -27.0f},
          {DynDownRatio, 30.0f},
          {DynResetMaxOutput, 1.0f},
          {DynOversampling, 1.0f},
          {DynLimiterOn, 1.0f},
          {DynLimiterRelease, 332.919f},
          {DynLink, 3.0f}}},
        {"Guitar - boogie",
         false,
         {{DynDryWet, 45.0f},
          {DynFilterOn, 1.0f},
          {DynLowCut, 185.518f},
          {DynHighCut, 2000.0f},
          {DynSCLowCut, 150.0f},
          {DynVcaOpto, 23.0f},
          {DynPeakRms, 15.0f},
          {DynAttack, 9.97026f},
          {DynRmsAverage, 1.0f},
          {DynUpThreshold, -43.0f},
          {DynUpRatio, 0.0f},
          {DynMakeupGain, 14.0f},
          {DynResetMaxInput, 1.0f},
          {DynResetMaxOutput, 1.0f},
          {DynOversampling, 1.0f},
          {DynLimiterOn, 1.0f},
          {DynHardSoft, 100.0f},
          {DynLimiterRelease, 0.0f},
          {DynPostGain, -10.0f}}},
        {"Guitar - crunchy",
         false,
         {{DynDryWet, 57.0f},      {DynPreGain, 7.0f},    {DynFilterOn, 1.0f},      {DynLowCut, 185.518f},
          {DynHighCut, 4380.0f},   {DynSCLowCut, 150.0f}, {DynVcaOpto, 23.0f},      {DynAttack, 39.8218f},
          {DynRelease, 97.0195f},  {DynRmsAverage, 1.0f}, {DynUpThreshold, -28.0f}, {DynUpRatio, 0.0f},
          {DynUpKnee, 6.0f},       {DynMakeupGain, 3.0f}, {DynResetMaxInput, 1.0f}, {DynResetMaxOutput, 1.0f},
          {DynOversampling, 1.0f}, {DynLimiterOn, 1.0f},  {DynHardSoft, 69.0f},     {DynLimiterRelease, 0.0f},
          {DynPostGain, -6.0f}}},
        {"Guitar - crunchy2",
         false,
         {{DynDryWet, 57.0f},      {DynPreGain, 7.0f},    {DynFilterOn, 1.0f},      {DynLowCut, 185.518f},
          {DynHighCut, 4380.0f},   {DynSCLowCut, 150.0f}, {DynVcaOpto, 23.0f},      {DynAttack, 300.452f},
          {DynRelease, 97.0195f},  {DynRmsAverage, 1.0f}, {DynUpThreshold, -28.0f}, {DynUpRatio, 0.0f},
          {DynUpKnee, 6.0f},       {DynMakeupGain, 1.0f}, {DynResetMaxInput, 1.0f}, {DynResetMaxOutput, 1.0f},
          {DynOversampling, 1.0f}, {DynLimiterOn, 1.0f},  {DynHardSoft, 69.0f},     {DynLimiterRelease, 0.0f},
          {DynPostGain, -6.0f}}},
        {"Guitar - crunchy3",
         false,
         {{DynDryWet, 74.0f},     {DynPreGain, 5.0f},    {DynFilterOn, 1.0f},       {DynHighCut, 4380.0f},
          {DynSCFilterOn, 1.0f},  {DynSCLowCut, 150.0f}, {DynVcaOpto, 23.0f},       {DynAttack, 35.1664f},
          {DynRelease, 97.0195f}, {DynRmsAverage, 1.0f}, {DynUpThreshold, -28.0f},  {DynUpRatio, 0.0f},
          {DynUpKnee, 6.0f},      {DynMakeupGain, 1.0f}, {DynResetMaxInput, 1.0f},  {DynResetMaxOutput, 1.0f},
          {DynLimiterOn, 1.0f},   {DynHardSoft, 69.0f},  {DynLimiterRelease, 0.0f}, {DynPostGain, -6.0f}}},
        {"Guitar - dirtify",
         false,
         {{DynDryWet, 74.0f},        {DynFilterOn, 1.0f},        {DynHighCut, 7100.0f},
          {DynSCLowCut, 450.0f},     {DynSCHighCut, 1120.0f},    {DynVcaOpto, 23.0f},
          {DynPeakRms, 100.0f},      {DynAttack, 129.199f},      {DynRelease, 97.0195f},
          {DynRmsAverage, 30.0683f}, {DynUpThreshold, -33.0f},   {DynUpRatio, 0.0f},
          {DynUpKnee, 6.0f},         {DynDownThreshold, -55.0f}, {DynDownRatio, 3.31994f},
          {DynMakeupGain, 1.0f},     {DynResetMaxInput, 1.0f},   {DynResetMaxOutput, 1.0f},
          {DynLimiterOn, 1.0f},      {DynHardSoft, 100.0f},      {DynLimiterRelease, 0.0f},
          {DynPostGain, -6.0f}}},
    };
    // The list is a local static, so it exists by the time Build first asks for it, whatever the
    // order in which other files' statics are set up.
    return s_recipes;
}

// Expands the recipes into complete presets for one of the modules. The mono flag has two effects:
// it skips stereo-only recipes, and it limits each value set to the mono input count. Defaults and
// settings share one index space, so the input table must list its rows in the order of the Dyn
// indices.
std::vector<CPreset> Build(bool mono)
{
    const int32_t count = mono ? DynMonoInputCount : DynStereoInputCount;
    const DynamicsInputDescription* inputs = GetDynamicsInputDescriptions();
    std::vector<CPreset> programs;
    for (const ProgramRecipe& recipe : Recipes())
    {
        // Skipping closes the gap, so later programs have different positions in the two tables:
        // "Hard noise gate" is at index 4 for stereo and 2 for mono. A program number therefore
        // can't be carried from one module to the other.
        if (mono && recipe.stereoOnly)
        {
            continue;
        }
        // Created anew for each recipe, so no setting of one program carries over into the next.
        CValueVector values(count);
        // Defaults go in first, because the recipe must be able to override them. "Hard noise
        // gate" sets two inputs, which leaves 29 of the 31 stereo values and 28 of the 30 mono
        // values at their defaults.
        for (int32_t i = 0; i < count; ++i)
        {
            values.SetValue(i, inputs[i].defaultValue);
        }
        for (const Setting& setting : recipe.settings)
        {
            // Lets recipes shared by both modules set an input that only the stereo module has.
            // Index 30 is stored in the 31 stereo values, but for mono the last valid index is 29,
            // so the setting is dropped instead of being written past the end.
            if (setting.first < count)
            {
                values.SetValue(setting.first, setting.second);
            }
        }
        // The name pointer refers to a string literal in the recipe, so it stays valid for the
        // whole run.
        programs.emplace_back(nullptr, values, recipe.name, "");
    }
    return programs;
}
} // namespace

// The first call does all the building and allocates, so it shouldn't happen on the audio thread;
// later calls just return the pointer. The vector isn't changed afterwards, which keeps that
// pointer valid. It carries no length: read exactly kStereoDynamicsProgramCount presets from it.
const CPreset* GetStereoDynamicsPrograms()
{
    static const std::vector<CPreset> s_programs = Build(false);
    return s_programs.data();
}

// A separate table of kMonoDynamicsProgramCount presets, built independently of the stereo one.
// The mono module's constructors call this while setting up their preset lists, so the first
// construction pays for the build.
const CPreset* GetMonoDynamicsPrograms()
{
    static const std::vector<CPreset> s_programs = Build(true);
    return s_programs.data();
}
