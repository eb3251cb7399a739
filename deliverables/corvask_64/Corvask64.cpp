// corvask_64: the remote control with 64 controls mirrored to outputs.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/CControlSurfaceModule.h"

namespace
{
IDSPModule* CreateControlSurface()
{
    // This argument sets the number of controls; the title below is separate text and does not
    // follow it.
    return new CControlSurfaceModule(64);
}

// Being constexpr, the record is a compile-time constant, ready before any dynamic initialiser
// runs.
constexpr SDeliverable kCorvask64{
    "corvask_64",
    VstFourCC('4', '6', '6', '9'),
    20.0,
    {"Corvask 64", "1.0", "Torvane Audio", "https://torvane.audio/corvask"},
    &CreateControlSurface,
    &older::CPluginEditor::CreatePluginGUI,
    nullptr,
    &older::DecemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kCorvask64)
