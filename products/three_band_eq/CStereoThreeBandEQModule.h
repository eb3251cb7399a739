#pragma once

#include "plugin/dsp/TSplitStereoModule.h"
#include "products/three_band_eq/CThreeBandEQModule.h"

/**
 * Two three-band equalizers with separate settings: every input exists once
 * per side, the six left ones (" (L)") before the six right ones (" (R)").
 * Left on channel 0, right on channel 1, with the older pairs' channel views;
 * twelve curves, no outputs. Both channels' filters run in one pass where
 * their parameters hold still.
 */
class CStereoThreeBandEQModule : public TSplitStereoModule<CThreeBandEQModule>
{
public:
    CStereoThreeBandEQModule();
    CStereoThreeBandEQModule(const CStereoThreeBandEQModule& other) = default;
    ~CStereoThreeBandEQModule() override = default;

    IDSPModule* Clone() const override { return new CStereoThreeBandEQModule(*this); }
    const IModuleInfo& GetDescription() const override;
    /** Channels 0 and 1 of a block in which nothing moves: ProcessHeldChannels. Audio thread. */
    bool ProcessHeld(const float* const* inputs, int32_t inputCount, float* const* outputs,
                     int32_t outputCount, int32_t count) override
    {
        return CThreeBandEQModule::ProcessHeldChannels(m_left, m_right, inputs, inputCount, outputs,
                                                       outputCount, count);
    }
    /** Both sides on their channels, their filter cascades in one pass. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /** The mono presets, each holding its six values for the left and again for the right. */
    const IPresetList& GetPresets() const override;
};
