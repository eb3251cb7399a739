/*
 * Builds a curve from one element's attributes: both axes are read, the curve is set to a
 * constant, and only then is it registered under its id and added to the editor model.
 */
#include "lang/model/elements/CCurveElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/model/CModelBuilder.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurve.h"

void CCurveElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        builder.LogError("Cannot create parameter, id field is empty.");
        return;
    }
    auto* curve = new CCurve;
    CParamInfo scratch;
    builder.ReadParamInfoAttributes("x_", attributes, scratch);
    curve->GetCurveInfo().GetXAxis().CopyFrom(scratch);
    builder.ReadParamInfoAttributes("y_", attributes, scratch);
    curve->GetCurveInfo().GetYAxis().CopyFrom(scratch);
    // The scratch info was last filled from the y_ attributes, so its default is the y axis's.
    // Reading the axes in the other order would change the constant.
    CConstantParamFunction constant(scratch.GetDefault());
    curve->SetValue(&constant);
    CObjectRegistry& registry = builder.GetRegistry();
    // A refused curve is not used again and never reaches the model.
    if (!RegisterOrDelete(&RegisterCurve<CCurve>, id, curve, registry))
    {
        return;
    }
    builder.ReadPersistenceAttributes(id, attributes);
    builder.GetEditorModel().AddCurve(curve);
}

AttributeNames CCurveElement::Attributes() const
{
    return {"id",     "x_type",    "x_default", "x_min",      "x_max",  "x_unit",
            "x_name", "x_comment", "y_type",    "y_default",  "y_min",  "y_max",
            "y_unit", "y_name",    "y_comment", "persistent", "exposed"};
}
