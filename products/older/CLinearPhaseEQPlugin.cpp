/*
 * Gives the mid/side equalizer its description and its two presets; the filtering itself comes
 * from the base class.
 */
#include "products/older/CLinearPhaseEQPlugin.h"

#include "core/CValueVector.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/CPresetList.h"

namespace
{
constexpr int32_t kPluginValues = 1 + 2 * CLinearPhaseEQModule::InputCount;
}

const IModuleInfo& CLinearPhaseEQPlugin::GetDescription() const
{
    static const CModuleInfo s_info("Mid/Side Plessan", "1", "Torvane Audio", "Mide/Side Linear Phase EQ");
    return s_info;
}

const IPresetList& CLinearPhaseEQPlugin::GetPresets() const
{
    static const CPresetList s_list = []
    {
        const float flat[kPluginValues] = {};
        // Values follow the input order: "Center" at 1, then for mid and again for side an overall
        // gain of 0 dB and nine bands at 1 dB.
        const float random[kPluginValues] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        const CPreset presets[2] = {
            CPreset(nullptr, CValueVector(kPluginValues, flat), "Flat", ""),
            CPreset(reinterpret_cast<const void*>(1), CValueVector(kPluginValues, random), "Random", ""),
        };
        return CPresetList(2, presets);
    }();
    return s_list;
}
