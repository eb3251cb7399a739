/*
 * Builds a one-way link from one parameter to another. The link joins the editor model at once;
 * its ends are queued as binders that look the identifiers up when the links are resolved. The
 * rules given at construction choose how the link listens, which end is bound first and whether
 * the mode is published.
 */
#include "lang/model/elements/CParamLinkElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "params/CParamLink.h"
#include "params/ResponseCurves.h"
#include "params/TCallbackParam.h"

void CParamLinkElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* from = nullptr;
    const char* to = nullptr;
    if (!builder.ReadLinkEnds(attributes, from, to))
    {
        return;
    }
    auto* link = new CParamLink;
    link->SetRules(m_rules.links);
    builder.GetEditorModel().AddParamLink(link);
    CObjectRegistry& registry = builder.GetRegistry();
    // The source is only read, so a non-modifiable parameter will do; the target is written and
    // needs the modifiable lookup.
    IIdBinder* source = NewIdBinder(registry, link, &CParamLink::SetSource,
                                    &CObjectRegistry::GetNonModifiableParameter, from);
    IIdBinder* target =
        NewIdBinder(registry, link, &CParamLink::SetTarget, &CObjectRegistry::GetParameter, to);
    const bool sourceFirst = m_rules.ends == ELinkEnds::SourcesFirst;
    // Binders run in the order queued, and that order has an effect: with the target bound first,
    // the link can write it as soon as the source arrives.
    builder.AddBinder(sourceFirst ? source : target);
    builder.AddBinder(sourceFirst ? target : source);

    link->SetTriggerOnModify(AttributeEquals(attributes, "trigger_condition", "modify"));
    link->SetDiffMode(AttributeEquals(attributes, "mode", "diff"));
    IParamFunction* response = nullptr;
    IParamFunction* inverse = nullptr;
    GetResponseCurveFunctions(ParseResponseFunctionName(attributes, "response_curve"), response, inverse);
    // The helper yields both functions, but the link goes one way, so the inverse is left unused.
    link->SetResponseFunction(response);
    builder.ReadReverseAttribute(attributes, "", *link);
    builder.ReadEnabledAttribute(attributes, *link);
    link->SetNormalized(AttributeEquals(attributes, "normalized", "true"));

    const char* id = attributes->GetAttribute("id");
    // Without an id there is no name to publish under, whatever the rules say.
    if (m_rules.modeProperty && id != nullptr && id[0] != '\0')
    {
        typedef TCallbackParam<CParamLink, bool> P;
        auto* mode = new P(link, &P::Read<&CParamLink::GetDiffMode>, &P::Write<&CParamLink::SetDiffMode>);
        builder.PublishMember(id, "mode", mode, ParamTypeBoolean, 1.0f, link->GetDiffMode() ? 1.0f : 0.0f);
    }
}

AttributeNames CParamLinkElement::Attributes() const
{
    return {"id",   "from",   "to", "response_curve", "reverse", "normalized", "trigger_condition",
            "mode", "enabled"};
}
