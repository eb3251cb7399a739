#include "lang/model/elements/CParamLinkElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/TCallbackParam.h"
#include "params/CParamLink.h"
#include "params/ResponseCurves.h"

void CParamLinkElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* from = nullptr;
    const char* to = nullptr;
    if (!builder.ReadLinkEnds(attributes, from, to))
    {
        return;
    }
    auto* link = new CParamLink;
    builder.GetEditorModel().AddParamLink(link);
    CObjectRegistry& registry = builder.GetRegistry();
    builder.AddBinder(NewIdBinder(registry, link, &CParamLink::SetSource,
                                  &CObjectRegistry::GetNonModifiableParameter, from));
    builder.AddBinder(
        NewIdBinder(registry, link, &CParamLink::SetTarget, &CObjectRegistry::GetParameter, to));

    link->SetTriggerOnModify(AttributeEquals(attributes, "trigger_condition", "modify"));
    link->SetDiffMode(AttributeEquals(attributes, "mode", "diff"));
    IParamFunction* response = nullptr;
    IParamFunction* inverse = nullptr;
    GetResponseCurveFunctions(ParseResponseFunctionName(attributes, "response_curve"), response, inverse);
    link->SetResponseFunction(response);
    builder.ReadReverseAttribute(attributes, "", *link);
    builder.ReadEnabledAttribute(attributes, *link);
    link->SetNormalized(AttributeEquals(attributes, "normalized", "true"));

    const char* id = attributes->GetAttribute("id");
    if (id != nullptr && id[0] != '\0')
    {
        typedef TCallbackParam<CParamLink, bool> P;
        auto* mode = new P(link, &P::Read<&CParamLink::GetDiffMode>, &P::Write<&CParamLink::SetDiffMode>);
        builder.PublishMember(id, "mode", mode, ParamTypeBoolean, 1.0f, link->GetDiffMode() ? 1.0f : 0.0f);
    }
}
