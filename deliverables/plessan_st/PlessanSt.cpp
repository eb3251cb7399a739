// plessan_st: the linear-phase equalizer, one setting and one design for both channels.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/older/CStereoLinearPhaseEQModule.h"

namespace
{
IDSPModule* CreateProduct()
{
    return new CStereoLinearPhaseEQModule();
}

constexpr SDeliverable kPlessanSt{
    "plessan_st",   VstFourCC('1', '8', '2', '2'),
    20.0,           {"Torvane's Plessan", "3.0", "Torvane Audio", "https://torvane.audio/plessan"},
    &CreateProduct, &older::CPluginEditor::CreatePluginGUI,
    nullptr,        &older::NovemberProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kPlessanSt)
