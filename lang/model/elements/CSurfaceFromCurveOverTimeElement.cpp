/*
 * Builds a surface that records a curve over time. The surface starts on the model's fallback
 * curve, takes its duration, refresh time and paused state from the attributes, and is then
 * registered under its id. The recorded curve is bound later, by a binder that also reports when
 * the memory budget limits the history. The paused state and, if the rules say so, the refresh
 * time are published as parameters.
 */
#include "lang/model/elements/CSurfaceFromCurveOverTimeElement.h"

#include "core/IMessageLog.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "params/CCurveFromParamOverTime.h"
#include "params/CSurfaceFromCurveOverTime.h"
#include "params/TCallbackParam.h"

#include <string>

namespace
{
/**
 * The curve a surface over time records. Binding it sizes the surface's history for copies of that
 * curve, which the surface's memory budget may cut short: the log says so.
 */
class CSurfaceCurveBinder : public IIdBinder
{
public:
    CSurfaceCurveBinder(const CObjectRegistry& registry, CSurfaceFromCurveOverTime* surface,
                        const char* curveId, const char* surfaceId, IMessageLog* log)
        : m_binder(registry, surface, &CSurfaceFromCurveOverTime::SetCurve,
                   &CObjectRegistry::GetNonModifiableCurve, curveId),
          m_surface(surface), m_surfaceId(surfaceId), m_log(log)
    {
    }
    // Binds the curve first, because the budget state read afterwards depends on that curve.
    // Within the budget, or without a log, it ends silently. Otherwise it logs one warning: either
    // the history was cut, with the number of points kept, or not even one copy of the curve fits.
    void Resolve() override
    {
        m_binder.Resolve();
        if (m_log == nullptr || m_surface->GetBudget() == CSurfaceFromCurveOverTime::EBudget::Within)
        {
            return;
        }
        std::string message = std::string(m_surfaceId.GetText()) + ": ";
        const std::string budget = std::to_string(CSurfaceFromCurveOverTime::kMemoryBudget) + " bytes";
        if (m_surface->GetBudget() == CSurfaceFromCurveOverTime::EBudget::Cut)
        {
            message += "the history needs more memory than a surface over time may take (" + budget +
                       "), it keeps the last " + std::to_string(m_surface->GetPointsCount()) + " points.";
        }
        else
        {
            message +=
                "one copy of the recorded curve needs more memory than a surface over time may take (" +
                budget + "), nothing is recorded.";
        }
        m_log->Add(IMessageLog::LEVEL_WARNING, message.c_str(), 0);
    }

private:
    // Does the lookup and the call to SetCurve; the class around it only adds the budget check.
    TIdBinder<INonModifiableCurve, CSurfaceFromCurveOverTime> m_binder;
    // This class deletes neither the surface nor the log, so both must still exist when Resolve
    // runs.
    CSurfaceFromCurveOverTime* m_surface;
    CTextString m_surfaceId;
    IMessageLog* m_log;
};
} // namespace

void CSurfaceFromCurveOverTimeElement::Start(CModelBuilder& builder,
                                             const IXMLAttributeList* attributes) const
{
    const char* id = attributes->GetAttribute("id");
    // Without an id the element is dropped before anything is made, and no error is logged.
    if (id == nullptr || id[0] == '\0')
    {
        return;
    }
    IEditorModel& model = builder.GetEditorModel();
    auto* surface = new CSurfaceFromCurveOverTime(
        dynamic_cast<INonModifiableCurve*>(model.GetFallbackCurve()), model.GetContext());
    // The duration used when ReadIntegerAttribute leaves the variable as it is.
    int32_t duration = 5000;
    ReadIntegerAttribute(attributes, "duration_ms", duration);
    surface->SetDuration(static_cast<float>(duration));
    if (m_rules.checkedRefreshTime)
    {
        // Starts from the surface's own refresh time, so a refused attribute writes the same value
        // back.
        int32_t refresh = surface->GetRefreshTime();
        builder.ReadMilliseconds(attributes, "refresh_time_ms", CCurveFromParamOverTime::kMaxRefreshMs,
                                 refresh);
        surface->SetRefreshTime(refresh);
    }
    else
    {
        builder.ReadRefreshTimeAttribute(attributes, surface, "refresh_time_ms");
    }
    CModelBuilder::ReadNameAndComment(attributes, surface->GetSurfaceInfo());
    surface->SetPaused(AttributeEquals(attributes, "paused", "true"));

    CObjectRegistry& registry = builder.GetRegistry();
    // The steps above change only the surface itself. Binder, model and published members come
    // after this check, because they would otherwise refer to a surface that was refused.
    if (!RegisterOrDelete(&RegisterNonModifiableSurface<CSurfaceFromCurveOverTime>, id, surface, registry))
    {
        return;
    }
    builder.ReadPersistenceAttributes(id, attributes);
    // Queued rather than resolved here, so curve_id may name a curve declared further down.
    builder.AddBinder(new CSurfaceCurveBinder(registry, surface, attributes->GetAttribute("curve_id"), id,
                                              builder.GetLog()));
    model.AddSurface(surface);
    if (m_rules.refreshTimeProperty)
    {
        builder.PublishRefreshTime(id, surface, "refresh_time_ms");
    }
    typedef TCallbackParam<CSurfaceFromCurveOverTime, bool> P;
    auto* paused = new P(surface, &P::Read<&CSurfaceFromCurveOverTime::IsPaused>,
                         &P::Write<&CSurfaceFromCurveOverTime::SetPaused>);
    // Reads the state after the paused attribute was applied: a document with paused set to true
    // publishes a default of 1.0, otherwise 0.0.
    builder.PublishMember(id, "paused", paused, ParamTypeBoolean, 1.0f, surface->IsPaused() ? 1.0f : 0.0f);
}

AttributeNames CSurfaceFromCurveOverTimeElement::Attributes() const
{
    return {"id",   "curve_id", "duration_ms", "refresh_time_ms", "paused",
            "name", "comment",  "persistent",  "exposed"};
}
