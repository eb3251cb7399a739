// plessan_ms: the linear-phase equalizer, mid/side.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/CLinearPhaseEQPlugin.h"

namespace
{
IDSPModule* CreateProduct()
{
    return new CLinearPhaseEQPlugin();
}

// Values match fields by position, so the null must stay: without it the profile would land in the
// registration slot.
constexpr SDeliverable kPlessanMS{
    "plessan_ms",   VstFourCC('6', '1', '3', '7'),
    20.0,           {"Torvane's Mid/Side Plessan", "3.0", "Torvane Audio", "https://torvane.audio/plessan"},
    &CreateProduct, &older::CPluginEditor::CreatePluginGUI,
    nullptr,        &older::NovemberProfile,
};
} // namespace

// The record has internal linkage, so the export has to stay in the same source file.
VST_EXPORT_DELIVERABLE(kPlessanMS)
