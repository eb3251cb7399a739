// quadrell_st: the parametric equalizer with one set of settings for both channels.

#include "gui/editor/CPluginGUI.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/editions/ParametricEQEditions.h"

namespace
{
constexpr SDeliverable kQuadrellSt{
    "quadrell_st",
    VstFourCC('2', '0', 'd', '9'),
    20.0,
    {"Torvane's Quadrell", "3.2", "Torvane Audio", "https://torvane.audio/"},
    &CreateStereoParametricEQ,
    &CPluginGUI::Create,
};
} // namespace

VST_EXPORT_DELIVERABLE(kQuadrellSt)
