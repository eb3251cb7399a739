#pragma once

#include "plugin/dsp/TMidSideModule.h"
#include "products/three_band_eq/CStereoThreeBandEQModule.h"

/**
 * The mid/side three-band equalizer: the left/right module run on mid (its
 * left side) and side (its right side). 13 inputs: "Center", then the six
 * mid and the six side settings named with " (M)" and " (S)"; 12 curves.
 */
class CThreeBandEQPlugin : public TMidSideModule<CStereoThreeBandEQModule>
{
public:
    CThreeBandEQPlugin() = default;
    CThreeBandEQPlugin(const CThreeBandEQPlugin& other) = default;
    ~CThreeBandEQPlugin() override = default;

    IDSPModule* Clone() const override { return new CThreeBandEQPlugin(*this); }
    const IModuleInfo& GetDescription() const override;
    /** 14 presets of 13 values, "Center" first. */
    const IPresetList& GetPresets() const override;
};
