#pragma once

#include "core/CListenerList.h"
#include "core/CObjectRegistry.h"
#include "core/CTextString.h"
#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"
#include "core/ISerializable.h"
#include "core/TMemberCallback.h"
#include "params/CAction.h"
#include "params/CCurve.h"
#include "params/CParameter.h"
#include "params/CRestoredValues.h"
#include "params/CSurface.h"
#include "params/IEditorModel.h"
#include "params/ISynchronizable.h"

#include <vector>

class CGUIState;

/**
 * The editor object model. Its GUI state (IWritable/IReadable) is the object
 * "state": the values of every registered parameter, curve and surface.
 *
 * A restore (applying a GUI state, and the owner's restore of its own state
 * from BeginRestore to EndRestore, which may hold one) holds every link,
 * connection and multi link, so that no value propagates through them while
 * values are written. When it ends each enabled one re-evaluates once, but
 * none writes a value the restore holds: the values the GUI state applied
 * and, in the owner's restore, the owner's state values. A state so comes
 * back exactly as it was saved, and what follows from it is brought in line.
 * A link, connection or multi link added while a restore is under way is
 * held with the others (a skin built inside its owner's restore). Ready
 * (IBoolValue) is false while the model is built, cleared or restored.
 *
 * The registries own registry entries; the lists own value objects. No lock:
 * one thread at a time (the GUI thread, or the worker while a model loads).
 */
class CEditorModel : public IEditorModel, public ISerializable, public IBoolValue, public IBoolValueSetter
{
public:
    CEditorModel(ITimerSource* timer = nullptr, IInvoker* executor = nullptr);
    CEditorModel(const CEditorModel&) = delete;
    CEditorModel& operator=(const CEditorModel&) = delete;
    ~CEditorModel() override;

    const char* GetName() const override { return m_name.GetText(); }
    void SetName(const char* name) override { m_name.Assign(name); }

    IParam* GetFallbackParameter() override { return &m_fallbackParameter; }
    ICurve* GetFallbackCurve() override { return &m_fallbackCurve; }
    ISurface* GetFallbackSurface() override { return &m_fallbackSurface; }
    IAction* GetFallbackAction() override { return &m_fallbackAction; }
    /** The fallback action with its name and comment. */
    CAction& GetFallbackActionObject() { return m_fallbackAction; }
    /** The fallback curve with its description (a generation may give its axes other ranges). */
    CCurve& GetFallbackCurveObject() { return m_fallbackCurve; }

    ITimerSource* GetContext() const override { return m_timer; }
    IInvoker* GetSecondContext() const override { return m_executor; }

    void AddSynchronizable(ISynchronizable* object) override;
    void AddDetachable(IDetachable* object) override;
    void AddParameter(INonModifiableParam* parameter) override;
    void AddParamLink(CParamLink* link) override;
    void AddParamMultiLink(CParamMultiLink* link) override;
    void AddParamConnection(CParamConnection* connection) override;
    void AddHoldableLink(IHoldableLink* link) override;
    void AddCurve(INonModifiableCurve* curve) override;
    void AddCurveLink(CCurveLink* link) override;
    void AddSurface(INonModifiableSurface* surface) override;
    void AddSurfaceValueParam(CSurfaceValueParam* parameter) override;
    void AddOwnerStateValue(IParam* parameter) override;

    bool Register(const char* name, IDynamicObject* object, bool intoRegistry, bool intoSecondRegistry,
                  bool observeChanges, bool owned) override;
    CObjectRegistry& GetRegistry() override { return m_registry; }
    const CObjectRegistry& GetRegistry() const override { return m_registry; }
    CObjectRegistry& GetSecondRegistry() override { return m_secondRegistry; }
    const CObjectRegistry& GetSecondRegistry() const override { return m_secondRegistry; }
    INotifier* GetRegisteredObjectsChangeNotifier() override { return &m_registeredListeners; }
    INotifier* GetObservedObjectsChangeNotifier() override { return &m_observedListeners; }
    void BeginUpdate() override;
    void EndUpdate() override;

