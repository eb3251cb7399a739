#pragma once
#include "core/IReadable.h"
#include "core/IWritable.h"

class IEditorModel;
class INotifier;
class IPluginContext;

/**
 * The model layer of one plug-in instance as the effect sees it: it loads
 * the product's model files, and its state is the "model" record of the
 * effect's state document. Host GUI thread.
 */
class IModelLoader : public virtual IWritable, public virtual IReadable
{
public:
    /** Takes a copy of the instance's context; null clears it. */
    virtual void SetContext(IPluginContext* context) = 0;
    virtual void LoadModel() = 0;
    virtual void UnloadModel() = 0;
    virtual void LoadSharedModel() = 0;
    virtual void UnloadSharedModel() = 0;
    /**
     * The product's model and the shared model; null when none is loaded.
     * A model lives on the thread of its invoker (IEditorModel's second
     * context), where the loader built it: other threads take the pointer
     * (any thread) but touch the model only through commands sent to that
     * invoker, as the adapters that publish its objects in a skin do. The
     * pointer stays valid until UnloadModel (UnloadSharedModel), a LoadModel
     * (LoadSharedModel) that replaces it, or the loader's end: whoever keeps
     * something attached to a model lets go of it before (the editor closes
     * before the effect unloads its models).
     */
    virtual IEditorModel* GetModel() = 0;
    virtual const IEditorModel* GetModel() const = 0;
    virtual IEditorModel* GetSharedModel() = 0;
    virtual const IEditorModel* GetSharedModel() const = 0;
    /** Notified when the model's registered objects change. */
    virtual INotifier* GetChangeNotifier() = 0;
    /** Notified when an observed object of the model changes its state. */
    virtual INotifier* GetStateChangeNotifier() = 0;
    /**
     * Around a restore of the instance state, the "model" record read between
     * them: the model's links, connections and multi links are held from
     * BeginStateRestore, and when EndStateRestore releases them none writes a
     * value the state holds (the plug-in's inputs and the model's saved
     * values), so the state comes back exactly as it was saved.
     */
    virtual void BeginStateRestore() = 0;
    virtual void EndStateRestore() = 0;
};
