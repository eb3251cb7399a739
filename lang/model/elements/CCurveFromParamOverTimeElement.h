#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** CURVE_FROM_PARAM_OVER_TIME: a curve that records a parameter's values over time. */
class CCurveFromParamOverTimeElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
};
