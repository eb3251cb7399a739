// ternvale_st: the three-band equalizer with one set of settings for both channels.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/three_band_eq/ThreeBandEQEditions.h"

namespace
{
constexpr SDeliverable kTernvaleSt{
    "ternvale_st",
    VstFourCC('4', '7', 'z', '2'),
    20.0,
    {"Torvane's Ternvale", "2.1", "Torvane Audio", "https://torvane.audio/ternvale"},
    &CreateThreeBandEQStereo,
    &older::CPluginEditor::CreatePluginGUI,
    &RegisterThreeBandEQClasses,
    &older::NovemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kTernvaleSt)
