#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** PARAM_MULTI_LINK: a link from the ';'-separated parameters of `from` to those of `to`, combined by
 * `mux_function`. */
class CParamMultiLinkElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
};
