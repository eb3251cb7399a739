#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** EXPOSED_OBJECTS: identifiers of objects that skins and other models reach by the model's name. */
class CExposedObjectsElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
