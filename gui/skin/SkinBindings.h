#pragma once

#include "core/CObjectRegistry.h"
#include "gui/skin/CSkinBuilder.h"
#include "lang/IXMLAttributeList.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/TIdBinder.h"

#include <string>

class IAction;
class INonModifiableCurve;
class INonModifiableParam;
class INonModifiableSurface;
class IParam;
class IParamInfo;

/**
 * The identifier bindings of the skin's widgets. Each reads one identifier
 * attribute and, whatever its value (absent included), appends to the model
 * builder's pending links a binder that, when the skin ends, looks the
 * identifier up as its kind and hands what it finds to the widget's setter.
 * An identifier that names nothing, or an object of another kind, is an
 * error line of the registry, and the widget keeps what it was bound to
 * before (the editor model's fallback object): the skin goes on loading.
 */
namespace SkinBindings
{
template <class I, class T>
void Bind(CSkinBuilder& builder, const char* id, T* target, void (T::*setter)(I*),
          I* (CObjectRegistry::*lookup)(const char*) const)
{
    CModelBuilder& models = builder.GetModelBuilder();
    models.AddBinder(NewIdBinder(models.GetRegistry(), target, setter, lookup, id));
}

inline const char* Identifier(const IXMLAttributeList* attributes, const char* prefix, const char* name)
{
    return attributes->GetAttribute((std::string(prefix != nullptr ? prefix : "") + name).c_str());
}
} // namespace SkinBindings

/** prefix + "param_id", looked up as a modifiable parameter. */
template <class T>
void BindParameterAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, T* target,
                            void (T::*setter)(IParam*), const char* prefix = "")
{
    SkinBindings::Bind(builder, SkinBindings::Identifier(attributes, prefix, "param_id"), target, setter,
                       &CObjectRegistry::GetParameter);
}

/** "param_id", looked up as a non modifiable parameter. */
template <class T>
void BindNonModifiableParameterAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes,
                                         T* target, void (T::*setter)(INonModifiableParam*))
{
    SkinBindings::Bind(builder, attributes->GetAttribute("param_id"), target, setter,
                       &CObjectRegistry::GetNonModifiableParameter);
}

/** "curve_id", looked up as a non modifiable curve. */
template <class T>
void BindCurveAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, T* target,
                        void (T::*setter)(INonModifiableCurve*))
{
    SkinBindings::Bind(builder, attributes->GetAttribute("curve_id"), target, setter,
                       &CObjectRegistry::GetNonModifiableCurve);
}

/** "surface_id", looked up as a non modifiable surface. */
template <class T>
void BindSurfaceAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, T* target,
                          void (T::*setter)(INonModifiableSurface*))
{
    SkinBindings::Bind(builder, attributes->GetAttribute("surface_id"), target, setter,
                       &CObjectRegistry::GetNonModifiableSurface);
}

/** prefix + "param_info_id", looked up as a parameter description. */
template <class T>
void BindParamInfoAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, T* target,
                            void (T::*setter)(IParamInfo*), const char* prefix = "")
{
    SkinBindings::Bind(builder, SkinBindings::Identifier(attributes, prefix, "param_info_id"), target, setter,
                       &CObjectRegistry::GetParamInfo);
}

/** "action", or "action_id" when it is absent, looked up as an action. */
template <class T>
void BindActionAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, T* target,
                         void (T::*setter)(IAction*))
{
    const char* id = attributes->GetAttribute("action");
    SkinBindings::Bind(builder, id != nullptr ? id : attributes->GetAttribute("action_id"), target, setter,
                       &CObjectRegistry::GetAction);
}
