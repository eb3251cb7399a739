// ostrel_st: the stereo digital peak meter.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/MeterEditions.h"

namespace
{
// The factories and RegisterMeterClasses are given as addresses: initialising this constant
// creates and registers nothing, which happens only when they are called.
constexpr SDeliverable kOstrelSt{
    "ostrel_st",
    VstFourCC('j', '4', 'c', '1'),
    20.0,
    {"Torvane Ostrel", "2.4", "Torvane Audio", "https://torvane.audio/ostrel"},
    &CreateDigitalPeakMeterStereo,
    &older::CPluginEditor::CreatePluginGUI,
    &RegisterMeterClasses,
    &older::DecemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kOstrelSt)
