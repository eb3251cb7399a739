#include "lang/model/elements/CModelRootElement.h"

#include "lang/model/CModelBuilder.h"

void CModelRootElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    builder.OnModelStart(attributes);
}

void CModelRootElement::End(CModelBuilder& builder) const
{
    builder.OnModelEnd();
}
