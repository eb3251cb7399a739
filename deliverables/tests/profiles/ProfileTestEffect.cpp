// A small stereo effect built like a deliverable, once per generation profile
// (the build names the profile): the tests load each one through the host.

#include "core/CProductPaths.h"
#include "params/ParamsRegistration.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/vst/CreatePluginEffect.h"
#include "plugin/vst/VstEntry.h"
#include "testing/CTestProduct.h"

#include <new>

namespace
{
const CModuleInfo g_productInfo("Profile Test Product", "1.0", "Torvane Audio", "");
CProductPaths& g_paths = CProductPaths::GetInstance();
CGlobalSettings& g_globalSettings = CGlobalSettings::GetInstance();
const bool g_classesRegistered = (RegisterParamsClasses(), true);

AEffect* CreateProfileTestEffect(audioMasterCallback host)
{
    SLibraryServices services;
    services.paths = &g_paths;
    services.globalSettings = &g_globalSettings;
    services.profile = &GenerationProfiles::TEST_PROFILE;
    // Eleven untagged presets ("Flat", "Loud" and nine more): sixteen programs.
    IDSPModule* product = new (std::nothrow) CTestProduct(2, 2, 9);
    return CreatePluginEffect(nullptr, product, host, VstFourCC('p', 'r', 'o', 'f'), nullptr, 20.0,
                              &g_productInfo, services);
}
} // namespace

VST_EXPORT_ENTRY(CreateProfileTestEffect)
