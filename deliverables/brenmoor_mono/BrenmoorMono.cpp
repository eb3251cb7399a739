// brenmoor_mono: the mono dynamics processor.

#include "plugin/vst/CDeliverableLibrary.h"
#include "products/dynamics/BrenmoorProducts.h"
#include "products/dynamics/CMonoDynamicsModule.h"
#include "products/dynamics/DynamicsRegistration.h"

#include <new>

namespace
{
constexpr SDeliverable kBrenmoorMono{
    "brenmoor_mono",
    brenmoor::kMonoUniqueId,
    20.0,
    {brenmoor::kTitle, brenmoor::kVersion, brenmoor::kCredit, brenmoor::kWebAddress},
    []() -> IDSPModule* { return new (std::nothrow) CMonoDynamicsModule; },
    nullptr,
    // The gain-curve functions the module publishes, and their copiers for publishing them.
    []() { return RegisterDynamicsClasses() >= 0 && RegisterDynamicsCurveCopiers(); },
    &GenerationProfiles::Early2007Dynamics,
};
} // namespace

VST_EXPORT_DELIVERABLE(kBrenmoorMono)
