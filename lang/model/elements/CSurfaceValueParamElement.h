#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** SURFACE_VALUE_PARAM: a read-only parameter: a surface's value at two parameters' values. */
class CSurfaceValueParamElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
