#include "lang/model/elements/CCurveFromParamOverTimeElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "lang/model/TCallbackParam.h"
#include "params/CCurveFromParamOverTime.h"

void CCurveFromParamOverTimeElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        builder.LogError("Cannot create curve, id field is empty.");
        return;
    }
    IEditorModel& model = builder.GetEditorModel();
    auto* curve = new CCurveFromParamOverTime(
        dynamic_cast<INonModifiableParam*>(model.GetFallbackParameter()), model.GetContext());
    int32_t duration = 5000;
    ReadIntegerAttribute(attributes, "duration_ms", duration);
    curve->SetDuration(static_cast<float>(duration));
    builder.ReadRefreshTimeAttribute(attributes, curve, "refresh_time_ms");
    const char* comment = attributes->GetAttribute("comment");
    const char* name = attributes->GetAttribute("name");
    curve->GetCurveInfo().SetComment(comment != nullptr ? comment : "");
    curve->GetCurveInfo().SetName(name != nullptr ? name : "");
    curve->SetPaused(AttributeEquals(attributes, "paused", "true"));

    // Registered before any member is published, so that a refused curve leaves nothing pointing at it.
    CObjectRegistry& registry = builder.GetRegistry();
    if (registry.Find(id) != nullptr)
    {
        RegisterNonModifiableCurve(id, curve, registry);
        delete curve;
        return;
    }
    RegisterNonModifiableCurve(id, curve, registry);
    builder.ReadPersistenceAttributes(id, attributes);
    builder.AddBinder(NewIdBinder(registry, curve, &CCurveFromParamOverTime::SetParameter,
                                  &CObjectRegistry::GetNonModifiableParameter,
                                  attributes->GetAttribute("param_id")));
    model.AddCurve(curve);
    builder.PublishRefreshTime(id, curve, "refresh_time_ms");
    typedef TCallbackParam<CCurveFromParamOverTime, bool> P;
    auto* paused = new P(curve, &P::Read<&CCurveFromParamOverTime::IsPaused>,
                         &P::Write<&CCurveFromParamOverTime::SetPaused>);
    builder.PublishMember(id, "paused", paused, ParamTypeBoolean, 1.0f, curve->IsPaused() ? 1.0f : 0.0f);
}
