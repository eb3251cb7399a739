#pragma once

#include "plugin/dsp/TSplitStereoModule.h"
#include "products/older/CLinearPhaseEQModule.h"

/**
 * Two linear-phase equalizers with separate settings: the ten left inputs
 * (" (L)") before the ten right ones (" (R)"); left on channel 0, right on
 * channel 1, with the older pairs' channel views.
 */
class CDualLinearPhaseEQModule : public TSplitStereoModule<CLinearPhaseEQModule>
{
public:
    CDualLinearPhaseEQModule();
    CDualLinearPhaseEQModule(const CDualLinearPhaseEQModule& other) = default;
    ~CDualLinearPhaseEQModule() override = default;

    IDSPModule* Clone() const override { return new CDualLinearPhaseEQModule(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPresetList& GetPresets() const override;
};
