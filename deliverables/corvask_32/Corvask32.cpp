// corvask_32: the remote control with 32 controls mirrored to outputs.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/CControlSurfaceModule.h"

namespace
{
IDSPModule* CreateControlSurface()
{
    // Plain new throws std::bad_alloc when memory runs out; it does not return null.
    return new CControlSurfaceModule(32);
}

// Hosts tell this edition from its siblings by the four-character ID, so it must stay unique and
// unchanged.
constexpr SDeliverable kCorvask32{
    "corvask_32",
    VstFourCC('l', '3', '7', '9'),
    20.0,
    {"Corvask 32", "1.0", "Torvane Audio", "https://torvane.audio/corvask"},
    &CreateControlSurface,
    &older::CPluginEditor::CreatePluginGUI,
    nullptr,
    &older::DecemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kCorvask32)
