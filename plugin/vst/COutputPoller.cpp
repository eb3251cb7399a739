#include "plugin/vst/COutputPoller.h"

#include "plugin/CCurveEntryArray.h"
#include "plugin/CMIDIMappingSet.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/vst/AudioEffectX.h"
#include "plugin/vst/CHostParamTable.h"

COutputPoller::COutputPoller(IDSPModule& product, CHostParamTable& params, CCurveEntryArray& curves,
                             CMIDIMappingSet& mappings, AudioEffectX& host, int32_t period)
    : m_product(product), m_params(params), m_curves(curves), m_mappings(mappings), m_host(host),
      m_reporter(params.GetOutputCount()), m_period(period), m_sampleCounter(period)
{
}

void COutputPoller::TakeInitialOutputs()
{
    m_sampleCounter = m_period;
    Poll(false, ECurvePublishMode::Wait);
}

void COutputPoller::PollAndRestart()
{
    m_sampleCounter = m_period;
    Poll(true, ECurvePublishMode::Wait);
    m_sampleCounter = m_period;
}

void COutputPoller::TakeOutputsNow()
{
    m_product.UpdateOutputs();
    const IConstValueArray& outputs = m_product.GetOutputValues();
    for (int32_t j = 0; j < m_params.GetOutputCount(); ++j)
    {
        m_params.SetCurrentOutput(j, outputs.GetValue(j));
        m_params.GetOutputBindings().GetBinding(j)->NotifyValueChanged();
    }
    RefreshCurves(ECurvePublishMode::Wait);
}

void COutputPoller::Poll(bool report, ECurvePublishMode mode)
{
    if (m_sampleCounter < m_period)
    {
        return;
    }
    m_sampleCounter = 0;
    m_product.UpdateOutputs();
    const IConstValueArray& outputs = m_product.GetOutputValues();
    if (!report)
    {
        for (int32_t j = 0; j < m_params.GetOutputCount(); ++j)
        {
            const float value = outputs.GetValue(j);
            m_reporter.Remember(j, value);
            m_params.SetCurrentOutput(j, value);
            m_params.GetOutputBindings().GetBinding(j)->NotifyValueChanged();
        }
    }
    else if (!m_params.IsBypassed())
    {
        m_reporter.Report(outputs, m_mappings.AcquireSnapshot(), *this);
    }
    RefreshCurves(mode);
}

void COutputPoller::RefreshCurves(ECurvePublishMode mode)
{
    // Nothing reads the curves (no editor or model listens, nobody asked): they are neither computed nor
    // copied. What changed meanwhile stays with the product, which shows it at the first refresh that is
    // read.
    if (!m_curves.IsWanted())
    {
        return;
    }
    m_product.UpdateCurves();
    m_curves.PublishChanges(m_product.GetCurveChangeFlags(), m_product.GetCurveFunctions(), mode);
}

void COutputPoller::OnOutputChanged(int32_t index, float value)
{
    m_params.SetCurrentOutput(index, value);
    // The module's own value stays the current one (the display shows it), even where it leaves the
    // declared range that the host's 0..1 is limited to. The listeners hear of it at the next delivery.
    m_params.GetOutputBindings().GetBinding(index)->MarkValueChanged();
    m_params.Announce(m_params.GetOutputIndex(index));
}

void COutputPoller::SendMidi(VstEvents* events)
{
    m_host.sendVstEventsToHost(events);
}
