/*
 * Owns an editor's parameters, curves, surfaces and the links between them, finds them by name
 * through two registries, and saves and restores their values as one state. Restores and updates
 * share EnterRestore and LeaveRestore, which count nesting: the first level holds the links, the
 * last releases them together with the set of values they must not overwrite. CollectGUIState and
 * ApplyGUIState are the two directions of the saved state. Teardown has a fixed order: Clear cuts
 * the ties between objects, then Dispose deletes them.
 */
#include "params/CEditorModel.h"

#include "core/IDynamicObject.h"
#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IRedrawable.h"
#include "core/TIterator.h"
#include "params/CCurveLink.h"
#include "params/CGUIState.h"
#include "params/CParamConnection.h"
#include "params/CParamLink.h"
#include "params/CParamMultiLink.h"
#include "params/CSurfaceValueParam.h"
#include "params/I2ParamsFunction.h"
#include "params/IDetachable.h"
#include "params/IHoldableLink.h"
#include "params/IParamFunction.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace
{
/** The one description every fallback axis copies: real, "?" in "?", range 0..0. */
CParamInfo FallbackAxis()
{
    return CParamInfo("?", ParamTypeReal, 0.0f, 0.0f, 0.0f, "?", "");
}

/**
 * The owned objects of the lists, each once: an object may sit in several
 * lists (a recorder is both a curve and detachable). Its most-derived address
 * tells the copies apart; every address is taken before anything is deleted.
 */
class COwnedObjects
{
public:
    template <class T> void Take(std::vector<T*>& list)
    {
        for (T* object : list)
        {
            if (object != nullptr && m_seen.insert(dynamic_cast<const void*>(object)).second)
            {
                // Deleters run in the order they were taken, so the first list that holds an
                // object decides when it is deleted. The order of the calls in Dispose relies on
                // this.
                m_deleters.push_back([object]() { delete object; });
            }
        }
        list.clear();
    }
    /** The same for a list of held links, each with its kind. */
    template <class THeld> void TakeHeldLinks(std::vector<THeld>& list)
    {
        std::vector<IHoldableLink*> links;
        for (const THeld& held : list)
        {
            links.push_back(held.link);
        }
        list.clear();
        Take(links);
    }
    /**
     * Takes the owned entries out of a registry. An entry that is itself an
     * object of the lists stays with the lists, so nothing is deleted twice.
     */
    void TakeEntries(CObjectRegistry& registry)
    {
        // The names are copied out first, so the iteration is over before Detach starts to change
        // the registry.
        std::vector<CTextString> ids;
        std::unique_ptr<TIterator<const char*>> iterator(registry.CreateIdIterator());
        for (iterator->First(); !iterator->IsAtEnd(); iterator->Next())
        {
            ids.emplace_back(iterator->Current());
        }
        for (const CTextString& id : ids)
        {
            bool owned = false;
            IDynamicObject* entry = registry.Detach(id.GetText(), owned);
            // Entries the registry does not own are only removed from it. The shared m_seen also
            // covers an object that is owned in one registry and listed in the other.
            if (owned && entry != nullptr && m_seen.insert(dynamic_cast<const void*>(entry)).second)
            {
                m_entryDeleters.push_back([entry]() { delete entry; });
            }
        }
    }
    void DeleteAll()
    {
        // Registry entries refer to the value objects; they go first.
        for (auto& deleter : m_entryDeleters)
        {
            deleter();
        }
        m_entryDeleters.clear();
        for (auto& deleter : m_deleters)
        {
            deleter();
        }
        m_deleters.clear();
    }

private:
    std::set<const void*> m_seen;
    std::vector<std::function<void()>> m_entryDeleters;
    std::vector<std::function<void()>> m_deleters;
};

/** A value from a document, brought into the parameter's range; NaN takes the default. */
float Sanitised(IParam* parameter, float value)
{
    const IParamInfo* info = static_cast<const IParamValue*>(parameter)->GetInfo();
    // NaN fails both comparisons below and would pass through unchanged, so it is tested first.
    // With a range of 0 to 1, 1.7 becomes 1, -0.2 becomes 0 and 0.4 stays. The default is returned
    // without a range check.
    if (std::isnan(value))
    {
        return info->GetDefault();
    }
    if (value > info->GetMax())
    {
        return info->GetMax();
    }
    if (value < info->GetMin())
    {
        return info->GetMin();
    }
    return value;
}
} // namespace

