#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** CURVE: a curve with its two axes, constant at the y axis's default. */
class CCurveElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
