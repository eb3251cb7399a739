#pragma once

#include "plugin/dsp/CPresetList.h"
#include "plugin/dsp/TMidSideModule.h"
#include "products/parametric_eq/CStereoParametricEQModule.h"

/**
 * The processing object of the mid/side parametric equalizer, handed to the
 * effect as its IDSPModule: the stereo equalizer run on mid (its left side)
 * and side (its right side). 66 inputs ("Center", the five shared settings,
 * then the per-channel ones named with " (M)" and " (S)"), 6 outputs, 18
 * curves, two input and two output pins, latency 0.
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

private:
    CPresetList m_presets;
};