CEditorModel::CEditorModel(ITimerSource* timer, IInvoker* executor) : m_timer(timer), m_executor(executor)
{
    const CParamInfo axis = FallbackAxis();
    IModifiableParamInfo& parameterInfo = m_fallbackParameter.GetModifiableInfo();
    parameterInfo.CopyFrom(axis);
    // Set after CopyFrom, so this text stands whatever comment the copied axis brings. The names
    // and comments below follow their axes in the same way.
    parameterInfo.SetComment("Parameter not found");

    CCurveInfo& curveInfo = m_fallbackCurve.GetCurveInfo();
    curveInfo.GetXAxis().CopyFrom(axis);
    curveInfo.GetYAxis().CopyFrom(axis);
    curveInfo.SetName("?");
    curveInfo.SetComment("Curve not found");

    CSurfaceInfo& surfaceInfo = m_fallbackSurface.GetSurfaceInfo();
    surfaceInfo.GetXAxis().CopyFrom(axis);
    surfaceInfo.GetYAxis().CopyFrom(axis);
    surfaceInfo.GetZAxis().CopyFrom(axis);
    surfaceInfo.SetName("?");
    surfaceInfo.SetComment("Surface not found");

    m_fallbackAction.GetItem().SetName("?");
    m_fallbackAction.GetItem().SetComment("Action not found");
}

CEditorModel::~CEditorModel()
{
    // Clear first: it calls into links, curves and notifiers that Dispose then deletes.
    Clear();
    Dispose();
}

void CEditorModel::AddSynchronizable(ISynchronizable* object)
{
    m_synchronizables.push_back(object);
}

void CEditorModel::AddDetachable(IDetachable* object)
{
    m_detachables.push_back(object);
}

void CEditorModel::AddParameter(INonModifiableParam* parameter)
{
    m_parameters.push_back(parameter);
}

void CEditorModel::AddHeldLink(EHeldLinkKind kind, IHoldableLink* link)
{
    if (link == nullptr)
    {
        return;
    }
    // A link that joins late missed the pass in EnterRestore, so it is held here. ReleaseHolds
    // finds it in the list and releases it with the others.
    if (m_restoreDepth > 0)
    {
        link->SetHold(true);
    }
    // Finds the first entry of a later kind and inserts before it, or at the end when there is
    // none. With Connection, Link, Link, MultiLink in the list, a new Link goes to index 3 and a
    // new Other to index 1.
    const auto after = std::find_if(m_heldLinks.begin(), m_heldLinks.end(),
                                    [kind](const SHeldLink& held) { return held.kind > kind; });
    m_heldLinks.insert(after, SHeldLink{kind, link});
}

void CEditorModel::AddParamLink(CParamLink* link)
{
    AddHeldLink(EHeldLinkKind::Link, link);
}

void CEditorModel::AddParamMultiLink(CParamMultiLink* link)
{
    AddHeldLink(EHeldLinkKind::MultiLink, link);
}

void CEditorModel::AddParamConnection(CParamConnection* connection)
{
    AddHeldLink(EHeldLinkKind::Connection, connection);
}

void CEditorModel::AddHoldableLink(IHoldableLink* link)
{
    AddHeldLink(EHeldLinkKind::Other, link);
}

void CEditorModel::AddCurve(INonModifiableCurve* curve)
{
    m_curves.push_back(curve);
}

