#pragma once

#include "plugin/dsp/TMidSideModule.h"
#include "products/older/CDualLinearPhaseEQModule.h"

/**
 * The mid/side linear-phase equalizer: the left/right pair run on mid and
 * side. 21 inputs: "Center", then the ten mid and the ten side settings
 * named with " (M)" and " (S)".
 */
class CLinearPhaseEQPlugin : public TMidSideModule<CDualLinearPhaseEQModule>
{
public:
    CLinearPhaseEQPlugin() = default;
    CLinearPhaseEQPlugin(const CLinearPhaseEQPlugin& other) = default;
    ~CLinearPhaseEQPlugin() override = default;

    IDSPModule* Clone() const override { return new CLinearPhaseEQPlugin(*this); }
    const IModuleInfo& GetDescription() const override;
    const IPresetList& GetPresets() const override;
};
