// lumbrae_mono: the mono spectrum analyzer.

#include "generations/early2007/Early2007Profiles.h"
#include "generations/early2007/gui/CPluginEditor.h"
#include "params/CurveFunctionsRegistration.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/analyzer/CSpectrumAnalyzerModule.h"
#include "products/analyzer/LumbraeProduct.h"

#include <new>

namespace
{
// The nothrow new gives null when the allocation fails, though an exception from the constructor
// would still escape. The registration lambda returns true only for a result above zero, so 0
// counts as failure just like a negative value.
constexpr SDeliverable kLumbraeMono{
    "lumbrae_mono",
    kLumbraeMonoUniqueId,
    20.0,
    {kLumbraeTitle, kLumbraeVersion, kLumbraeCredit, kLumbraeWebAddress},
    []() -> IDSPModule* { return new (std::nothrow) CSpectrumAnalyzerModule; },
    &early2007::CPluginEditor::CreatePluginGUI,
    // The lookup-table curves the analyzer publishes.
    []() { return RegisterCurveFunctionClasses() > 0; },
    &early2007::AnalyzerProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kLumbraeMono)
