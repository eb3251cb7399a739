#include "plugin/vst/CreatePluginEffect.h"

#include "plugin/IPluginGUI.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/vst/CEditorAdapter.h"
#include "plugin/vst/CVSTEffect.h"

AEffect* CreatePluginEffect(const IConstValueArray* setupValues, IDSPModule* product, audioMasterCallback host,
                            int32_t uniqueId, IPluginGUI* gui, double pollingRate, const IModuleInfo* productInfo,
                            const SLibraryServices& services)
{
    if (!product || !host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
    {
        delete product;
        delete gui;
        return nullptr;
    }
    product->Initialize(44100.0, setupValues, true);
    auto* effect = new CVSTEffect(product, host, setupValues, pollingRate, gui, productInfo, services);
    effect->setUniqueID(uniqueId);
    if (gui)
    {
        effect->SetEditorAdapter(new CEditorAdapter(gui, effect));
        gui->SetContext(&effect->GetContext());
    }
    return effect->getAeffect();
}
