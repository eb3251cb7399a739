// ternvale_mono: the mono three-band equalizer.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/three_band_eq/ThreeBandEQEditions.h"

namespace
{
// Pairs the mono factory with the editor and profile common to the Ternvale editions. The display
// name equals ternvale_st's, so the ID and deliverable name must keep the two apart.
constexpr SDeliverable kTernvaleMono{
    "ternvale_mono",
    VstFourCC('8', '1', '1', '6'),
    20.0,
    {"Torvane's Ternvale", "2.1", "Torvane Audio", "https://torvane.audio/ternvale"},
    &CreateThreeBandEQMono,
    &older::CPluginEditor::CreatePluginGUI,
    &RegisterThreeBandEQClasses,
    &older::NovemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kTernvaleMono)
