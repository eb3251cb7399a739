/*
 * Routes each block one of three ways: a blend of dry and module output, the module straight to
 * the output, or the dry input while the module runs on silence into the work buffer. Switch
 * starts a blend, and the result of Crossfade decides whether the next block continues it. Restart
 * has to come before Switch, because it sets the step that Switch only negates.
 */
#include "plugin/dsp/CCrossfader.h"

#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CSilentChannelList.h"
#include "plugin/dsp/ChannelOperations.h"
#include "plugin/dsp/Crossfade.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IPinsInfo.h"

CAudioChannelSet& CCrossfader::SizeWorkBuffer(const IDSPModule& module, int32_t count)
{
    m_workBuffer->Resize(module.GetPins().GetOutputCount(), count, false);
    return *m_workBuffer;
}

void CCrossfader::Process(IDSPModule& module, const IAudioChannelList& inputs, IAudioChannelList& outputs,
                          int32_t count, const IValueVectorList* sources)
{
    if (m_transition)
    {
        CAudioChannelSet& wet = SizeWorkBuffer(module, count);
        // The module is about to hear sound, so its tail must be counted from zero again once
        // silence follows.
        module.ResetSilenceCounter();
        module.Process(inputs, wet, count, sources);
        m_transition = Crossfade(inputs, wet, outputs, count, m_weight, m_step);
        return;
    }
    if (m_enabled)
    {
        module.ResetSilenceCounter();
        module.Process(inputs, outputs, count, sources);
        return;
    }
    CAudioChannelSet& scratch = SizeWorkBuffer(module, count);
    module.ProcessSilence(scratch, count, sources);
    CopyChannels(inputs, outputs, count);
}

bool CCrossfader::ProcessSilence(IDSPModule& module, IAudioChannelList& outputs, int32_t count,
                                 const IValueVectorList* sources)
{
    // Stands in for the dry signal, which is mixed into the outputs, hence the output count rather
    // than the input count.
    const CSilentChannelList silence(module.GetPins().GetOutputCount(), count);
    if (m_transition)
    {
        CAudioChannelSet& wet = SizeWorkBuffer(module, count);
        const bool result = module.ProcessSilence(wet, count, sources);
        m_transition = Crossfade(silence, wet, outputs, count, m_weight, m_step);
        return result;
    }
    if (m_enabled)
    {
        return module.ProcessSilence(outputs, count, sources);
    }
    CopyChannels(silence, outputs, count);
    CAudioChannelSet& scratch = SizeWorkBuffer(module, count);
    return module.ProcessSilence(scratch, count, sources);
}

void CCrossfader::Restart(double sampleRate, double rampSeconds)
{
    m_sampleRate = sampleRate;
    m_weight = m_enabled ? 1.0f : 0.0f;
    // The weight change per sample: 0.01 s at 48000 Hz gives 1 / 480, so a full blend takes 480
    // samples.
    m_step = sampleRate != 0.0 ? static_cast<float>(1.0 / (rampSeconds * sampleRate)) : 0.0f;
    if (!m_enabled)
    {
        m_step = -m_step;
    }
    m_transition = false;
}

void CCrossfader::Switch(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    // Restart ties the step's sign to m_enabled and each real change flips both, so they stay in
    // agreement. Switching off at weight 0.4 during a rise makes the weight fall from 0.4.
    m_step = -m_step;
    m_transition = true;
}