void CEditorModel::AddCurveLink(CCurveLink* link)
{
    m_curveLinks.push_back(link);
}

void CEditorModel::AddSurface(INonModifiableSurface* surface)
{
    m_surfaces.push_back(surface);
}

void CEditorModel::AddSurfaceValueParam(CSurfaceValueParam* parameter)
{
    // This list is only for Clear, which points the parameter back at the fallbacks. Ownership
    // comes from m_parameters, through which Dispose deletes it.
    m_surfaceValueParams.push_back(parameter);
    m_parameters.push_back(parameter);
}

void CEditorModel::AddOwnerStateValue(IParam* parameter)
{
    // Only marks the value as the owner's: ApplyGUIState will not write it, and the end of an
    // owner's restore protects it from the links. It gives the model no ownership.
    m_ownerStateValues.Add(parameter);
}

bool CEditorModel::Register(const char* name, IDynamicObject* object, bool intoRegistry,
                            bool intoSecondRegistry, bool observeChanges, bool owned)
{
    bool result = true;
    if (intoRegistry)
    {
        if (!m_registry.Register(name, object, owned))
        {
            // An owned object was destroyed by the registry that refused it.
            if (owned)
            {
                // The object no longer exists here, so it must not be offered to the second
                // registry. An object that is not owned goes on to it even after a refusal, and
                // the result stays false.
                return false;
            }
            result = false;
        }
        else
        {
            auto* observable = static_cast<IObservable*>(object->QueryInterface(IObservable::INTERFACE_ID));
            if (observable != nullptr)
            {
                // Only the first registry's objects are observed, and Clear walks only that
                // registry to undo it. Objects without IObservable are registered all the same,
                // but their changes go unreported.
                observable->GetChangeNotifier()->AddListener(&m_registeredCallback);
                if (observeChanges)
                {
                    observable->GetChangeNotifier()->AddListener(&m_observedCallback);
                }
            }
        }
    }
    if (intoSecondRegistry)
    {
        // Only one registry owns an object: the first when it was asked to register it.
        result = m_secondRegistry.Register(name, object, owned && !intoRegistry) && result;
    }
    return result;
}

void CEditorModel::SetValue(bool ready)
{
    if (ready == m_ready)
    {
        return;
    }
    m_ready = ready;
    m_readyListeners.Trigger();
}

void CEditorModel::CollectGUIState(CGUIState& state) const
{
    state.Clear();
    std::unique_ptr<TIterator<IDynamicObject*>> objects(m_registry.CreateObjectIterator());
    std::unique_ptr<TIterator<const char*>> names(m_registry.CreateIdIterator());
    // The two iterators advance in step, which pairs each object with its name only as long as
    // both walk the registry in the same order.
    for (objects->First(), names->First(); !objects->IsAtEnd(); objects->Next(), names->Next())
    {
        IDynamicObject* object = objects->Current();
        const char* name = names->Current();
        // The three tests are independent: an object that offers several of these interfaces gets
        // a record under each.
        if (auto* parameter = static_cast<IParam*>(object->QueryInterface(IParam::INTERFACE_ID)))
        {
            state.params.push_back(new CParamState(name, parameter->GetValue()));
        }
        if (auto* curve = static_cast<ICurve*>(object->QueryInterface(ICurve::INTERFACE_ID)))
        {
            const IParamFunction* function = curve->GetValue();
            // The state gets a clone, so later edits of the curve do not alter it. A curve without
            // a function is recorded as null, which ApplyGUIState skips.
            state.curves.push_back(new CCurveState(name, function != nullptr ? function->Clone() : nullptr));
        }
        if (auto* surface = static_cast<ISurface*>(object->QueryInterface(ISurface::INTERFACE_ID)))
        {
            const I2ParamsFunction* function = surface->GetValue();
            state.surfaces.push_back(
                new CSurfaceState(name, function != nullptr ? function->Clone() : nullptr));
        }
    }
}

