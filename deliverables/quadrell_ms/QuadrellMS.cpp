// quadrell_ms: the mid/side parametric equalizer as a VST 2 plug-in library.

#include "core/CProductPaths.h"
#include "params/ParamsRegistration.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/filters/DSPRegistration.h"
#include "plugin/vst/CVSTEffect.h"
#include "plugin/vst/CreatePluginEffect.h"
#include "plugin/vst/VstEntry.h"
#include "products/parametric_eq/CParametricEQPlugin.h"

#include <new>

namespace
{
constexpr int32_t kUniqueId = 0x766B3032; // 'v', 'k', '0', '2'
constexpr double kOutputPollsPerSecond = 20.0;

// The library's process-wide objects, built in this order when it is loaded (one translation unit
// fixes the order) and destroyed in the reverse order when it is unloaded.
const CModuleInfo g_productInfo("Torvane's Mid/Side Quadrell", "3.2", "Torvane Audio", "https://torvane.audio/");
CProductPaths& g_paths = CProductPaths::GetInstance();
CGlobalSettings& g_globalSettings = CGlobalSettings::GetInstance();
const bool g_classesRegistered = (RegisterParamsClasses(), RegisterDSPClasses(), true);

AEffect* CreateQuadrellMS(audioMasterCallback host)
{
    SLibraryServices services;
    services.paths = &g_paths;
    services.globalSettings = &g_globalSettings;
    IDSPModule* product = new (std::nothrow) CParametricEQPlugin;
    // No editor yet: the effect reports none and answers the editor calls with 0.
    return CreatePluginEffect(nullptr, product, host, kUniqueId, nullptr, kOutputPollsPerSecond, &g_productInfo,
                              services);
}
} // namespace

VST_EXPORT_ENTRY(CreateQuadrellMS)
