/*
 * Frames the document: the builder's start work runs when the root opens, its end work once the
 * nested elements are read.
 */
#include "lang/model/elements/CModelRootElement.h"

#include "lang/model/CModelBuilder.h"

void CModelRootElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    builder.OnModelStart(attributes);
}

AttributeNames CModelRootElement::Attributes() const
{
    return {"id", "refresh_time_ms", "dsp.*"};
}

void CModelRootElement::End(CModelBuilder& builder) const
{
    builder.OnModelEnd();
}