void CEditorModel::BeginRestore()
{
    ++m_ownerRestores;
    EnterRestore();
}

void CEditorModel::EndRestore()
{
    // An EndRestore without its BeginRestore is ignored; otherwise it would close a level that an
    // update or ApplyGUIState had opened.
    if (m_ownerRestores <= 0)
    {
        return;
    }
    // Leaves before the count drops: LeaveRestore reads m_ownerRestores to decide whether the
    // owner's state values are protected, and at the outermost level it would otherwise find zero.
    LeaveRestore();
    --m_ownerRestores;
}

void CEditorModel::HoldRestoredValue(IParam* parameter)
{
    if (m_restoreDepth > 0)
    {
        m_restoredValues.Add(parameter);
    }
}

void CEditorModel::BeginUpdate()
{
    // Counted apart from the owner's levels, so that an update on its own protects no owner state
    // values when it ends, and a stray EndUpdate cannot close a restore.
    ++m_updates;
    EnterRestore();
}

void CEditorModel::EndUpdate()
{
    if (m_updates <= 0)
    {
        return;
    }
    LeaveRestore();
    --m_updates;
}

void CEditorModel::EnterRestore()
{
    // Only the step from 0 to 1 does the work. For BeginRestore, ApplyGUIState, EndRestore the
    // depth runs 1, 2, 1, 0: the links are held at the first step and released at the last.
    if (m_restoreDepth++ > 0)
    {
        return;
    }
    SetValue(false);
    for (const SHeldLink& held : m_heldLinks)
    {
        held.link->SetHold(true);
    }
}

void CEditorModel::LeaveRestore()
{
    // An inner level returns here and leaves m_restoredValues as it is, so the values it wrote
    // stay protected until the outermost level ends.
    if (m_restoreDepth <= 0 || --m_restoreDepth > 0)
    {
        return;
    }
    CRestoredValues restored;
    if (m_ownerRestores > 0)
    {
        restored.Add(m_ownerStateValues);
    }
    restored.Add(m_restoredValues);
    // Emptied before any link is released. Releasing can run callbacks, and a restore begun from
    // one of them then starts with an empty set, while this release works from the local copy.
    m_restoredValues.Clear();
    ReleaseHolds(restored);
    // Comes last, so listeners of Ready find the links already released and re-evaluated.
    SetValue(true);
}

void CEditorModel::ApplyGUIState(const CGUIState& state, EParamWrites writes)
{
    EnterRestore();
    // Runs inside the restore and before the records are written, so a recorded value has the last
    // word over what synchronising sets, and held links pass none of it on.
    for (ISynchronizable* object : m_synchronizables)
    {
        object->Synchronize();
    }
    for (const CParamState* record : state.params)
    {
        IParam* parameter = m_registry.GetParameter(record->name.GetText());
        // The owner's own state holds its values (a plug-in's inputs): a copy kept here may be older than a
        // change the host or a program made since, and is never written back.
        if (parameter != nullptr && !m_ownerStateValues.Holds(parameter))
        {
            if (writes == EParamWrites::Gestures)
            {
                parameter->BeginChange();
            }
            parameter->SetValue(Sanitised(parameter, record->value));
            if (writes == EParamWrites::Gestures)
            {
                parameter->EndChange();
            }
            // Registers the parameter as restored, so a link that re-evaluates on release does not
            // replace the value just written.
            m_restoredValues.Add(parameter);
        }
    }
    for (const CCurveState* record : state.curves)
    {
        if (record->value == nullptr)
        {
            continue;
        }
        if (ICurve* curve = m_registry.GetCurve(record->name.GetText()))
        {
            // Curve links are not among the held links: an enabled one whose source is written
            // here passes the function on at once.
            curve->SetValue(record->value);
        }
    }
    for (const CSurfaceState* record : state.surfaces)
    {
        if (record->value == nullptr)
        {
            continue;
        }
        if (ISurface* surface = m_registry.GetSurface(record->name.GetText()))
        {
            surface->SetValue(record->value);
        }
    }
    // Called on its own, this releases the links. Inside BeginRestore or BeginUpdate it only
    // lowers the depth, and the release waits for the outer end.
    LeaveRestore();
}

