/*
 * Builds a link from several source parameters to several targets, combined by one function. The
 * link is made and handed to the model before its ends are checked, so it exists even when they
 * are missing. Each listed identifier becomes a binder of its own, queued in the order the rules
 * choose. The function, trigger and normalized settings are applied whether or not the ends were
 * accepted.
 */
#include "lang/model/elements/CParamMultiLinkElement.h"

#include "lang/CTextTokenizer.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "params/ResponseCurves.h"

namespace
{
/** One binding per ';'-separated id, in the order written. */
template <class I>
void BindEach(CModelBuilder& builder, CParamMultiLink* link, void (CParamMultiLink::*add)(I*),
              I* (CObjectRegistry::*lookup)(const char*) const, const char* ids)
{
    // The first Next loads the first token, so the end test comes before any use. The text a;b
    // queues a binder for a, then one for b.
    CTextTokenizer tokens(ids, ';');
    for (tokens.Next(); !tokens.IsAtEnd(); tokens.Next())
    {
        builder.AddBinder(NewIdBinder(builder.GetRegistry(), link, add, lookup, tokens.GetToken().GetText()));
    }
}
} // namespace

void CParamMultiLinkElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    auto* link = new CParamMultiLink;
    link->SetRules(m_rules.links);
    builder.GetEditorModel().AddParamMultiLink(link);
    const char* from = attributes->GetAttribute("from");
    const char* to = attributes->GetAttribute("to");
    // When the ends are not required, the short circuit skips ReadLinkEnds, and from and to keep
    // the raw attribute values.
    if (!m_rules.endsRequired || builder.ReadLinkEnds(attributes, from, to))
    {
        auto bindTargets = [&]
        { BindEach(builder, link, &CParamMultiLink::AddTarget, &CObjectRegistry::GetParameter, to); };
        // Just one of the two tests on the order holds, so the targets are queued once, either
        // before or after the sources.
        if (m_rules.ends == ELinkEnds::TargetsFirst)
        {
            bindTargets();
        }
        BindEach(builder, link, &CParamMultiLink::AddSource, &CObjectRegistry::GetNonModifiableParameter,
                 from);
        if (m_rules.ends == ELinkEnds::SourcesFirst)
        {
            bindTargets();
        }
        builder.ReadReverseAttribute(attributes, "", *link);
        builder.ReadEnabledAttribute(attributes, *link);
    }
    link->SetMuxFunction(
        CParamMultiLink::FindMuxFunction(attributes->GetAttribute("mux_function"), m_rules.muxOtherwise));
    // Under the default rules response_curve is still listed among the attributes, but it is not
    // read here.
    if (m_rules.responseCurve)
    {
        IParamFunction* response = nullptr;
        IParamFunction* inverse = nullptr;
        GetResponseCurveFunctions(ParseResponseFunctionName(attributes, "response_curve"), response, inverse);
        link->SetResponseFunction(response);
    }
    link->SetTriggerOnModify(AttributeEquals(attributes, "trigger_condition", "modify"));
    link->SetNormalized(AttributeEquals(attributes, "normalized", "true"));
    float value = 0.0f;
    if (attributes->GetAttribute("trigger_min") != nullptr)
    {
        // The attribute's presence decides whether the limit is set at all; a text that ReadFloat
        // refuses sets it to 0.0.
        link->SetTriggerMin(builder.ReadFloat(attributes, "trigger_min", value) ? value : 0.0f);
    }
    if (attributes->GetAttribute("trigger_max") != nullptr)
    {
        // The variable may still hold the number read for trigger_min. With a trigger_min of 0.2
        // and an unreadable trigger_max, this sets 0.0 and not 0.2.
        link->SetTriggerMax(builder.ReadFloat(attributes, "trigger_max", value) ? value : 0.0f);
    }
}

AttributeNames CParamMultiLinkElement::Attributes() const
{
    return {"id",
            "from",
            "to",
            "mux_function",
            "response_curve",
            "reverse",
            "normalized",
            "trigger_condition",
            "trigger_min",
            "trigger_max",
            "enabled"};
}
