/*
 * Builds an effect in two guarded stages. The first initializes the product and constructs the
 * effect around it; the second sets the ID and attaches the editor, if there is one. The cleanup
 * differs by stage: before the effect exists the raw pointers are deleted, afterwards deleting the
 * effect stands in for them.
 */
#include "plugin/vst/CreatePluginEffect.h"

#include "plugin/IPluginGUI.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/vst/CEditorAdapter.h"
#include "plugin/vst/CVSTEffect.h"
#include "plugin/vst/HostCallFailures.h"

#include <memory>

AEffect* CreatePluginEffect(const IConstValueArray* setupValues, IDSPModule* product,
                            audioMasterCallback host, int32_t uniqueId, IPluginGUI* gui, double pollingRate,
                            const IModuleInfo* productInfo, const SLibraryServices& services)
{
    // The order matters: host is called only once it is known to be non-null.
    if (!product || !host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
    {
        delete product;
        delete gui;
        return nullptr;
    }
    CVSTEffect* effect = nullptr;
    try
    {
        product->Initialize(44100.0, setupValues, true);
        effect = new CVSTEffect(product, host, setupValues, pollingRate, gui, productInfo, services);
    }
    catch (...)
    {
        HostCallFailures::Report("CreatePluginEffect", HostCallFailures::CurrentMessage());
        // Nothing owns the product and the editor yet.
        delete product;
        delete gui;
        return nullptr;
    }
    try
    {
        effect->setUniqueID(uniqueId);
        if (gui)
        {
            IPluginGUI* editor = gui;
            gui = nullptr;
            std::unique_ptr<CEditorAdapter> adapter;
            try
            {
                adapter.reset(new CEditorAdapter(editor, effect));
            }
            catch (...)
            {
                // An adapter whose constructor threw owns nothing, so the editor goes here and the
                // outer handler deletes the effect.
                delete editor;
                throw;
            }
            effect->SetEditorAdapter(adapter.release());
            editor->SetContext(&effect->GetContext());
        }
        return effect->getAeffect();
    }
    catch (...)
    {
        HostCallFailures::Report("CreatePluginEffect", HostCallFailures::CurrentMessage());
        delete effect;
        return nullptr;
    }
}
