/*
 * Builds a read-only parameter that gives a surface's value at the position of two other
 * parameters. It is made with the model's fallbacks, registered, and then given a binder for each
 * identifier found. Identifiers are read in the order surface, x, y, and reading stops at the
 * first one missing.
 */
#include "lang/model/elements/CSurfaceValueParamElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/model/CModelBuilder.h"
#include "params/CSurfaceValueParam.h"

void CSurfaceValueParamElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        builder.LogError("Cannot create parameter, id field is empty.");
        return;
    }
    IEditorModel& model = builder.GetEditorModel();
    auto* fallback = dynamic_cast<INonModifiableParam*>(model.GetFallbackParameter());
    // The fallbacks serve as surface and coordinates until the binders run; the one fallback
    // parameter stands for both x and y.
    auto* parameter = new CSurfaceValueParam(dynamic_cast<INonModifiableSurface*>(model.GetFallbackSurface()),
                                             fallback, fallback);
    CObjectRegistry& registry = builder.GetRegistry();
    if (!RegisterOrDelete(&RegisterNonModifiableParameter<CSurfaceValueParam>, id, parameter, registry))
    {
        return;
    }
    model.AddSurfaceValueParam(parameter);

    const char* surface = attributes->GetAttribute("surface_id");
    // Each read depends on the one before. With surface_id and y_param_id but no x_param_id, both
    // x and y are null, so only the surface is bound.
    const char* x = surface != nullptr ? attributes->GetAttribute("x_param_id") : nullptr;
    const char* y = x != nullptr ? attributes->GetAttribute("y_param_id") : nullptr;
    if (surface != nullptr)
    {
        builder.AddBinder(NewIdBinder(registry, parameter, &CSurfaceValueParam::SetSurface,
                                      &CObjectRegistry::GetNonModifiableSurface, surface));
    }
    if (x != nullptr)
    {
        builder.AddBinder(NewIdBinder(registry, parameter, &CSurfaceValueParam::SetXParam,
                                      &CObjectRegistry::GetNonModifiableParameter, x));
    }
    if (y != nullptr)
    {
        builder.AddBinder(NewIdBinder(registry, parameter, &CSurfaceValueParam::SetYParam,
                                      &CObjectRegistry::GetNonModifiableParameter, y));
    }
    else
    {
        // A missing surface or x also leaves y null, so this one branch reports a gap in any of
        // the three.
        builder.LogError("Cannot create parameter, an id field is missing.");
    }
}

AttributeNames CSurfaceValueParamElement::Attributes() const
{
    return {"id", "surface_id", "x_param_id", "y_param_id"};
}
