#include "lang/model/CDSPOutputCurve.h"

#include "core/ITimerSource.h"
#include "core/TMemberCallback.h"
#include "params/CConstantParamFunction.h"
#include "params/IParamFunction.h"
#include "plugin/ICurveEntry.h"

#include <algorithm>

CDSPOutputCurve::CDSPOutputCurve(ICurveEntry* source, ITimerSource* timer)
    : m_lastChanging(source != nullptr && source->IsChanging()), m_pendingChanging(m_lastChanging.load()),
      m_source(source), m_timer(timer)
{
    TakeFunction();
    if (m_source != nullptr)
    {
        m_beginHook =
            BindMemberCallback(this, m_source->GetBeginChangeNotifier(), &CDSPOutputCurve::OnSourceBegin);
        m_endHook = BindMemberCallback(this, m_source->GetEndChangeNotifier(), &CDSPOutputCurve::OnSourceEnd);
        m_valueHook =
            BindMemberCallback(this, m_source->GetChangeNotifier(), &CDSPOutputCurve::OnSourceValue);
    }
    m_refreshHook =
        SetMemberCallback(this, m_timer, kDefaultRefreshMs, &m_refreshDemand, &CDSPOutputCurve::Refresh);
}

CDSPOutputCurve::~CDSPOutputCurve()
{
    if (m_source != nullptr)
    {
        m_source->GetBeginChangeNotifier()->RemoveListener(m_beginHook, true);
        m_source->GetEndChangeNotifier()->RemoveListener(m_endHook, true);
        m_source->GetChangeNotifier()->RemoveListener(m_valueHook, true);
    }
    if (m_timer != nullptr && m_refreshHook != nullptr)
    {
        m_timer->RemoveTimer(m_refreshHook, true);
    }
    delete m_function;
}

ICurveInfo* CDSPOutputCurve::GetInfo()
{
    return m_source != nullptr ? m_source->GetInfo() : nullptr;
}

const ICurveInfo* CDSPOutputCurve::GetInfo() const
{
    return m_source != nullptr ? static_cast<const ICurveEntry*>(m_source)->GetInfo() : nullptr;
}

void CDSPOutputCurve::TakeFunction()
{
    IParamFunction* fresh = m_source != nullptr ? m_source->GetValue() : nullptr;
    if (fresh == nullptr)
    {
        // An entry without a function reads as a flat curve, so readers always have one.
        fresh = m_function != nullptr ? nullptr : new CConstantParamFunction(0.0f);
        if (fresh == nullptr)
        {
            return;
        }
    }
    delete m_function;
    m_function = fresh;
}

void CDSPOutputCurve::SetRefreshTime(int32_t ms)
{
    m_refreshMs.store(ms);
    if (m_timer != nullptr && m_refreshHook != nullptr)
    {
        m_timer->RemoveTimer(m_refreshHook, false);
        m_timer->AddDemandTimer(std::max<int32_t>(ms, 1), m_refreshHook, &m_refreshDemand);
    }
}

void CDSPOutputCurve::Refresh()
{
    if (!m_active.load())
    {
        return;
    }
    const bool previous = m_lastChanging.load();
    const bool current = m_pendingChanging.load();
    m_lastChanging.store(current);
    if (current != previous && current)
    {
        m_beginListeners.Trigger();
    }
    if (m_curveChanged.exchange(false))
    {
        TakeFunction();
        m_valueListeners.Trigger();
    }
    if (current != previous && !current)
    {
        m_endListeners.Trigger();
    }
}