    /** Ready. */
    bool GetValue() const override { return m_ready; }
    INotifier* GetChangeNotifier() override { return &m_readyListeners; }
    void SetValue(bool ready) override;

    /** Collects the GUI state from the object registry, in registry order. */
    void CollectGUIState(CGUIState& state) const;
    /** How ApplyGUIState writes a parameter's value. */
    enum class EParamWrites
    {
        /** The value alone. */
        Plain,
        /** Inside an edit gesture of its own: begin, the value, end. */
        Gestures,
    };
    /**
     * A restore: writes the state's values into the registered objects (names
     * that are not found are skipped, and so are the owner's state values);
     * the values written are held by it.
     */
    void ApplyGUIState(const CGUIState& state, EParamWrites writes = EParamWrites::Plain);
    /** The owner starts restoring its state (a level more when a restore is under way). */
    void BeginRestore();
    /** Ends one level of the owner's restore; the outermost level of any restore releases the holds. */
    void EndRestore();
    /**
     * Counts a value that the restore under way wrote outside the GUI state
     * (an editor's persistent values) among those it holds. Nothing outside a
     * restore.
     */
    void HoldRestoredValue(IParam* parameter);
    bool Write(IOutputArchive& archive) const override;
    /** Reads "state" and applies it only when the whole state was read. */
    bool Read(IInputArchive& archive) override;

    /** Lets go of every object: links and connections leave their parameters. Objects stay owned. */
    void Clear();
    /** Empties both registries and deletes every owned object. */
    void Dispose();

private:
    void NotifyRegistered() { m_registeredListeners.Trigger(); }
    void NotifyObserved() { m_observedListeners.Trigger(); }
    void EnterRestore();
    void LeaveRestore();
    /** Releases every hold; while they re-evaluate, no link writes a value in `restored`. */
    void ReleaseHolds(const CRestoredValues& restored);

    std::vector<ISynchronizable*> m_synchronizables;
    std::vector<IDetachable*> m_detachables;
    std::vector<INonModifiableParam*> m_parameters;
    /**
     * The kinds of held links, in the order a restore holds and releases them: a released one may write,
     * so the order is kept whatever the order they were added in.
     */
    enum class EHeldLinkKind
    {
        Connection,
        Other,
        Link,
        MultiLink,
    };
    struct SHeldLink
    {
        EHeldLinkKind kind;
        IHoldableLink* link;
    };
    /** Adds a link after the others of its kind; one that joins while a restore is under way is held. */
    void AddHeldLink(EHeldLinkKind kind, IHoldableLink* link);
    /** Every link, connection and other holdable tie the model owns, grouped by kind. */
    std::vector<SHeldLink> m_heldLinks;
    std::vector<INonModifiableCurve*> m_curves;
    std::vector<CCurveLink*> m_curveLinks;
    std::vector<INonModifiableSurface*> m_surfaces;
    std::vector<CSurfaceValueParam*> m_surfaceValueParams;
    CParameter m_fallbackParameter;
    CCurve m_fallbackCurve;
    CSurface m_fallbackSurface;
    CAction m_fallbackAction;
    ITimerSource* m_timer;
    IInvoker* m_executor;
    CObjectRegistry m_registry;
    CObjectRegistry m_secondRegistry;
    CTextString m_name;
    CListenerList m_observedListeners;
    CListenerList m_registeredListeners;
    CListenerList m_readyListeners;
    TMemberCallback<CEditorModel> m_registeredCallback{this, &CEditorModel::NotifyRegistered};
    TMemberCallback<CEditorModel> m_observedCallback{this, &CEditorModel::NotifyObserved};
    bool m_ready = false;
    CRestoredValues m_ownerStateValues;
    /** The values applied by the restore under way. */
    CRestoredValues m_restoredValues;
    int32_t m_restoreDepth = 0;
    /** The levels of the restore under way that the owner began. */
    int32_t m_ownerRestores = 0;
    /** The levels of the restore under way that BeginUpdate began. */
    int32_t m_updates = 0;
};
