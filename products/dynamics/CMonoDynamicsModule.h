#pragma once

#include "plugin/dsp/CPresetList.h"
#include "products/dynamics/detail/TDynamicsModule.h"

/**
 * The one-channel dynamics processor: the stereo module's left channel
 * without a link. What differs from the stereo module is chosen here: the
 * hold rounds to the nearest sample, a block's start values are taken before
 * its increments are converted, the outputs are laid out (and written) in
 * their own order, and a few inputs are named and commented differently.
 */
class CMonoDynamicsModule : public TDynamicsModule<1>
{
public:
    static constexpr int32_t kInputCount = DynMonoInputCount;
    static constexpr int32_t kOutputCount = 8;
    static constexpr int32_t kCurveCount = 2;

    enum EOutput : int32_t
    {
        OutInput = 0,
        OutMaxInput,
        OutEnvelope,
        OutOutput,
        OutMaxOutput,
        OutComp,
        OutLimiterGain,
        OutTotalGain
    };

    CMonoDynamicsModule();
    CMonoDynamicsModule(const CMonoDynamicsModule& other);

    IDSPModule* Clone() const override { return new CMonoDynamicsModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPresetList& GetPresets() const override { return m_presets; }
    const IPinsInfo& GetPins() const override;
    void UpdateOutputs() override;

    static const IParamInfoList& GetParameterDescriptions();
    static const IParamInfoList& GetOutputDescriptions();
    static const ICurveInfoList& GetCurveDescriptions();

private:
    /** Rounded hold; start values applied before the increments are converted. */
    static constexpr DynamicsVariant kVariant = {EHoldConversion::Round, ERampIntake::ValuesFirst};

    CPresetList m_presets;
};
