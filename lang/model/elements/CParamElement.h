#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** PARAM: a parameter with its description. */
class CParamElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
};
