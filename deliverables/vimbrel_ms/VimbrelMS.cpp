// vimbrel_ms: the mid/side multi-meter.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/MeterEditions.h"

namespace
{
// The fields are filled by position, so their order must match SDeliverable's. The seventh takes a
// class-registration callback, here RegisterMeterClasses; a deliverable with none to register puts
// nullptr there.
constexpr SDeliverable kVimbrelMS{
    "vimbrel_ms",
    VstFourCC('5', 'd', '9', '9'),
    20.0,
    {"Torvane Mid/Side Vimbrel", "1.0", "Torvane Audio", "https://torvane.audio/vimbrel"},
    &CreateMidSideMultiMeter,
    &older::CPluginEditor::CreatePluginGUI,
    &RegisterMeterClasses,
    &older::DecemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kVimbrelMS)
