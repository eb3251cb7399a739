// ostrel_mono: the mono digital peak meter.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/MeterEditions.h"

namespace
{
// Title and version match the stereo edition's, so the four-character ID is what tells the two
// apart for a host and lets saved sessions find this one.
constexpr SDeliverable kOstrelMono{
    "ostrel_mono",
    VstFourCC('3', '6', '9', 'x'),
    20.0,
    {"Torvane Ostrel", "2.4", "Torvane Audio", "https://torvane.audio/ostrel"},
    &CreateDigitalPeakMeterMono,
    &older::CPluginEditor::CreatePluginGUI,
    &RegisterMeterClasses,
    &older::DecemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kOstrelMono)
