#pragma once

#include "core/CValueVector.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/TMidSideModule.h"
#include "products/parametric_eq/CStereoParametricEQModule.h"
#include "products/parametric_eq/detail/CLinkedLimiter.h"

/**
 * The processing object of the mid/side parametric equalizer, handed to the
 * effect as its IDSPModule: the stereo equalizer run on mid (its left side)
 * and side (its right side). 66 inputs ("Center", the five shared settings,
 * then the per-channel ones named with " (M)" and " (S)"), 6 outputs, 18
 * curves, two input and two output pins, latency 0.
 *
 * The brickwall limiter holds its ceiling on the left and right outputs: the
 * equalizer's two sides end before their limiters, and one limiter for the
 * decoded pair gives both channels the same gain, so the image stays where it
 * is. The meters read mid and side as they leave, limited alike; "Compression
 * (M)" and "Compression (S)" both report that one gain.
 */
class CParametricEQPlugin : public TMidSideModule<CStereoParametricEQModule>
{
public:
    CParametricEQPlugin();
    /** A copy through the template's copy constructor, with a preset list of its own. */
    CParametricEQPlugin(const CParametricEQPlugin& other);
    ~CParametricEQPlugin() override = default;

    IDSPModule* Clone() const override { return new CParametricEQPlugin(*this); }
    const IModuleInfo& GetDescription() const override;
    /** One preset "Flat" holding the 66 defaults, "Center" included. */
    const IPresetList& GetPresets() const override { return m_presets; }

    void Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults) override;
    void Release() override;
    void SetMaxBlockSize(int32_t count) override;
    /** Encodes, runs the equalizer, decodes, limits and meters. Audio thread. */
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    bool ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources) override;
    /**
     * A block in which nothing moves and the limiter rests: encodes, runs both sides' held form
     * (CParametricEQModule::ProcessHeldPair) into the outputs, then decodes and meters as Process does.
     * False, with nothing changed that Process would not change alike, where the sides do not hold still.
     */
    bool ProcessHeld(const float* const* inputs, int32_t inputCount, float* const* outputs,
                     int32_t outputCount, int32_t count) override;
    void UpdateOutputs() override;
    const IConstValueArray& GetOutputValues() const override { return m_outputValues; }

private:
    /** The block's mid and side from the equalizer in `outputs`: decoded, limited and metered. */
    void FinishBlock(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources);

    CPresetList m_presets;
    CLinkedLimiter m_limiter;
    /** The encoded input, then mid and side as they leave, for the meters. */
    CAudioChannelSet m_coded;
    CValueVector m_outputValues;
};
