// plessan_mono: the linear-phase equalizer, mono.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/CLinearPhaseEQModule.h"

namespace
{
IDSPModule* CreateProduct()
{
    // A failed allocation leaves here as std::bad_alloc, not as a null pointer.
    return new CLinearPhaseEQModule();
}

// The stereo edition has the same title and version, so a host needs the ID to separate the two.
constexpr SDeliverable kPlessanMono{
    "plessan_mono", VstFourCC('1', '5', 'd', '9'),
    20.0,           {"Torvane's Plessan", "3.0", "Torvane Audio", "https://torvane.audio/plessan"},
    &CreateProduct, &older::CPluginEditor::CreatePluginGUI,
    nullptr,        &older::NovemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kPlessanMono)
