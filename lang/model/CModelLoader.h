#pragma once

#include "core/CLockedListenerList.h"
#include "core/CTextString.h"
#include "core/CWorkerThreadHolder.h"
#include "core/TMemberCallback.h"
#include "lang/model/detail/CContextRecord.h"
#include "plugin/IModelLoader.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class CEditorModel;
class IEditorModel;

/**
 * The model layer of one plug-in instance: it loads the product's model file
 * and the process-wide shared model file on the process's one worker thread,
 * keeps the models built from them (a model whose parse logged an error is
 * discarded), shares one parsed shared model between every instance that
 * uses the same file, and saves and restores the model's GUI state inside
 * the instance state.
 *
 * Every model is touched only on the worker; callers on the host's threads
 * wait for the work they hand it. The worker is started by the first
 * instance that finds a model file and stopped when the last one that took
 * it is destroyed; an instance without model files never starts it, and its
 * state record is then written and read on the caller's thread.
 */
class CModelLoader : public IModelLoader
{
public:
    CModelLoader();
    CModelLoader(const CModelLoader&) = delete;
    CModelLoader& operator=(const CModelLoader&) = delete;
    ~CModelLoader() override;

    /** An instance; the factory that a deliverable's record hands to its effects. */
    static IModelLoader* Create() { return new CModelLoader; }

    void SetContext(IPluginContext* context) override;
    void LoadModel() override;
    void UnloadModel() override;
    void LoadSharedModel() override;
    void UnloadSharedModel() override;
    INotifier* GetChangeNotifier() override { return &m_changeNotifier; }
    INotifier* GetStateChangeNotifier() override { return &m_stateChangeNotifier; }
    void BeginStateRestore() override;
    void EndStateRestore() override;

    /** Read on the worker, so that any thread gets the pointer the worker's last load or unload left. */
    IEditorModel* GetModel() override;
    const IEditorModel* GetModel() const override;
    IEditorModel* GetSharedModel() override;
    const IEditorModel* GetSharedModel() const override;

    bool Write(IOutputArchive& archive) const override;
    bool Read(IInputArchive& archive) override;

    virtual void GetModelPath(CTextString& path) const;
    virtual void GetSharedModelPath(CTextString& path) const;

    /** Runs `work` on the worker (taking this loader's reference) and waits for it. */
    void RunOnWorker(const std::function<void()>& work);

    /** How many shared models the process holds now (worker thread only). */
    static int32_t GetSharedModelCount();

private:
    void Attach(IEditorModel& model);
    void Detach(IEditorModel& model);
    void NotifyChange() { m_changeNotifier.Trigger(); }
    void NotifyStateChange() { m_stateChangeNotifier.Trigger(); }

    std::unique_ptr<CEditorModel> m_model;
    CEditorModel* m_sharedModel = nullptr;
    CContextRecord m_context;
    CWorkerThreadHolder m_worker;
    /** Set by the caller's thread once work went to the worker: the state then lives there. */
    std::atomic<bool> m_usesWorker{false};
    CTextString m_modelPath;
    CTextString m_sharedModelPath;
    CLockedListenerList m_changeNotifier;
    TMemberCallback<CModelLoader> m_changeListener{this, &CModelLoader::NotifyChange};
    CLockedListenerList m_stateChangeNotifier;
    TMemberCallback<CModelLoader> m_stateChangeListener{this, &CModelLoader::NotifyStateChange};
};
