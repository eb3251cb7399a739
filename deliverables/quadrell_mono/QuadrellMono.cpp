// quadrell_mono: the parametric equalizer on one channel.

#include "gui/editor/CPluginGUI.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/editions/ParametricEQEditions.h"

namespace
{
// The list stops after the editor factory, so the fields for registration, profile and model
// loader take the defaults SDeliverable gives them.
constexpr SDeliverable kQuadrellMono{
    "quadrell_mono",
    VstFourCC('9', 'r', 'n', 'e'),
    20.0,
    {"Torvane's Quadrell", "3.2", "Torvane Audio", "https://torvane.audio/"},
    &CreateMonoParametricEQ,
    &CPluginGUI::Create,
};
} // namespace

VST_EXPORT_DELIVERABLE(kQuadrellMono)
