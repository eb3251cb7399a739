#pragma once

#include "core/CObjectRegistry.h"
#include "params/IAction.h"
#include "params/ICurve.h"
#include "params/ICurveInfo.h"
#include "params/INonModifiableCurve.h"
#include "params/INonModifiableParam.h"
#include "params/INonModifiableSurface.h"
#include "params/IParam.h"
#include "params/IRefreshable.h"
#include "params/ISurface.h"
#include "params/ISurfaceInfo.h"

class IParamInfo;

/**
 * Publishing of model and skin objects in an object registry: each function
 * makes a registry entry (not owning the object) that answers the kinds of
 * the object, registers it owned by the registry under the identifier, and
 * registers entries for its descriptions under the identifier followed by
 * ".info", or ".x_info", ".y_info" (and ".z_info" for surfaces). A taken
 * identifier is logged by the registry, which destroys the refused entry; no
 * description entry is then made. True when every registration succeeded.
 */
namespace ModelRegistration
{
/** The parts of one object as the registry entries offer them; null parts are not offered. */
struct SObjectParts
{
    IObservable* observable = nullptr;
    IParam* parameter = nullptr;
    INonModifiableParam* nonModifiableParameter = nullptr;
    ICurve* curve = nullptr;
    INonModifiableCurve* nonModifiableCurve = nullptr;
    ISurface* surface = nullptr;
    INonModifiableSurface* nonModifiableSurface = nullptr;
    IRefreshable* refreshable = nullptr;
    IAction* action = nullptr;
};

/** The entry of `parts` under `id`, then the descriptions (null ones skipped) under id + suffix. */
bool RegisterParts(CObjectRegistry& registry, const char* id, const SObjectParts& parts,
                   const char* const* suffixes, IParamInfo* const* infos, int count);
/** One entry offering only a parameter description. */
bool RegisterInfo(CObjectRegistry& registry, const char* id, IParamInfo* info);
} // namespace ModelRegistration

template <class T> bool RegisterNonModifiableParameter(const char* id, T* object, CObjectRegistry& registry)
{
    ModelRegistration::SObjectParts parts;
    INonModifiableParam* parameter = object;
    parts.observable = parameter;
    parts.nonModifiableParameter = parameter;
    static const char* const suffixes[] = {".info"};
    IParamInfo* infos[] = {parameter->GetInfo()};
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, 1);
}

template <class T> bool RegisterParameter(const char* id, T* object, CObjectRegistry& registry)
{
    ModelRegistration::SObjectParts parts;
    IParam* parameter = object;
    parts.observable = parameter;
    parts.parameter = parameter;
    parts.nonModifiableParameter = object;
    static const char* const suffixes[] = {".info"};
    IParamInfo* infos[] = {parameter->GetInfo()};
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, 1);
}

template <class T> bool RegisterNonModifiableCurve(const char* id, T* object, CObjectRegistry& registry)
{
    ModelRegistration::SObjectParts parts;
    INonModifiableCurve* curve = object;
    parts.observable = curve;
    parts.nonModifiableCurve = curve;
    static const char* const suffixes[] = {".x_info", ".y_info"};
    ICurveInfo* info = curve->GetInfo();
    IParamInfo* infos[] = {info != nullptr ? info->GetXInfo() : nullptr,
                           info != nullptr ? info->GetYInfo() : nullptr};
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, 2);
}

template <class T> bool RegisterCurve(const char* id, T* object, CObjectRegistry& registry)
{
    ModelRegistration::SObjectParts parts;
    ICurve* curve = object;
    parts.observable = curve;
    parts.curve = curve;
    parts.nonModifiableCurve = object;
    static const char* const suffixes[] = {".x_info", ".y_info"};
    ICurveInfo* info = curve->GetInfo();
    IParamInfo* infos[] = {info != nullptr ? info->GetXInfo() : nullptr,
                           info != nullptr ? info->GetYInfo() : nullptr};
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, 2);
}

template <class T> bool RegisterNonModifiableSurface(const char* id, T* object, CObjectRegistry& registry)
{
    ModelRegistration::SObjectParts parts;
    INonModifiableSurface* surface = object;
    parts.observable = surface;
    parts.nonModifiableSurface = surface;
    static const char* const suffixes[] = {".x_info", ".y_info", ".z_info"};
    ISurfaceInfo* info = surface->GetInfo();
    IParamInfo* infos[] = {info != nullptr ? info->GetXInfo() : nullptr,
                           info != nullptr ? info->GetYInfo() : nullptr,
                           info != nullptr ? info->GetZInfo() : nullptr};
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, 3);
}

template <class T> bool RegisterSurface(const char* id, T* object, CObjectRegistry& registry)
{
    ModelRegistration::SObjectParts parts;
    ISurface* surface = object;
    parts.observable = surface;
    parts.surface = surface;
    parts.nonModifiableSurface = object;
    static const char* const suffixes[] = {".x_info", ".y_info", ".z_info"};
    ISurfaceInfo* info = surface->GetInfo();
    IParamInfo* infos[] = {info != nullptr ? info->GetXInfo() : nullptr,
                           info != nullptr ? info->GetYInfo() : nullptr,
                           info != nullptr ? info->GetZInfo() : nullptr};
    return ModelRegistration::RegisterParts(registry, id, parts, suffixes, infos, 3);
}

inline bool RegisterAction(const char* id, IAction* action, CObjectRegistry& registry)
{
    ModelRegistration::SObjectParts parts;
    parts.action = action;
    return ModelRegistration::RegisterParts(registry, id, parts, nullptr, nullptr, 0);
}

/**
 * Registers a new object with `registration` (one of the functions above). When `id` is taken, the
 * registry reports it and the object is deleted: false, and nothing may refer to the object.
 */
template <class T>
bool RegisterOrDelete(bool (*registration)(const char*, T*, CObjectRegistry&), const char* id, T* object,
                      CObjectRegistry& registry)
{
    const bool taken = registry.Find(id) != nullptr;
    registration(id, object, registry);
    if (taken)
    {
        delete object;
    }
    return !taken;
}
