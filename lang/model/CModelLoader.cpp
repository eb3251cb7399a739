/*
 * Turns a product's model file and a shared model file into editor models that live on one worker
 * thread. The public calls wrap their work in a lambda, hand it to RunOnWorker and wait, so the
 * model pointers are read and changed without a lock. A flag set by the first such call lets the
 * others return early while nothing was ever loaded. Shared models sit in a process-wide map,
 * counted per file path. State restore, writing and reading concern the loader's own model, not
 * the shared one.
 */
#include "lang/model/CModelLoader.h"

#include "core/CFunctionCommand.h"
#include "core/CMessageLog.h"
#include "core/CTaskThread.h"
#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IProductPaths.h"
#include "core/TStringHashMap.h"
#include "lang/model/ModelFiles.h"
#include "params/CEditorModel.h"

#include <sys/stat.h>

namespace
{
// The map entry owns its model through a plain pointer: whoever takes `count` to 0 must erase the
// entry and delete the model.
struct CSharedModelEntry
{
    CEditorModel* model;
    // Loaders holding the model: 1 when the file is parsed, plus 1 for another loader that finds
    // it here.
    int32_t count;
};

/** The shared models by file path; worker thread only. */
TStringHashMap<CSharedModelEntry>& SharedModels()
{
    static TStringHashMap<CSharedModelEntry> s_models;
    return s_models;
}

bool FileExists(const char* path)
{
    struct stat info;
    // An empty path, which a context without product paths gives, is refused before stat; S_ISREG
    // also turns down a directory of that name.
    return path != nullptr && path[0] != '\0' && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

/** Runs a load; one that throws (out of memory) counts as an error of its log, so its model is discarded. */
template <class F> void Guarded(CMessageLog& log, F load)
{
    // Nothing thrown may leave the command running on the worker. The added error makes the
    // callers' log count exceed 0, so they take the same discard path as for a parse error.
    try
    {
        load();
    }
    catch (...)
    {
        log.Add(IMessageLog::LEVEL_ERROR, "Fatal error: the model could not be built", 0);
    }
}

// Write and Read both derive the archive key here, so a state is found again only under an
// unchanged model name; a model without a name uses "model".
const char* KeyOf(const CEditorModel& model)
{
    return model.GetName()[0] != '\0' ? model.GetName() : "model";
}
} // namespace

CModelLoader::CModelLoader() = default;

CModelLoader::~CModelLoader()
{
    // The loader's own model was built with the shared one at hand, so it goes first.
    UnloadModel();
    UnloadSharedModel();
    // The worker reference goes with the holder, after the models.
}

void CModelLoader::SetContext(IPluginContext* context)
{
    m_context.CopyFrom(context);
}

void CModelLoader::GetModelPath(CTextString& path) const
{
    IProductPaths* paths = m_context.GetProductPaths();
    path.Assign(paths != nullptr ? paths->GetModelPath() : "");
}

void CModelLoader::GetSharedModelPath(CTextString& path) const
{
    IProductPaths* paths = m_context.GetProductPaths();
    path.Assign(paths != nullptr ? paths->GetSharedModelPath() : "");
}

void CModelLoader::RunOnWorker(const std::function<void()>& work)
{
    // Set before the worker is asked for and not cleared again: from here on the unload and read
    // calls go through the worker too.
    m_usesWorker = true;
    CTaskThread* worker = m_worker.Get();
    if (worker == nullptr)
    {
        // Only a command of a stopping worker gets none; it is on the worker already.
        work();
        return;
    }
    // The command lives on this stack and the work often captures the caller's locals by
    // reference; both hold only because Send waits until the command has run.
    CFunctionCommand command(work);
    worker->Send(&command, false);
}

int32_t CModelLoader::GetSharedModelCount()
{
    return static_cast<int32_t>(SharedModels().size());
}

IEditorModel* CModelLoader::GetModel()
{
    IEditorModel* model = nullptr;
    // Without work handed to the worker no model was ever loaded, and no worker is started to say so.
    if (m_usesWorker)
    {
        RunOnWorker([&]() { model = m_model.get(); });
    }
    return model;
}

const IEditorModel* CModelLoader::GetModel() const
{
    return const_cast<CModelLoader*>(this)->GetModel();
}

IEditorModel* CModelLoader::GetSharedModel()
{
    IEditorModel* model = nullptr;
    if (m_usesWorker)
    {
        RunOnWorker([&]() { model = m_sharedModel; });
    }
    return model;
}

const IEditorModel* CModelLoader::GetSharedModel() const
{
    return const_cast<CModelLoader*>(this)->GetSharedModel();
}

// The model's two notifiers are forwarded to the loader's own, so listeners of the loader stay
// registered while models come and go.
void CModelLoader::Attach(IEditorModel& model)
{
    model.GetRegisteredObjectsChangeNotifier()->AddListener(&m_changeListener);
    model.GetObservedObjectsChangeNotifier()->AddListener(&m_stateChangeListener);
}

// Must precede letting a model go. A shared model may live on for other loaders and would
// otherwise still call this one's listeners.
void CModelLoader::Detach(IEditorModel& model)
{
    model.GetRegisteredObjectsChangeNotifier()->RemoveListener(&m_changeListener);
    model.GetObservedObjectsChangeNotifier()->RemoveListener(&m_stateChangeListener);
}

void CModelLoader::LoadModel()
{
    // The old model goes even when the new file turns out to be missing, so a failed load leaves
    // no model rather than a stale one.
    UnloadModel();
    CTextString path;
    GetModelPath(path);
    // Checked on the caller's thread, so that a product without a model file does not start the
    // worker.
    if (!FileExists(path.GetText()))
    {
        return;
    }
    RunOnWorker(
        [this]()
        {
            CTaskThread* worker = m_worker.Get();
            m_model.reset(new CEditorModel(worker, worker));
            GetModelPath(m_modelPath);
            CMessageLog log;
            Guarded(log,
                    [&]()
                    {
                        // The parse gets the shared model held at this moment, or null; one loaded
                        // later is not handed to it, so LoadSharedModel belongs before LoadModel.
                        LoadModelFile(&log, m_modelPath.GetText(), m_model.get(), &m_context,
                                      &m_changeListener, &m_stateChangeListener, m_sharedModel);
                    });
            // Only level 0 entries discard the model; warnings and infos leave it in use.
            if (log.Count(IMessageLog::LEVEL_ERROR) > 0)
            {
                // A model with an error is not run half built; the plug-in works without it.
                m_model.reset();
                m_modelPath.Assign("");
                return;
            }
            Attach(*m_model);
        });
}

void CModelLoader::UnloadModel()
{
    if (!m_usesWorker)
    {
        return;
    }
    RunOnWorker(
        [this]()
        {
            if (m_model == nullptr)
            {
                return;
            }
            Detach(*m_model);
            // Deleted inside the work, so the model is destroyed on the thread it lives on.
            m_model.reset();
            m_modelPath.Assign("");
        });
}

void CModelLoader::LoadSharedModel()
{
    if (m_usesWorker)
    {
        bool held = false;
        // A loader takes at most one count. Were a second call to raise it from 1 to 2, the single
        // decrement in UnloadSharedModel would leave the model behind.
        RunOnWorker([&]() { held = m_sharedModel != nullptr; });
        if (held)
        {
            return;
        }
    }
    CTextString path;
    GetSharedModelPath(path);
    if (!FileExists(path.GetText()))
    {
        return;
    }
    RunOnWorker(
        [this]()
        {
            GetSharedModelPath(m_sharedModelPath);
            auto& models = SharedModels();
            const auto found = models.find(m_sharedModelPath);
            if (found != models.end())
            {
                // The file was parsed for another loader already; this one joins it without
                // reading the file again.
                ++found->second.count;
                m_sharedModel = found->second.model;
            }
            else
            {
                CTaskThread* worker = m_worker.Get();
                std::unique_ptr<CEditorModel> model(new CEditorModel(worker, worker));
                CMessageLog log;
                Guarded(log, [&]() { LoadSharedModelFile(&log, m_sharedModelPath.GetText(), model.get()); });
                // A failed model is not entered in the map: the unique_ptr deletes it, and the
                // next loader asking for this path parses the file afresh.
                if (log.Count(IMessageLog::LEVEL_ERROR) > 0)
                {
                    m_sharedModelPath.Assign("");
                    return;
                }
                // Ownership passes to the map entry; m_sharedModel is from now on only a borrowed
                // pointer.
                m_sharedModel = model.release();
                models.emplace(m_sharedModelPath, CSharedModelEntry{m_sharedModel, 1});
            }
            Attach(*m_sharedModel);
        });
}

void CModelLoader::UnloadSharedModel()
{
    if (!m_usesWorker)
    {
        return;
    }
    RunOnWorker(
        [this]()
        {
            if (m_sharedModel == nullptr)
            {
                return;
            }
            Detach(*m_sharedModel);
            m_sharedModel = nullptr;
            auto& models = SharedModels();
            const auto found = models.find(m_sharedModelPath);
            // With two loaders on one file the first unload takes the count from 2 to 1 and the
            // model stays; the second takes it to 0 and deletes it.
            if (found != models.end() && --found->second.count <= 0)
            {
                // Copied out first, since erase invalidates `found`.
                CEditorModel* model = found->second.model;
                models.erase(found);
                delete model;
            }
            // Cleared last, because the path is the key of the lookup above.
            m_sharedModelPath.Assign("");
        });
}

void CModelLoader::BeginStateRestore()
{
    if (!m_usesWorker)
    {
        return;
    }
    RunOnWorker(
        [this]()
        {
            if (m_model != nullptr)
            {
                m_model->BeginRestore();
            }
        });
}

void CModelLoader::EndStateRestore()
{
    if (!m_usesWorker)
    {
        return;
    }
    // A model loaded since BeginStateRestore has no restore under way: EndRestore changes nothing there.
    RunOnWorker(
        [this]()
        {
            if (m_model != nullptr)
            {
                m_model->EndRestore();
            }
        });
}

bool CModelLoader::Write(IOutputArchive& archive) const
{
    if (!m_usesWorker)
    {
        return true;
    }
    // RunOnWorker is not const as it sets the flag and may take the worker; the flag is already
    // true here, so the loader's state does not change.
    const_cast<CModelLoader*>(this)->RunOnWorker(
        [&]()
        {
            if (m_model != nullptr)
            {
                archive.WriteObject(KeyOf(*m_model), *m_model);
            }
        });
    return true;
}

bool CModelLoader::Read(IInputArchive& archive)
{
    if (!m_usesWorker)
    {
        return true;
    }
    RunOnWorker(
        [&]()
        {
            // Without a model nothing is read from the archive, and the call still reports
            // success.
            if (m_model != nullptr)
            {
                archive.ReadObject(KeyOf(*m_model), *m_model);
            }
        });
    return true;
}
