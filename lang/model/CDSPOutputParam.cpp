/*
 * Reads the info and the value from the source at each call and caches neither; without a source
 * the info is null and the value 0. Only the notifications go through the polled refresh.
 */
#include "lang/model/CDSPOutputParam.h"

#include "params/IParam.h"

CDSPOutputParam::CDSPOutputParam(IParam* source, ITimerSource* timer)
    : CPolledMirror(source, source, timer, kDefaultRefreshMs), m_source(source)
{
}

IParamInfo* CDSPOutputParam::GetInfo()
{
    return m_source != nullptr ? m_source->GetInfo() : nullptr;
}

const IParamInfo* CDSPOutputParam::GetInfo() const
{
    return m_source != nullptr ? static_cast<const IParam*>(m_source)->GetInfo() : nullptr;
}

float CDSPOutputParam::GetValue() const
{
    return m_source != nullptr ? m_source->GetValue() : 0.0f;
}
