#include "products/parametric_eq/CParametricEQPlugin.h"

#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPreset.h"
#include "products/parametric_eq/detail/EQValues.h"

namespace
{
/** The defaults of the first object's input list: the same for every instance. */
const CPreset& FlatPreset(const IParamInfoList& inputs)
{
    static const CPreset s_flat(nullptr, EQDefaults(inputs), "Flat", "");
    return s_flat;
}
} // namespace

CParametricEQPlugin::CParametricEQPlugin() : m_presets(1, &FlatPreset(GetInputParameters())) {}

CParametricEQPlugin::CParametricEQPlugin(const CParametricEQPlugin& other)
    : TMidSideModule<CStereoParametricEQModule>(other), m_presets(1, &FlatPreset(GetInputParameters()))
{
}

const IModuleInfo& CParametricEQPlugin::GetDescription() const
{
    static const CModuleInfo s_info("Mid/Side Quadrell", "1", "Torvane Audio",
                                    "Mid/Side Parametric Equalizer");
    return s_info;
}
