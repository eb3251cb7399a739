/*
 * Builds a curve that records a parameter over time, in an order that matters: times and history
 * limit first, then registration, then whatever refers to the curve. The rules choose how the
 * times are read, whether the history is charged to a budget shared by the document, and whether
 * the refresh period is published. The recorded parameter itself is bound later, through a binder.
 */
#include "lang/model/elements/CCurveFromParamOverTimeElement.h"

#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "params/CCurveFromParamOverTime.h"
#include "params/TCallbackParam.h"

#include <string>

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
    uint32_t points = 0;
    bool clamped = false;
    if (m_rules.checkedTimes)
    {
        builder.ReadMilliseconds(attributes, "duration_ms",
                                 static_cast<int32_t>(CCurveFromParamOverTime::kMaxDurationMs), duration);
        // Starts from the curve's own period, so a refused attribute leaves that default in place.
        int32_t refresh = curve->GetRefreshTime();
        builder.ReadMilliseconds(attributes, "refresh_time_ms", CCurveFromParamOverTime::kMaxRefreshMs,
                                 refresh);
        if (m_rules.documentBudget)
        {
            // Bounded before the history is sized for the duration and the period.
            points = CCurveFromParamOverTime::PointsFor(static_cast<float>(duration), refresh);
            // If the history needs 6000 bytes and 4000 are left, the points drop to what fits in
            // 4000. The warning waits until the curve is registered.
            if (CCurveFromParamOverTime::HistoryBytesFor(points) > builder.GetRecorderMemoryLeft())
            {
                points = CCurveFromParamOverTime::PointsWithin(builder.GetRecorderMemoryLeft());
                clamped = true;
            }
            curve->SetPointsLimit(points);
        }
        curve->SetDuration(static_cast<float>(duration));
        curve->SetRefreshTime(refresh);
    }
    else
    {
        ReadIntegerAttribute(attributes, "duration_ms", duration);
        curve->SetDuration(static_cast<float>(duration));
        builder.ReadRefreshTimeAttribute(attributes, curve, "refresh_time_ms");
    }
    CModelBuilder::ReadNameAndComment(attributes, curve->GetCurveInfo());
    curve->SetPaused(AttributeEquals(attributes, "paused", "true"));

    // Registered before any member is published, so that a refused curve leaves nothing pointing at it.
    CObjectRegistry& registry = builder.GetRegistry();
    if (!RegisterOrDelete(&RegisterNonModifiableCurve<CCurveFromParamOverTime>, id, curve, registry))
    {
        return;
    }
    // Charged only after registration, so a refused curve spends none of the budget that later
    // curves draw on.
    if (m_rules.documentBudget)
    {
        builder.SpendRecorderMemory(CCurveFromParamOverTime::HistoryBytesFor(points));
        if (clamped)
        {
            builder.LogRecorderClamp(id, "its last " + std::to_string(points) + " points");
        }
    }
    builder.ReadPersistenceAttributes(id, attributes);
    // The parameter may be declared further down the document, so its id is looked up only when
    // the binders are resolved. If that lookup fails, SetParameter is not called and the fallback
    // given to the constructor is not replaced.
    builder.AddBinder(NewIdBinder(registry, curve, &CCurveFromParamOverTime::SetParameter,
                                  &CObjectRegistry::GetNonModifiableParameter,
                                  attributes->GetAttribute("param_id")));
    model.AddCurve(curve);
    if (m_rules.refreshTimeProperty)
    {
        builder.PublishRefreshTime(id, curve, "refresh_time_ms");
    }
    typedef TCallbackParam<CCurveFromParamOverTime, bool> P;
    // No notifier is passed, so the parameter announces its own writes; a direct SetPaused on the
    // curve is not announced, though the next read shows it.
    auto* paused = new P(curve, &P::Read<&CCurveFromParamOverTime::IsPaused>,
                         &P::Write<&CCurveFromParamOverTime::SetPaused>);
    builder.PublishMember(id, "paused", paused, ParamTypeBoolean, 1.0f, curve->IsPaused() ? 1.0f : 0.0f);
}

AttributeNames CCurveFromParamOverTimeElement::Attributes() const
{
    return {"id",   "param_id", "duration_ms", "refresh_time_ms", "paused",
            "name", "comment",  "persistent",  "exposed"};
}
