#pragma once
#include "core/CLockedListenerList.h"
#include "plugin/IModelLoader.h"

/**
 * The model loader of an instance until the model layer exists: it loads
 * no model, and its state record is empty ("model" holds no keys), which is
 * what a product without model files stores as well.
 */
class CModelLoader : public IModelLoader
{
public:
    CModelLoader() = default;
    CModelLoader(const CModelLoader&) = delete;
    CModelLoader& operator=(const CModelLoader&) = delete;
    ~CModelLoader() override = default;

    void SetContext(IPluginContext*) override {}
    void LoadModel() override {}
    void UnloadModel() override {}
    void LoadSharedModel() override {}
    void UnloadSharedModel() override {}
    INotifier* GetChangeNotifier() override { return &m_changeNotifier; }
    INotifier* GetStateChangeNotifier() override { return &m_stateChangeNotifier; }

    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

private:
    CLockedListenerList m_changeNotifier;
    CLockedListenerList m_stateChangeNotifier;
};