void CEditorModel::ReleaseHolds(const CRestoredValues& restored)
{
    // Every one guards the restored values until all are released: one released early may enable or move
    // the source of another, which then writes at once.
    for (const SHeldLink& held : m_heldLinks)
    {
        held.link->SetRestoredValues(&restored);
    }
    for (const SHeldLink& held : m_heldLinks)
    {
        held.link->ReleaseHold();
    }
    for (const SHeldLink& held : m_heldLinks)
    {
        // The set is a local of LeaveRestore, so no link may keep the pointer after this call.
        held.link->SetRestoredValues(nullptr);
    }
}

bool CEditorModel::Write(IOutputArchive& archive) const
{
    CGUIState state;
    CollectGUIState(state);
    // Read asks for the same name, so the two must change together.
    return archive.WriteObject("state", state);
}

bool CEditorModel::Read(IInputArchive& archive)
{
    CGUIState state;
    if (!archive.ReadObject("state", state))
    {
        return false;
    }
    ApplyGUIState(state);
    return true;
}

void CEditorModel::Clear()
{
    SetValue(false);
    // The model's callbacks go first, so that the detaching below is not reported as changes of
    // registered objects. Which entries were observed is not recorded, so both callbacks are
    // removed from each observable one.
    std::unique_ptr<TIterator<IDynamicObject*>> objects(m_registry.CreateObjectIterator());
    for (objects->First(); !objects->IsAtEnd(); objects->Next())
    {
        auto* observable =
            static_cast<IObservable*>(objects->Current()->QueryInterface(IObservable::INTERFACE_ID));
        if (observable != nullptr)
        {
            observable->GetChangeNotifier()->RemoveListener(&m_registeredCallback);
            observable->GetChangeNotifier()->RemoveListener(&m_observedCallback);
        }
    }
    for (IDetachable* object : m_detachables)
    {
        object->Detach();
    }
    for (const SHeldLink& held : m_heldLinks)
    {
        held.link->Detach();
    }
    for (CCurveLink* link : m_curveLinks)
    {
        // Afterwards the link has no source, so its destructor returns early from Attach and does
        // not touch a curve.
        link->Detach();
    }
    for (CSurfaceValueParam* parameter : m_surfaceValueParams)
    {
        // The fallbacks are members of the model and outlive the parameters it owns, so these stay
        // usable until Dispose deletes them, without referring to surfaces or parameters that may
        // go earlier.
        parameter->SetSurface(&m_fallbackSurface);
        parameter->SetXParam(&m_fallbackParameter);
        parameter->SetYParam(&m_fallbackParameter);
    }
    m_surfaceValueParams.clear();
}

void CEditorModel::Dispose()
{
    COwnedObjects owned;
    // Whatever refers to other objects goes first, the value objects last.
    owned.TakeHeldLinks(m_heldLinks);
    owned.Take(m_curveLinks);
    owned.Take(m_synchronizables);
    owned.Take(m_detachables);
    m_surfaceValueParams.clear();
    owned.Take(m_surfaces);
    owned.Take(m_curves);
    owned.Take(m_parameters);
    // These sets only refer to parameters; they are emptied before the parameters are deleted.
    m_ownerStateValues.Clear();
    m_restoredValues.Clear();
    // Taken after the lists, so that m_seen already knows the objects that belong to them. Nothing
    // is deleted until DeleteAll, by which time both registries are empty and refer to no deleted
    // object.
    owned.TakeEntries(m_registry);
    owned.TakeEntries(m_secondRegistry);
    owned.DeleteAll();
}
