// ternvale_dual: the three-band equalizer with independent left and right settings.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/three_band_eq/ThreeBandEQEditions.h"

namespace
{
// Ties the dual factory to the editor, class registration and profile that all four Ternvale
// editions share; the ID must equal the one in its deliverable table row.
constexpr SDeliverable kTernvaleDual{
    "ternvale_dual",
    VstFourCC('6', '2', 'o', 'e'),
    20.0,
    {"Torvane's Stereo Ternvale", "2.1", "Torvane Audio", "https://torvane.audio/ternvale"},
    &CreateThreeBandEQDual,
    &older::CPluginEditor::CreatePluginGUI,
    &RegisterThreeBandEQClasses,
    &older::NovemberProfile,
};
} // namespace

// DeliverableTableTest requires the built library to export exactly VSTPluginMain and main.
VST_EXPORT_DELIVERABLE(kTernvaleDual)
