#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** PARAM_CONNECTION: a two-way connection between the parameters `id1` and `id2`. */
class CParamConnectionElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
