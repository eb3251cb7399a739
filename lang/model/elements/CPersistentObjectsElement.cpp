/*
 * Marks the listed identifiers as persistent through the builder, whichever attribute carries
 * them.
 */
#include "lang/model/elements/CPersistentObjectsElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/model/CModelBuilder.h"

void CPersistentObjectsElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* ids = attributes->GetAttribute("param_ids");
    // When both attributes are present param_ids wins, even if it is empty.
    builder.AddPersistentIds(ids != nullptr ? ids : attributes->GetAttribute("object_ids"));
}

AttributeNames CPersistentObjectsElement::Attributes() const
{
    return {"param_ids", "object_ids"};
}
