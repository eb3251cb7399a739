// ternvale_ms: the mid/side three-band equalizer.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/three_band_eq/ThreeBandEQEditions.h"

namespace
{
// Selects mid/side processing through its factory alone; the editor and profile are the other
// editions' too. Hosts recognise a VST 2 plug-in by its ID, so changing it orphans saved projects.
constexpr SDeliverable kTernvaleMS{
    "ternvale_ms",
    VstFourCC('3', '4', '6', '2'),
    20.0,
    {"Torvane's Mid/Side Ternvale", "2.1", "Torvane Audio", "https://torvane.audio/ternvale"},
    &CreateThreeBandEQMidSide,
    &older::CPluginEditor::CreatePluginGUI,
    &RegisterThreeBandEQClasses,
    &older::NovemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kTernvaleMS)
