// brenmoor_st: the stereo dynamics processor.

#include "generations/early2007/Early2007Profiles.h"
#include "generations/early2007/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/dynamics/BrenmoorProducts.h"
#include "products/dynamics/CDynamicsModule.h"
#include "products/dynamics/DynamicsRegistration.h"

#include <new>

namespace
{
constexpr SDeliverable kBrenmoorSt{
    "brenmoor_st",
    brenmoor::kStereoUniqueId,
    20.0,
    {brenmoor::kTitle, brenmoor::kVersion, brenmoor::kCredit, brenmoor::kWebAddress},
    []() -> IDSPModule* { return new (std::nothrow) CDynamicsModule; },
    &early2007::CPluginEditor::CreatePluginGUI,
    // The gain-curve functions the module publishes, and their copiers for publishing them.
    []() { return RegisterDynamicsClasses() >= 0 && RegisterDynamicsCurveCopiers(); },
    &early2007::DynamicsProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kBrenmoorSt)
