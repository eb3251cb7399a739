#pragma once

#include "plugin/dsp/TStereoPairModule.h"
#include "products/three_band_eq/CThreeBandEQModule.h"

/**
 * The stereo edition of the three-band equalizer: one set of the mono
 * module's six inputs for both channels, with the older pairs' channel views.
 * Both channels' filters run in one pass where their parameters hold still.
 */
class CThreeBandEQPairModule : public TStereoPairModule<CThreeBandEQModule>
{
public:
    CThreeBandEQPairModule() { SetChannelViews(WholeListsLeft); }
    CThreeBandEQPairModule(const CThreeBandEQPairModule& other) = default;
    ~CThreeBandEQPairModule() override = default;

    IDSPModule* Clone() const override { return new CThreeBandEQPairModule(*this); }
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
};
