/*
 * Turns a CURVE_FROM_PARAM_OVER_TIME element into a curve that records a parameter. The history's
 * size is settled first, from the duration, the refresh time and the recorder memory the document
 * has left. Then the curve is registered under its id, its memory is charged, the binder for
 * "param_id" is added and the model receives the curve.
 */
#include "generations/older/gui/detail/CCurveFromParamOverTimeElement.h"

#include "generations/older/params/CCurveFromParamOverTime.h"
#include "lang/IXMLAttributeList.h"
#include "lang/model/CModelBuilder.h"

#include <string>

namespace older
{
void CCurveFromParamOverTimeElement::Start(CModelBuilder& builder, const IXMLAttributeList* attributes) const
{
    const char* id = attributes->GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        return;
    }
    IEditorModel& model = builder.GetEditorModel();
    // The curve starts on the model's fallback parameter; the binder added below carries
    // "param_id".
    auto* curve = new CCurveFromParamOverTime(
        dynamic_cast<INonModifiableParam*>(model.GetFallbackParameter()), model.GetContext());
    // A skin's defaults, which are not the recorder's own.
    int32_t duration = 5000;
    builder.ReadMilliseconds(attributes, "duration_ms", static_cast<int32_t>(CRecordedValues::kMaxDurationMs),
                             duration);
    curve->SetDuration(duration);
    int32_t refresh = 50;
    builder.ReadMilliseconds(attributes, "refresh_time_ms", CCurveFromParamOverTime::kMaxRefreshMs, refresh);
    curve->SetRefreshTime(refresh);
    // The history grows as it records: what it may keep is the document's to say before it starts.
    int32_t samples = CCurveFromParamOverTime::SamplesFor(duration, refresh);
    const size_t left = builder.GetRecorderMemoryLeft();
    const bool clamped = static_cast<size_t>(samples) * CRecordedValues::kSampleBytes > left;
    if (clamped)
    {
        // Division rounds down, so the reduced count times kSampleBytes does not exceed what is
        // left.
        samples = static_cast<int32_t>(left / CRecordedValues::kSampleBytes);
    }
    curve->SetSampleLimit(samples);
    CModelBuilder::ReadNameAndComment(attributes, curve->GetCurveInfo());
    CObjectRegistry& registry = builder.GetRegistry();
    // A refused curve is gone: nothing may bind it.
    if (!RegisterOrDelete(&RegisterNonModifiableCurve<CCurveFromParamOverTime>, id, curve, registry))
    {
        return;
    }
    // Read back from the history, so the charge follows the limit it holds rather than the one
    // requested. It comes after registration: a refused curve costs the document nothing.
    const int32_t kept = curve->GetHistory().GetSampleLimit();
    builder.SpendRecorderMemory(static_cast<size_t>(kept) * CRecordedValues::kSampleBytes);
    if (clamped)
    {
        // Rounded up: 5000 ms over 30 samples gives (5000 + 29) / 30 = 167, where plain division
        // would give 166.
        const int64_t spacing = (curve->GetDuration() + kept - 1) / kept;
        builder.LogRecorderClamp(id, "at most " + std::to_string(kept) + " samples, at least " +
                                         std::to_string(spacing) + " ms apart");
    }
    builder.AddBinder(NewIdBinder(registry, curve, &CCurveFromParamOverTime::SetParameter,
                                  &CObjectRegistry::GetNonModifiableParameter,
                                  attributes->GetAttribute("param_id")));
    model.AddCurve(curve);
    model.AddDetachable(curve);
}

AttributeNames CCurveFromParamOverTimeElement::Attributes() const
{
    return {"id", "param_id", "duration_ms", "refresh_time_ms", "name", "comment"};
}
} // namespace older
