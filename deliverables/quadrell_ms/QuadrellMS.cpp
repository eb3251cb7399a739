// quadrell_ms: the mid/side parametric equalizer.

#include "gui/editor/CPluginGUI.h"
#include "lang/model/CModelLoader.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/parametric_eq/CParametricEQPlugin.h"

#include <new>

namespace
{
// Fields are filled in order, so the null registration and the current profile must be written out
// to reach the model loader at the end. The mono edition passes no loader and can stop earlier.
constexpr SDeliverable kQuadrellMS{
    "quadrell_ms",
    VstFourCC('v', 'k', '0', '2'),
    20.0,
    {"Torvane's Mid/Side Quadrell", "3.2", "Torvane Audio", "https://torvane.audio/"},
    []() -> IDSPModule* { return new (std::nothrow) CParametricEQPlugin; },
    &CPluginGUI::Create,
    nullptr,
    &GenerationProfiles::Current,
    // Its data folder ships Model/model.model and Model/shared.model.
    &CModelLoader::Create,
};
} // namespace

VST_EXPORT_DELIVERABLE(kQuadrellMS)
