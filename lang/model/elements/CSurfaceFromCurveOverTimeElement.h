#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** SURFACE_FROM_CURVE_OVER_TIME: a surface that records a curve over time. */
class CSurfaceFromCurveOverTimeElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
};
