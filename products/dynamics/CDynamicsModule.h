#pragma once

#include "plugin/dsp/CPresetList.h"
#include "products/dynamics/detail/TDynamicsModule.h"

/**
 * The stereo dynamics processor: compressor, expander and gate with
 * side-chain filters, peak/RMS and feed-forward/feedback detection, five
 * channel-link modes, optional 2x/4x oversampling of the detection and gain
 * path, a linked brickwall limiter and 15 meters. Inputs 0 and 1 go to
 * outputs 0 and 1.
 */
class CDynamicsModule : public TDynamicsModule<2>
{
public:
    static constexpr int32_t kInputCount = DynStereoInputCount;
    static constexpr int32_t kOutputCount = 15;
    static constexpr int32_t kCurveCount = 3;

    /** Output positions. */
    enum EOutput : int32_t
    {
        OutInputL = 0,
        OutMaxInputL,
        OutEnvelopeL,
        OutOutputL,
        OutMaxOutputL,
        OutCompL,
        OutTotalGainL,
        OutInputR,
        OutMaxInputR,
        OutEnvelopeR,
        OutOutputR,
        OutMaxOutputR,
        OutCompR,
        OutTotalGainR,
        OutLimiterGain
    };

    CDynamicsModule();
    /** Settings, detector and meter states, maxima, filters and oversampler are copied as they are. */
    CDynamicsModule(const CDynamicsModule& other);

    IDSPModule* Clone() const override { return new CDynamicsModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPresetList& GetPresets() const override { return m_presets; }
    const IPinsInfo& GetPins() const override;
    void UpdateOutputs() override;

    static const IParamInfoList& GetParameterDescriptions();
    static const IParamInfoList& GetOutputDescriptions();
    static const ICurveInfoList& GetCurveDescriptions();

private:
    /** Truncated hold, start values taken after the block's increments are converted. */
    static constexpr DynamicsVariant kVariant = {EHoldConversion::Truncate, ERampIntake::IncrementsFirst};

    CPresetList m_presets;
};
