/*
 * Runs two mono equalizers as the left and right side of one module and hands joint work, such as
 * metering and the held form of a block, to static functions of the mono class that take both
 * sides at once. Splitting the parameters comes from the base template. Both constructors build
 * the preset list anew around one shared preset.
 */
#include "products/parametric_eq/CStereoParametricEQModule.h"

#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPreset.h"
#include "products/parametric_eq/detail/EQValues.h"

#include <cstdint>

namespace
{
/** The defaults of the first module's split list: the same for every instance. */
const CPreset& StereoFlatPreset(const IParamInfoList& inputs)
{
    // Built from the parameter list of whichever module asks first; later calls ignore their
    // argument.
    static const CPreset s_flat(nullptr, EQDefaults(inputs), "Flat", "");
    return s_flat;
}
} // namespace

CStereoParametricEQModule::CStereoParametricEQModule()
    : TSplitStereoModule<CParametricEQModule>(kFirstSplitInput),
      m_presets(1, &StereoFlatPreset(GetInputParameters()))
{
}

CStereoParametricEQModule::CStereoParametricEQModule(const CStereoParametricEQModule& other)
    : TSplitStereoModule<CParametricEQModule>(other), m_presets(1, &StereoFlatPreset(GetInputParameters()))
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
    // The begin and end calls bracket the base call; an early return added between them would
    // leave both sides inside the joint block.
    CParametricEQModule::BeginJointBlock(m_left, m_right, inputs, outputs, count);
    TSplitStereoModule<CParametricEQModule>::Process(inputs, outputs, count, sources);
    CParametricEQModule::EndJointBlock(m_left, m_right);
}

bool CStereoParametricEQModule::ProcessHeld(const float* const* inputs, int32_t inputCount,
                                            float* const* outputs, int32_t outputCount, int32_t count)
{
    return CParametricEQModule::ProcessHeldSides(*this, m_left, m_right, inputs, inputCount, outputs,
                                                 outputCount, count);
}

void CStereoParametricEQModule::SetLimiterLinked(bool linked)
{
    m_left.SetLimiterLinked(linked);
    m_right.SetLimiterLinked(linked);
}

void CStereoParametricEQModule::MeterOutputs(const float* left, const float* right, int32_t count)
{
    CParametricEQModule::MeterPair(m_left, left, m_right, right, count);
}
