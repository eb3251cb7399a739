// plessan_dual: the linear-phase equalizer, independent left and right settings.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/CDualLinearPhaseEQModule.h"

namespace
{
// The other Plessan editions also name their factory CreateProduct; the unnamed namespace keeps
// the names from clashing if linked together.
IDSPModule* CreateProduct()
{
    return new CDualLinearPhaseEQModule();
}

// The null stands where the meters pass RegisterMeterClasses: no classes are registered here.
constexpr SDeliverable kPlessanDual{
    "plessan_dual", VstFourCC('4', '5', 'g', '7'),
    20.0,           {"Torvane's Stereo Plessan", "3.0", "Torvane Audio", "https://torvane.audio/plessan"},
    &CreateProduct, &older::CPluginEditor::CreatePluginGUI,
    nullptr,        &older::NovemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kPlessanDual)
