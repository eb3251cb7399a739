#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** CURVE_LINK: a link from one curve to another. */
class CCurveLinkElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
