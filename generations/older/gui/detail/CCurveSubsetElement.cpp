/*
 * Builds a curve with two described axes from a CURVE_SUBSET element. Start() reads both axes and
 * the names before registering, then hands the curve to the model; an element without an id builds
 * nothing.
 */
#include "generations/older/gui/detail/CCurveSubsetElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/model/CModelBuilder.h"
#include "params/CNonModifiableCurve.h"

namespace older
{
void CCurveSubsetElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        return;
    }
    auto* curve = new CNonModifiableCurve;
    CCurveInfo& info = curve->GetCurveInfo();
    builder.ReadParamInfoAttributes("x_", attributes, info.GetXAxis());
    builder.ReadParamInfoAttributes("y_", attributes, info.GetYAxis());
    CModelBuilder::ReadNameAndComment(attributes, info);
    if (!RegisterOrDelete(&RegisterNonModifiableCurve<CNonModifiableCurve>, id, curve, builder.GetRegistry()))
    {
        return;
    }
    // The skin's registry goes with the load while the widgets bound to the curve stay: the model owns it.
    builder.GetEditorModel().AddCurve(curve);
}

// Also lists "x_name", "x_comment", "y_name" and "y_comment", which the older element table leaves
// out, so a skin of this generation is held to the shorter list.
AttributeNames CCurveSubsetElement::Attributes() const
{
    return {"id",    "name",   "comment", "x_type",    "x_default", "x_min",
            "x_max", "x_unit", "x_name",  "x_comment", "y_type",    "y_default",
            "y_min", "y_max",  "y_unit",  "y_name",    "y_comment"};
}
} // namespace older
