#pragma once

class CCurveLink;
class CObjectRegistry;
class CParamConnection;
class CParamLink;
class CParamMultiLink;
class CSurfaceValueParam;
class IAction;
class ICurve;
class IDetachable;
class IDynamicObject;
class IHoldableLink;
class IInvoker;
class INonModifiableCurve;
class INonModifiableParam;
class INonModifiableSurface;
class INotifier;
class IParam;
class ISurface;
class ISynchronizable;
class ITimerSource;

/**
 * The container of one model's (or one skin's) objects: it owns them, names
 * them in its registries, hands out fallbacks for names that are not
 * registered, and saves and restores the GUI state.
 */
class IEditorModel
{
public:
    /** Never null. */
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;

    virtual IParam* GetFallbackParameter() = 0;
    virtual ICurve* GetFallbackCurve() = 0;
    virtual ISurface* GetFallbackSurface() = 0;
    virtual IAction* GetFallbackAction() = 0;

    /** The timer service of the model's timed objects (not owned). */
    virtual ITimerSource* GetContext() const = 0;
    /** The executor of the thread that owns the model (not owned). */
    virtual IInvoker* GetSecondContext() const = 0;

    /**
     * Each Add passes ownership to the model (an object added to several lists is deleted once).
     * Synchronisable objects (the adapters of another thread's objects) take over their pending values
     * before a GUI state is applied.
     */
    virtual void AddSynchronizable(ISynchronizable* object) = 0;
    virtual void AddDetachable(IDetachable* object) = 0;
    virtual void AddParameter(INonModifiableParam* parameter) = 0;
    virtual void AddParamLink(CParamLink* link) = 0;
    virtual void AddParamMultiLink(CParamMultiLink* link) = 0;
    virtual void AddParamConnection(CParamConnection* connection) = 0;
    /** A link of another kind, held and released with the connections. */
    virtual void AddHoldableLink(IHoldableLink* link) = 0;
    virtual void AddCurve(INonModifiableCurve* curve) = 0;
    virtual void AddCurveLink(CCurveLink* link) = 0;
    virtual void AddSurface(INonModifiableSurface* surface) = 0;
    /** Also added to the parameters, which own it. */
    virtual void AddSurfaceValueParam(CSurfaceValueParam* parameter) = 0;
    /**
     * Names a parameter whose value the model's owner keeps in its own saved
     * state (a plug-in's input): no link of the model writes it while a
     * restore ends, and no GUI state the model applies writes it. Not owned;
     * it stays registered as long as the model.
     */
    virtual void AddOwnerStateValue(IParam* parameter) = 0;

    /**
     * Registers `object` under `name` in the object registry and/or the
     * second registry. True when every registration asked for succeeded. An
     * owned object that the first registry refuses is destroyed by it and is
     * not offered to the second.
     */
    virtual bool Register(const char* name, IDynamicObject* object, bool intoRegistry,
                          bool intoSecondRegistry, bool observeChanges, bool owned) = 0;
    /** The registry the GUI state is collected from and applied to. */
    virtual CObjectRegistry& GetRegistry() = 0;
    virtual const CObjectRegistry& GetRegistry() const = 0;
    virtual CObjectRegistry& GetSecondRegistry() = 0;
    virtual const CObjectRegistry& GetSecondRegistry() const = 0;
    virtual INotifier* GetRegisteredObjectsChangeNotifier() = 0;
    virtual INotifier* GetObservedObjectsChangeNotifier() = 0;

    /**
     * Brackets a batch of changes (a GUI state applied, a skin's objects set up): the model is not ready
     * and its links, connections and multi links are held until the outermost EndUpdate, where each
     * enabled one re-evaluates once. Calls nest; an EndUpdate without a BeginUpdate does nothing.
     */
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual ~IEditorModel() = default;
};
