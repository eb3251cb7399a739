#include "lang/model/elements/CParamMultiLinkElement.h"

#include "lang/CTextTokenizer.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "params/CParamMultiLink.h"

void CParamMultiLinkElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    auto* link = new CParamMultiLink;
    builder.GetEditorModel().AddParamMultiLink(link);
    CObjectRegistry& registry = builder.GetRegistry();
    const char* from = nullptr;
    const char* to = nullptr;
    if (builder.ReadLinkEnds(attributes, from, to))
    {
        CTextTokenizer sources(from, ';');
        for (sources.Next(); !sources.IsAtEnd(); sources.Next())
        {
            builder.AddBinder(NewIdBinder(registry, link, &CParamMultiLink::AddSource,
                                          &CObjectRegistry::GetNonModifiableParameter,
                                          sources.GetToken().GetText()));
        }
        CTextTokenizer targets(to, ';');
        for (targets.Next(); !targets.IsAtEnd(); targets.Next())
        {
            builder.AddBinder(NewIdBinder(registry, link, &CParamMultiLink::AddTarget,
                                          &CObjectRegistry::GetParameter, targets.GetToken().GetText()));
        }
        builder.ReadReverseAttribute(attributes, "", *link);
        builder.ReadEnabledAttribute(attributes, *link);
    }
    link->SetMuxFunction(CParamMultiLink::FindMuxFunction(attributes->GetAttribute("mux_function")));
    link->SetTriggerOnModify(AttributeEquals(attributes, "trigger_condition", "modify"));
    link->SetNormalized(AttributeEquals(attributes, "normalized", "true"));
    float value = 0.0f;
    if (attributes->GetAttribute("trigger_min") != nullptr)
    {
        link->SetTriggerMin(builder.ReadFloat(attributes, "trigger_min", value) ? value : 0.0f);
    }
    if (attributes->GetAttribute("trigger_max") != nullptr)
    {
        link->SetTriggerMax(builder.ReadFloat(attributes, "trigger_max", value) ? value : 0.0f);
    }
}
