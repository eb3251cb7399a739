/*
 * Builds registry entries from a set of interface pointers and registers them, the main entry
 * first and its descriptions after it. The entries belong to the registry, while the objects they
 * point to do not.
 */
#include "lang/model/ModelRegistration.h"

#include "core/CObjectRegistry.h"
#include "lang/model/CRegistryEntry.h"
#include "params/IParamInfo.h"
#include "params/IRefreshable.h"
#include "params/ISurfaceInfo.h"

namespace ModelRegistration
{
bool RegisterParts(CObjectRegistry& registry, const char* id, const SObjectParts& parts,
                   const char* const* suffixes, IParamInfo* const* infos, int count)
{
    auto* entry = new CRegistryEntry;
    // Each part is added without a test, since AddInterface stores no null pointer; an absent kind
    // therefore answers null when queried.
    entry->AddInterface(IObservable::INTERFACE_ID, parts.observable);
    entry->AddInterface(IParam::INTERFACE_ID, parts.parameter);
    entry->AddInterface(INonModifiableParam::INTERFACE_ID, parts.nonModifiableParameter);
    entry->AddInterface(ICurve::INTERFACE_ID, parts.curve);
    entry->AddInterface(INonModifiableCurve::INTERFACE_ID, parts.nonModifiableCurve);
    entry->AddInterface(ISurface::INTERFACE_ID, parts.surface);
    entry->AddInterface(INonModifiableSurface::INTERFACE_ID, parts.nonModifiableSurface);
    entry->AddInterface(IRefreshable::INTERFACE_ID, parts.refreshable);
    entry->AddInterface(IAction::INTERFACE_ID, parts.action);
    if (!registry.Register(id, entry, true))
    {
        return false;
    }
    bool result = true;
    for (int k = 0; k < count; ++k)
    {
        // Tested before the suffix is read; with a count of 0 both arrays may be null.
        if (infos[k] == nullptr)
        {
            continue;
        }
        CTextString name(id);
        name.Append(suffixes[k]);
        // RegisterInfo stands on the left so that a refused description does not keep later ones
        // from being registered.
        result = RegisterInfo(registry, name.GetText(), infos[k]) && result;
    }
    return result;
}

bool RegisterInfo(CObjectRegistry& registry, const char* id, IParamInfo* info)
{
    auto* entry = new CRegistryEntry;
    entry->AddInterface(IParamInfo::INTERFACE_ID, info);
    return registry.Register(id, entry, true);
}
} // namespace ModelRegistration
