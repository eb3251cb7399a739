// wendrix: the stereo phaser.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/CStereoPhaserModule.h"

namespace
{
// A constructor's address cannot be taken, so this plain function stands in for it in the table
// below. Each call allocates a new module and hands the raw pointer to the caller.
IDSPModule* CreateStereoPhaser()
{
    return new CStereoPhaserModule();
}

constexpr SDeliverable kWendrix{
    "wendrix",
    VstFourCC('7', 'w', '2', '3'),
    20.0,
    {"Wendrix", "2.2", "Torvane Audio", "https://torvane.audio/wendrix"},
    &CreateStereoPhaser,
    &older::CPluginEditor::CreatePluginGUI,
    nullptr,
    &older::NovemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kWendrix)
