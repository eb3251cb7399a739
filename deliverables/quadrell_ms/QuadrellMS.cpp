// quadrell_ms: the mid/side parametric equalizer.

#include "plugin/vst/CDeliverableLibrary.h"
#include "products/parametric_eq/CParametricEQPlugin.h"

#include <new>

namespace
{
constexpr SDeliverable kQuadrellMS{
    "quadrell_ms",
    VstFourCC('v', 'k', '0', '2'),
    20.0,
    {"Torvane's Mid/Side Quadrell", "3.2", "Torvane Audio", "https://torvane.audio/"},
    []() -> IDSPModule* { return new (std::nothrow) CParametricEQPlugin; },
};
} // namespace

VST_EXPORT_DELIVERABLE(kQuadrellMS)
