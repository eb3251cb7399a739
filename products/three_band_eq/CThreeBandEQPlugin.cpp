/*
 * Supplies the mid/side equalizer's description and presets, each built on the first call and then
 * handed out by reference. The presets start as a constant table of plain rows, which GetPresets
 * turns into CPreset objects.
 */
#include "products/three_band_eq/CThreeBandEQPlugin.h"

#include "core/CValueVector.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/CPresetList.h"

#include <vector>

namespace
{
// Center plus two sets of the mono module's six inputs: 1 + 2 * 6 = 13.
constexpr int32_t kValueCount = 1 + 2 * CThreeBandEQModule::InputCount;

/** Center (%), then Gain, Frequency, Bandwidth, Low, Mid, High for mid and then for side. */
struct SPluginPresetRow
{
    const char* name;
    float values[kValueCount];
};

// Index 0 is Center, 1 to 6 are mid and 7 to 12 are side. "Mono Only" has -40 at index 7, the side
// gain; "Stereo Only" has it at index 1, the mid gain. A row with too few values still compiles,
// its tail filled with zeros.
const SPluginPresetRow kPluginPresetRows[] = {
    {"Bass Removal", {0, 0, 200, 0.01f, -40, 0, 0, 0, 500, 1, 0, 0, 0}},
    {"Bass Removal 2", {0, -40, 280, 1.56f, -40, 40, 36, 0, 500, 1, 0, 0, 0}},
    {"Center Bass", {0, 0, 200, 1, 8, 0, 0, -40, 200, 1, -40, 40, 40}},
    {"Cymbals Stereo Boost", {0, 0, 200, 0.46f, 0, 0, 0, 0, 500, 1, 0, 0, 13}},
    {"Drums Stereo Enhancement", {0, 0, 1226, 2.06f, 4, 0, 0, 0, 500, 1, 0, 0, 10}},
    {"Female Vocal Remover", {0, -40, 1226, 2.06f, 38, -40, 40, 0, 500, 1, 0, 0, 0}},
    {"Center Guitar Remover", {0, -40, 977, 0.96f, 40, -40, 40, 0, 500, 1, 0, 0, 0}},
    {"Mid Enlarge", {0, 0, 587, 0.11f, 0, -40, 0, 0, 500, 5, 0, 7, 0}},
    {"Mono Bass Guitar to Stereo", {0.24f, 0, 500, 1, 0, 0, 0, 0, 500, 1, -40, 23, 7}},
    {"Widen Mono Guitar", {0.2f, 0, 500, 1, 7, -23, 7, 0, 500, 1, 0, 0, 0}},
    {"Mono Only", {0, 0, 500, 1, 0, 0, 0, -40, 500, 1, 0, 0, 0}},
    {"Stereo Only", {0, -40, 500, 1, 0, 0, 0, 0, 500, 1, 0, 0, 0}},
    {"Snare Drum Boost", {0, 0, 492, 0.46f, 0, 11, 0, 0, 500, 1, 0, 0, 0}},
    {"Snare Drum High Boost", {0, 0, 1226, 0.46f, 0, 11, 0, 0, 500, 1, 0, 0, 0}},
};
constexpr int32_t kPluginPresetCount =
    static_cast<int32_t>(sizeof kPluginPresetRows / sizeof kPluginPresetRows[0]);
} // namespace

const IModuleInfo& CThreeBandEQPlugin::GetDescription() const
{
    static const CModuleInfo s_info("Mid/Side Ternvale", "1", "Torvane Audio", "Mid/Side 3 bands equalizer");
    return s_info;
}

const IPresetList& CThreeBandEQPlugin::GetPresets() const
{
    // The lambda runs once, on the first call; concurrent first callers wait for it to finish.
    static const CPresetList s_list = []
    {
        std::vector<CPreset> presets;
        presets.reserve(kPluginPresetCount);
        for (const SPluginPresetRow& row : kPluginPresetRows)
        {
            presets.emplace_back(nullptr, CValueVector(kValueCount, row.values), row.name, "");
        }
        return CPresetList(kPluginPresetCount, presets.data());
    }();
    return s_list;
}
