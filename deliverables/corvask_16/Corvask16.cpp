// corvask_16: the remote control with 16 controls mirrored to outputs.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/CControlSurfaceModule.h"

namespace
{
// The unnamed namespace gives this factory internal linkage, so the other editions can use the
// same name.
IDSPModule* CreateControlSurface()
{
    return new CControlSurfaceModule(16);
}

// The null means there is no class registration step. Changing the four-character ID would make
// hosts see a different plug-in.
constexpr SDeliverable kCorvask16{
    "corvask_16",
    VstFourCC('8', '7', '4', 'j'),
    20.0,
    {"Corvask 16", "1.0", "Torvane Audio", "https://torvane.audio/corvask"},
    &CreateControlSurface,
    &older::CPluginEditor::CreatePluginGUI,
    nullptr,
    &older::DecemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kCorvask16)
