#pragma once

#include "core/CValueVectorSet.h"
#include "plugin/dsp/TStereoPairModule.h"
#include "products/older/CPhaserModule.h"

/**
 * Two phasers, left on channel 0 and right on channel 1, with one set of
 * inputs whose last one, "Stereo" (0..100 %), sets the LFOs apart: the left
 * LFO runs Stereo/400 of a cycle behind the common position, the right one
 * as far ahead, so at 100 % the two are half a cycle apart and at 0 % the
 * channels are treated alike.
 */
class CStereoPhaserModule : public TStereoPairModule<CPhaserModule>
{
public:
    CStereoPhaserModule();
    CStereoPhaserModule(const CStereoPhaserModule& other);
    ~CStereoPhaserModule() override = default;

    IDSPModule* Clone() const override { return new CStereoPhaserModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPresetList& GetPresets() const override;
    IParamInfoList& GetInputParameters() override { return m_stereoInputs; }
    const IParamInfoList& GetInputParameters() const override { return m_stereoInputs; }

    /** Both phasers; with the input defaults, the pair's own (the LFOs spread by the default "Stereo"). */
    void Initialize(double sampleRate, const IConstValueArray* setupValues, bool applyInputDefaults) override;
    void SetParameters(const IConstValueArray& values) override;
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override;
    bool ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources) override;
    bool ProcessSilenceAccumulating(IAudioChannelList& outputs, int32_t count,
                                    const IValueVectorList* sources) override;

    static const IParamInfoList& GetParameterDescriptions();

private:
    /**
     * The work sources: the incoming vectors with "Stereo" (values and
     * slopes alike) scaled by `factor` into the phase; null without sources.
     */
    const IValueVectorList* SideSources(const IValueVectorList* sources, float factor);

    CParamInfoVector m_stereoInputs;
    CValueVectorSet m_work;
};
