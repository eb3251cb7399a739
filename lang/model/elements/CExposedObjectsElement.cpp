/*
 * Hands the element's list of identifiers to the builder in one call; no object is made here.
 */
#include "lang/model/elements/CExposedObjectsElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/model/CModelBuilder.h"

void CExposedObjectsElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    builder.AddExposedIds(attributes->GetAttribute("object_ids"));
}

AttributeNames CExposedObjectsElement::Attributes() const
{
    return {"object_ids"};
}
