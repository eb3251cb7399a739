#pragma once

#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/TSplitStereoModule.h"
#include "products/parametric_eq/CParametricEQModule.h"

/**
 * Two parametric equalizers, left on channel 0 and right on channel 1. The
 * five global settings ("Limiter", "Oversample", "Non Linear", "Comp-Dist",
 * "Clip Reset") are shared; everything from "Pre" on exists once per side,
 * named with " (L)" and " (R)": 65 inputs, 6 outputs, 18 curves.
 */
class CStereoParametricEQModule : public TSplitStereoModule<CParametricEQModule>
{
public:
    /** The first per-channel parameter: "Pre". */
    static constexpr int32_t kFirstSplitInput = CParametricEQModule::InputPre;

    CStereoParametricEQModule();
    /** A copy of both sides with a preset list of its own. */
    CStereoParametricEQModule(const CStereoParametricEQModule& other);
    ~CStereoParametricEQModule() override = default;

    IDSPModule* Clone() const override { return new CStereoParametricEQModule(*this); }
    const IModuleInfo& GetDescription() const override;
    /** Both sides, their meters fed in one loop at the end. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /** Channels 0 and 1 of a block in which nothing moves: CParametricEQModule::ProcessHeldPair. */
    bool ProcessHeld(const float* const* inputs, int32_t inputCount, float* const* outputs,
                     int32_t outputCount, int32_t count) override;
    /** One preset "Flat" holding the 65 defaults. */
    const IPresetList& GetPresets() const override { return m_presets; }

    /** Both sides end their blocks before limiter and meter (CParametricEQModule::SetLimiterLinked). */
    void SetLimiterLinked(bool linked);
    /** While linked: the left side's meter over `left`, the right side's over `right` (unit stride). */
    void MeterOutputs(const float* left, const float* right, int32_t count);

private:
    CPresetList m_presets;
};
