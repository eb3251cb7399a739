// lumbrae_st: the stereo spectrum analyzer.

#include "generations/early2007/Early2007Profiles.h"
#include "generations/early2007/gui/CPluginEditor.h"
#include "params/CurveFunctionsRegistration.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "products/analyzer/CStereoSpectrumAnalyzerModule.h"
#include "products/analyzer/LumbraeProduct.h"

#include <new>

namespace
{
// Title, version, credit and web address are the same constants the mono edition uses, so a host
// needs the unique ID to tell the two apart. The lambdas capture nothing, which lets them convert
// to plain function pointers.
constexpr SDeliverable kLumbraeSt{
    "lumbrae_st",
    kLumbraeStereoUniqueId,
    20.0,
    {kLumbraeTitle, kLumbraeVersion, kLumbraeCredit, kLumbraeWebAddress},
    []() -> IDSPModule* { return new (std::nothrow) CStereoSpectrumAnalyzerModule; },
    &early2007::CPluginEditor::CreatePluginGUI,
    // The lookup-table curves the analyzer publishes.
    []() { return RegisterCurveFunctionClasses() > 0; },
    &early2007::AnalyzerProfile,
};
} // namespace

VST_EXPORT_DELIVERABLE(kLumbraeSt)
