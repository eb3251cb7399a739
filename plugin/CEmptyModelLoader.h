#pragma once
#include "core/CLockedListenerList.h"
#include "plugin/IModelLoader.h"

/**
 * The model loader of a product without model files: it loads no model, and
 * its state record is empty ("model" holds no keys).
 */
class CEmptyModelLoader : public IModelLoader
{
public:
    CEmptyModelLoader() = default;
    CEmptyModelLoader(const CEmptyModelLoader&) = delete;
    CEmptyModelLoader& operator=(const CEmptyModelLoader&) = delete;
    ~CEmptyModelLoader() override = default;

    /** Creates an instance; the library services' default model loader factory. */
    static IModelLoader* Create() { return new CEmptyModelLoader; }

    void SetContext(IPluginContext*) override {}
    void LoadModel() override {}
    void UnloadModel() override {}
    void LoadSharedModel() override {}
    void UnloadSharedModel() override {}
    IEditorModel* GetModel() override { return nullptr; }
    const IEditorModel* GetModel() const override { return nullptr; }
    IEditorModel* GetSharedModel() override { return nullptr; }
    const IEditorModel* GetSharedModel() const override { return nullptr; }
    INotifier* GetChangeNotifier() override { return &m_changeNotifier; }
    INotifier* GetStateChangeNotifier() override { return &m_stateChangeNotifier; }
    void BeginStateRestore() override {}
    void EndStateRestore() override {}

    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

private:
    CLockedListenerList m_changeNotifier;
    CLockedListenerList m_stateChangeNotifier;
};
