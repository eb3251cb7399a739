#pragma once

#include "products/older/CLinearPhaseEQModule.h"

/**
 * The linear-phase equalizer with one setting for both channels: one
 * design, one gain, two input histories. While the response ramps, per
 * sample the left output is computed, then the right, then the response
 * moves on once.
 *
 * With only one input or output channel it filters channel 0 alone.
 */
class CStereoLinearPhaseEQModule : public CLinearPhaseEQModule
{
public:
    CStereoLinearPhaseEQModule() = default;
    CStereoLinearPhaseEQModule(const CStereoLinearPhaseEQModule& other) = default;
    ~CStereoLinearPhaseEQModule() override = default;

    IDSPModule* Clone() const override { return new CStereoLinearPhaseEQModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPinsInfo& GetPins() const override;

    void OnInitialize(const IConstValueArray& setupValues) override;
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override;
    void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                             const IValueVectorList* sources) override;
    void SkipSamples(int32_t count) override;
    void ResetState() override;

private:
    template <bool Add>
    void RunStereo(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                   const IValueVectorList* sources);

    std::vector<float> m_rightHistory;
};
