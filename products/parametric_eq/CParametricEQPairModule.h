#pragma once

#include "plugin/dsp/TStereoPairModule.h"
#include "products/parametric_eq/CParametricEQModule.h"

/**
 * The stereo edition of the parametric equalizer: one set of the mono
 * equalizer's 35 inputs for both channels, its outputs and curves once per
 * channel (" (L)", " (R)"), its description and its program list. Both sides
 * finish their blocks together, as the dual edition's do: their filter
 * cascades in one pass and their meters in one loop.
 */
class CParametricEQPairModule : public TStereoPairModule<CParametricEQModule>
{
public:
    CParametricEQPairModule() = default;
    CParametricEQPairModule(const CParametricEQPairModule& other) = default;
    ~CParametricEQPairModule() override = default;

    IDSPModule* Clone() const override { return new CParametricEQPairModule(*this); }
    /** Both sides on their channels, finished together. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    /** Channels 0 and 1 of a block in which nothing moves: CParametricEQModule::ProcessHeldPair. */
    bool ProcessHeld(const float* const* inputs, int32_t inputCount, float* const* outputs,
                     int32_t outputCount, int32_t count) override;
};
