#include "products/parametric_eq/CStereoParametricEQModule.h"

#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPreset.h"
#include "products/parametric_eq/detail/EQValues.h"

namespace
{
/** The defaults of the first module's split list: the same for every instance. */
const CPreset& FlatPreset(const IParamInfoList& inputs)
{
    static const CPreset s_flat(nullptr, EQDefaults(inputs), "Flat", "");
    return s_flat;
}
} // namespace

CStereoParametricEQModule::CStereoParametricEQModule()
    : TSplitStereoModule<CParametricEQModule>(kFirstSplitInput),
      m_presets(1, &FlatPreset(GetInputParameters()))
{
}

CStereoParametricEQModule::CStereoParametricEQModule(const CStereoParametricEQModule& other)
    : TSplitStereoModule<CParametricEQModule>(other), m_presets(1, &FlatPreset(GetInputParameters()))
{
}

const IModuleInfo& CStereoParametricEQModule::GetDescription() const
{
    static const CModuleInfo s_info("Stereo Quadrell", "3.0", "Torvane Audio", "Stereo Parametric Equalizer");
    return s_info;
}

void CStereoParametricEQModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                        int32_t count, const IValueVectorList* sources)
{
    // The meters' envelopes are sequential per side; side by side their recursions overlap.
    m_left.SetMeterDeferred(true);
    m_right.SetMeterDeferred(true);
    TSplitStereoModule<CParametricEQModule>::Process(inputs, outputs, count, sources);
    m_left.SetMeterDeferred(false);
    m_right.SetMeterDeferred(false);
    CParametricEQModule::RunDeferredMeters(m_left, m_right);
}
