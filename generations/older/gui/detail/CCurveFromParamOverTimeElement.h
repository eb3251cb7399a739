#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

namespace older
{
/**
 * CURVE_FROM_PARAM_OVER_TIME of the older skins: a parameter recorded over
 * time (older::CCurveFromParamOverTime), 5 s every 50 ms unless the skin
 * says otherwise; no pause switch and no published members.
 */
class CCurveFromParamOverTimeElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
} // namespace older
