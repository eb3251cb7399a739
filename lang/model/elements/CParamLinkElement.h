#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** PARAM_LINK: a link from one parameter to another (`from` read, `to` written). */
class CParamLinkElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
};
