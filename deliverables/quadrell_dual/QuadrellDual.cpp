// quadrell_dual: the parametric equalizer with independent left and right settings.

#include "gui/editor/CPluginGUI.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/editions/ParametricEQEditions.h"

namespace
{
constexpr SDeliverable kQuadrellDual{
    "quadrell_dual",
    VstFourCC('3', '4', '2', 'd'),
    20.0,
    {"Torvane's Stereo Quadrell", "3.2", "Torvane Audio", "https://torvane.audio/"},
    &CreateDualParametricEQ,
    &CPluginGUI::Create,
};
} // namespace

VST_EXPORT_DELIVERABLE(kQuadrellDual)
