/*
 * Creates a link between two curves and leaves its ends to binders, since the curves may be
 * declared later in the document. Without both ends read, no link is made.
 */
#include "lang/model/elements/CCurveLinkElement.h"

#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "params/CCurveLink.h"

void CCurveLinkElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* from = nullptr;
    const char* to = nullptr;
    if (!builder.ReadLinkEnds(attributes, from, to))
    {
        return;
    }
    auto* link = new CCurveLink;
    builder.GetEditorModel().AddCurveLink(link);
    CObjectRegistry& registry = builder.GetRegistry();
    builder.AddBinder(
        NewIdBinder(registry, link, &CCurveLink::SetSource, &CObjectRegistry::GetNonModifiableCurve, from));
    // The target is looked up as a modifiable curve, while the source may be a read-only one.
    builder.AddBinder(NewIdBinder(registry, link, &CCurveLink::SetTarget, &CObjectRegistry::GetCurve, to));
    link->SetTriggerOnModify(AttributeEquals(attributes, "trigger_condition", "modify"));
    builder.ReadEnabledAttribute(attributes, *link);
}

AttributeNames CCurveLinkElement::Attributes() const
{
    return {"id", "from", "to", "trigger_condition", "enabled"};
}
