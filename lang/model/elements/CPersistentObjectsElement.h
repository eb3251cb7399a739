#pragma once

#include "lang/IElementBinder.h"

class CModelBuilder;

/** PERSISTENT_PARAMS and PERSISTENT_OBJECTS: identifiers of objects whose values the GUI state keeps. */
class CPersistentObjectsElement : public IElementBinder<CModelBuilder>
{
public:
    void Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
};
