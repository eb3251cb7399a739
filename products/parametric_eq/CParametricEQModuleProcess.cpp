// The processing path of CParametricEQModule: pre gain, the stage chain with its
// oversampling and switch fade, post gain, limiter and meter. Audio thread.

#include "products/parametric_eq/CParametricEQModule.h"

#include "core/IValueVectorList.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/ChannelOperations.h"
#include "plugin/dsp/Crossfade.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"
#include "products/parametric_eq/detail/EQValues.h"

#include <cmath>

void CParametricEQModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                                  const IValueVectorList* sources)
{
    if (inputs.GetCount() < 1 || outputs.GetCount() < 1 || outputs.GetChannel(0).GetData() == nullptr)
    {
        return;
    }
    CSingleChannelList out(&outputs.GetChannel(0), false);
    const int32_t n = sources != nullptr ? sources->GetCount() : 0;
    const IConstValueArray* values = n > 0 ? sources->GetAt(0) : nullptr;
    if (values != nullptr)
    {
        UpdateSettings(*values, true);
    }

    ProcessGain(m_preGain, InputPre, inputs, out, count, sources);
    m_cascadePending = false;
    ProcessChainWithFade(out, count, sources);
    if (m_cascadePending)
    {
        // The owner runs the last cascade together with the other side's and finishes the block.
        m_deferred.output = &outputs.GetChannel(0);
        m_deferred.hasSource = values != nullptr;
        m_deferred.post = values != nullptr ? EQValue(*values, InputPost) : 0.0f;
        m_deferred.clipReset = values != nullptr ? EQValue(*values, InputClipReset) : 0.0f;
        return;
    }
    FinishBlock(out, count, sources, values);
}

void CParametricEQModule::FinishBlock(IAudioChannelList& out, int32_t count, const IValueVectorList* sources,
                                      const IConstValueArray* values)
{
    ProcessGain(m_postGain, InputPost, out, out, count, sources);
    FinishAfterGain(out, count, values != nullptr,
                    values != nullptr ? EQValue(*values, InputClipReset) : 0.0f);
}

void CParametricEQModule::FinishAfterGain(IAudioChannelList& out, int32_t count, bool hasValues,
                                          float clipReset)
{
    // A switched-out limiter past its tail only skips its samples (nothing to clear, nothing to copy in
    // place).
    if (!m_limiterLinked && (m_limiterFader.IsEnabled() || m_limiterFader.IsInTransition() ||
                             !m_limiter.SkipSilence(count, nullptr)))
    {
        m_limiterFader.Process(m_limiter, out, out, count, nullptr);
    }

    if (hasValues)
    {
        // While processing with sources the meter falls more slowly than after SetParameters.
        m_meterValues.SetValue(0, 0.7f);
        m_meterValues.SetValue(1, clipReset);
        m_meter.SetParameters(m_meterValues);
    }
    if (m_limiterLinked)
    {
        // The owner limits and meters what leaves.
        return;
    }
    if (m_meterFed)
    {
        // The joint pass of the cascades metered these very samples.
        m_meterFed = false;
        return;
    }
    const IAudioChannel& metered = out.GetChannel(0);
    if (m_meterDeferred && metered.GetData() != nullptr && metered.GetStride() == 1)
    {
        m_meterPending = true;
        m_meterData = metered.GetData();
        m_meterCount = count;
        return;
    }
    m_meter.Process(out, out, count, nullptr);
}

void CParametricEQModule::FinishDeferredBlock()
{
    CSingleChannelList out(m_deferred.output, false);
    const int32_t count = m_deferred.count;
    // Without a source a post gain at unity leaves the block in place as it is.
    if (m_deferred.hasSource || !m_postGain.IsHeldUnity())
    {
        // The one source vector's post gain, as ProcessGain takes it.
        m_work.Resize(m_deferred.hasSource ? 1 : 0);
        if (m_deferred.hasSource)
        {
            CFloatArray& vector = m_work.GetVector(0);
            vector.Resize(1);
            vector[0] = m_deferred.post;
        }
        m_work.TrimZeroVectors();
        m_postGain.Process(out, out, count, &m_work);
    }
    FinishAfterGain(out, count, m_deferred.hasSource, m_deferred.clipReset);
}

void CParametricEQModule::RunJointCascades(CParametricEQModule& first, const float* firstSource,
                                           float* firstChain, CParametricEQModule& second,
                                           const float* secondSource, float* secondChain, int32_t count,
                                           bool feed)
{
    // Where the meters would read just what the cascades leave, the joint pass feeds them as it writes:
    // their recursions then run beside the sections'.
    CBiquadCascade::SPeakTap taps[2];
    CParametricEQModule* const sides[2] = {&first, &second};
    if (feed)
    {
        for (int32_t k = 0; k < 2; ++k)
        {
            const CPeakFollower& follower = sides[k]->m_meter.GetFollower();
            taps[k] = CBiquadCascade::SPeakTap{follower.GetAttackCoefficient(),
                                               follower.GetReleaseCoefficient(), follower.GetEnvelope(),
                                               follower.GetHoldCounter(), follower.IsClipped()};
        }
    }
    CBiquadCascade::ProcessPairFrom(first.m_cascade, firstSource, firstChain, second.m_cascade, secondSource,
                                    secondChain, count, feed ? &taps[0] : nullptr, feed ? &taps[1] : nullptr);
    if (feed)
    {
        for (int32_t k = 0; k < 2; ++k)
        {
            CPeakFollower& follower = sides[k]->m_meter.GetFollower();
            follower.SetState(taps[k].envelope, taps[k].holdCounter, taps[k].clip);
            follower.RecoverNonFinite();
            sides[k]->m_meterFed = true;
        }
    }
    first.StoreCascade();
    second.StoreCascade();
}

void CParametricEQModule::RunDeferredCascades(CParametricEQModule& first, CParametricEQModule& second)
{
    if (first.m_cascadePending && second.m_cascadePending &&
        first.m_deferred.chainCount == second.m_deferred.chainCount)
    {
        RunJointCascades(first, first.m_deferred.chain, first.m_deferred.chain, second,
                         second.m_deferred.chain, second.m_deferred.chain, first.m_deferred.chainCount,
                         first.CanFeedMeterFromCascade() && second.CanFeedMeterFromCascade());
    }
    for (CParametricEQModule* side : {&first, &second})
    {
        if (!side->m_cascadePending)
        {
            continue;
        }
        SDeferredBlock& block = side->m_deferred;
        side->RunCascade(block.chain, block.chainCount);
        side->FinishChain(block.samples, block.stride, block.count, block.oversampling);
        side->FinishDeferredBlock();
        side->m_cascadePending = false;
    }
}

bool CParametricEQModule::HoldsStill() const
{
    // Last, the limiter resting past its tail (or the owner limiting), so that its block only counts
    // silence.
    return m_chainHeld && m_fadeStep == 0.0f && !m_oversampling && m_heldSections > 0 &&
           CBiquadCascade::GetKernel() != CBiquadCascade::KernelReference &&
           (m_limiterLinked ||
            (!m_limiterFader.IsEnabled() && !m_limiterFader.IsInTransition() &&
             m_limiter.GetSilenceCounter() >= static_cast<int64_t>(m_limiter.GetTailSize())));
}

bool CParametricEQModule::RestsInSilence() const
{
    // What SkipSamples changes: the held chain and the sections of the low and high sections and the bands.
    if (m_chainHeld || m_silenceCounter < static_cast<int64_t>(GetTailSize()) ||
        !m_lowSection->GetSection().IsReset() || !m_highSection->GetSection().IsReset())
    {
        return false;
    }
    for (const CPeakFilter& band : m_bands)
    {
        if (!band.GetSection().IsReset())
        {
            return false;
        }
    }
    return true;
}

bool CParametricEQModule::ProcessHeldPair(CParametricEQModule& left, CParametricEQModule& right,
                                          const float* x0, const float* x1, float* y0, float* y1,
                                          int32_t count)
{
    // What BeginJointBlock, both sides' Process without sources and EndJointBlock do while both chains hold
    // still: the held gains, both cascades in one pass (feeding the meters where they read just what the
    // cascades leave), the skipped stages' and the resting limiter's silence, the meters.
    if (!CanHoldPair(left, right) || count <= 0 || x0 == nullptr || x1 == nullptr || y0 == nullptr ||
        y1 == nullptr || !BuffersApart(y0, y1, count) || !BuffersApart(y0, x1, count) ||
        !left.m_cascade.Reload(left.m_heldSections) || !right.m_cascade.Reload(right.m_heldSections))
    {
        return false;
    }
    // At unity the cascades read the inputs themselves, where no output overlaps another channel's input
    // or its own other than in place.
    const bool fromInputs = left.m_preGain.IsHeldUnity() && right.m_preGain.IsHeldUnity() &&
                            PairMayReadInputs(x0, x1, y0, y1, count);
    if (!fromInputs)
    {
        left.m_preGain.ApplyHeld(x0, y0, count);
        right.m_preGain.ApplyHeld(x1, y1, count);
    }
    left.HoldStages(count);
    right.HoldStages(count);
    const bool feed = left.FeedsMeterWhenHeld() && right.FeedsMeterWhenHeld();
    RunJointCascades(left, fromInputs ? x0 : y0, y0, right, fromInputs ? x1 : y1, y1, count, feed);
    float* const outputs[2] = {y0, y1};
    CParametricEQModule* const sides[2] = {&left, &right};
    for (int32_t k = 0; k < 2; ++k)
    {
        CParametricEQModule& side = *sides[k];
        if (!side.m_postGain.IsHeldUnity())
        {
            side.m_postGain.ApplyHeld(outputs[k], outputs[k], count);
        }
        if (!side.m_limiterLinked)
        {
            side.m_limiter.SkipSilence(count, nullptr);
            // A meter the joint pass fed is done; the owner takes a linked side's.
            side.m_meterFed = false;
        }
    }
    if (!feed && !left.m_limiterLinked && !right.m_limiterLinked)
    {
        CPeakMeter::ProcessPair(left.m_meter, y0, right.m_meter, y1, count);
    }
    return true;
}

bool CParametricEQModule::ProcessHeldSides(IDSPModule& owner, CParametricEQModule& left,
                                           CParametricEQModule& right, const float* const* inputs,
                                           int32_t inputCount, float* const* outputs, int32_t outputCount,
                                           int32_t count)
{
    if (inputCount < 2 || outputCount < 2 ||
        !ProcessHeldPair(left, right, inputs[0], inputs[1], outputs[0], outputs[1], count))
    {
        return false;
    }
    owner.ResetSilenceCounter();
    return true;
}

bool CParametricEQModule::FeedsMeterWhenHeld() const
{
    const bool limiterRests =
        m_limiterLinked ? m_linkedMeterFeed : !m_limiterFader.IsEnabled() && !m_limiterFader.IsInTransition();
    return limiterRests && m_postGain.GetGain() == 1.0f && m_meter.GetFollower().GetHoldCount() <= 0;
}

bool CParametricEQModule::CanFeedMeterFromCascade() const
{
    const SDeferredBlock& block = m_deferred;
    const bool limiterRests =
        m_limiterLinked ? m_linkedMeterFeed
                        : !m_limiterFader.IsEnabled() && !m_limiterFader.IsInTransition() && m_meterDeferred;
    return m_cascadePending && limiterRests && !block.hasSource && !block.oversampling && block.stride == 1 &&
           block.chain == block.samples && block.output != nullptr &&
           block.output->GetData() == block.samples && m_postGain.GetGain() == 1.0f &&
           m_meter.GetFollower().GetHoldCount() <= 0;
}

void CParametricEQModule::BeginJointBlock(CParametricEQModule& left, CParametricEQModule& right,
                                          const IAudioChannelList& inputs, const IAudioChannelList& outputs,
                                          int32_t count)
{
    // The meters' envelopes are sequential per side; side by side their recursions overlap. Likewise the
    // two sides' filter cascades.
    const bool joint = CanDeferFirstOutput(inputs, outputs, count);
    left.m_meterDeferred = true;
    right.m_meterDeferred = true;
    left.m_cascadeDeferred = joint;
    right.m_cascadeDeferred = joint;
}

void CParametricEQModule::EndJointBlock(CParametricEQModule& left, CParametricEQModule& right)
{
    left.m_cascadeDeferred = false;
    right.m_cascadeDeferred = false;
    RunDeferredCascades(left, right);
    left.m_meterDeferred = false;
    right.m_meterDeferred = false;
    RunDeferredMeters(left, right);
}

void CParametricEQModule::RunDeferredMeters(CParametricEQModule& first, CParametricEQModule& second)
{
    if (first.m_meterPending && second.m_meterPending && first.m_meterCount == second.m_meterCount)
    {
        CPeakMeter::ProcessPair(first.m_meter, first.m_meterData, second.m_meter, second.m_meterData,
                                first.m_meterCount);
    }
    else
    {
        for (CParametricEQModule* side : {&first, &second})
        {
            if (side->m_meterPending)
            {
                side->m_meter.ProcessSamples(side->m_meterData, side->m_meterCount);
            }
        }
    }
    first.m_meterPending = false;
    second.m_meterPending = false;
}

void CParametricEQModule::MeterPair(CParametricEQModule& first, const float* a, CParametricEQModule& second,
                                    const float* b, int32_t count)
{
    CPeakMeter::ProcessPair(first.m_meter, a, second.m_meter, b, count);
}

void CParametricEQModule::ProcessGain(CGainModule& gain, int32_t index, const IAudioChannelList& inputs,
                                      IAudioChannelList& outputs, int32_t count,
                                      const IValueVectorList* sources)
{
    const int32_t n = sources != nullptr ? sources->GetCount() : 0;
    if (n == 0 && gain.IsHeldUnity() && inputs.GetCount() >= 1 && outputs.GetCount() >= 1)
    {
        // Held at unity between unit-stride channels: the gain's held form copies, without its own loop.
        const IAudioChannel& in = inputs.GetChannel(0);
        IAudioChannel& out = outputs.GetChannel(0);
        if (in.GetData() != nullptr && out.GetData() != nullptr && in.GetStride() == 1 &&
            out.GetStride() == 1)
        {
            gain.ApplyHeld(in.GetData(), out.GetData(), count > 0 ? count : 0);
            return;
        }
    }
    m_work.Resize(n);
    for (int32_t i = 0; i < n; ++i)
    {
        CFloatArray& vector = m_work.GetVector(i);
        vector.Resize(1);
        const IConstValueArray* source = sources->GetAt(i);
        vector[0] = source != nullptr ? EQValue(*source, index) : 0.0f;
    }
    m_work.TrimZeroVectors();
    gain.Process(inputs, outputs, count, &m_work);
}

void CParametricEQModule::ProcessChainWithFade(IAudioChannelList& buffer, int32_t count,
                                               const IValueVectorList* sources)
{
    if (m_fadeStep == 0.0f)
    {
        ProcessChain(buffer, count, sources);
        return;
    }
    if (ApplyGainRamp(buffer, buffer, count, m_fadeGain, m_fadeStep))
    {
        ProcessChain(buffer, count, sources);
        return;
    }
    if (m_fadeStep >= 0.0f)
    {
        m_fadeStep = 0.0f;
        ProcessChain(buffer, count, sources);
        return;
    }
    // Faded out: switch the rate, then fade back in from silence.
    m_fadeStep = -m_fadeStep;
    m_oversampling = !m_oversampling;
    OnInitialize(EQNoValues());
    SetParameters(m_storedValues);
    ProcessChain(buffer, count, sources);
}

void CParametricEQModule::ProcessChain(IAudioChannelList& buffer, int32_t count,
                                       const IValueVectorList* sources)
{
    if (buffer.GetCount() < 1)
    {
        return;
    }
    IAudioChannel& channel = buffer.GetChannel(0);
    float* samples = channel.GetData();
    const int32_t stride = channel.GetStride();
    const int32_t n = sources != nullptr ? sources->GetCount() : 0;
    if (ProcessHeldChain(samples, stride, count, n))
    {
        return;
    }
    LeaveHeldChain();
    const bool oversampling = m_oversampling && samples != nullptr;

    CSingleChannelList oversampled(&m_oversampled, false);
    IAudioChannelList* chain = &buffer;
    int32_t chainCount = count;
    if (oversampling)
    {
        m_oversampled.Resize(2 * count);
        float* up = m_oversampled.GetData();
        m_upsampler.UpsampleBlock(samples, stride, up, count);
        chain = &oversampled;
        chainCount = 2 * count;
    }

    // The stage faders' shared work buffer keeps the block's size even while
    // switched-out stages skip their silent runs, so a later switch finds it grown.
    m_scratch.Resize(1, chainCount, false);
    IAudioChannel& chainChannel = chain->GetChannel(0);
    const bool unitStride = chainChannel.GetData() != nullptr && chainChannel.GetStride() == 1;
    m_cascade.Clear();
    // Without sources (the parameters held since the last block) every stage gets the empty list.
    m_work.Resize(n);
    // The reference kernel keeps every stage on its own block loop.
    const bool cascading = unitStride && CBiquadCascade::GetKernel() != CBiquadCascade::KernelReference;
    // Whether the walk below only loads sections and skips silent stages, which the next blocks can
    // then leave out while nothing changes.
    bool holds = cascading && !oversampling && m_fadeStep == 0.0f;
    m_heldSkippedCount = 0;
    for (int32_t l = 0; l < kStageCount; ++l)
    {
        if (n > 0)
        {
            FillStageSources(l, *sources, oversampling);
        }
        if (cascading && CanJoinCascade(l))
        {
            // What the fader and the filter's block loop do before the first
            // sample; the samples run in the cascade below.
            CBiquadFilterModule& filter = *m_stageFilters[l];
            filter.ResetSilenceCounter();
            if (m_work.GetCount() >= 1 && m_work.GetAt(0) != nullptr)
            {
                filter.SetParameters(*m_work.GetAt(0));
            }
            m_cascadeSections[m_cascade.GetCount()] = &filter.GetSection();
            m_cascade.Add(filter.GetSection());
            continue;
        }
        if (!m_faders[l].IsEnabled() && !m_faders[l].IsInTransition() &&
            m_stageBases[l]->SkipSilence(chainCount, &m_work))
        {
            // Switched out and past its tail: what the fader's silence run
            // would do, without clearing a scratch block nobody reads.
            m_heldSkipped[m_heldSkippedCount++] = l;
            continue;
        }
        holds = false;
        if (m_faders[l].IsEnabled() || m_faders[l].IsInTransition())
        {
            // This stage changes the signal: the filters before it run first.
            RunCascade(chainChannel.GetData(), chainCount);
        }
        m_faders[l].Process(*m_stageModules[l], *chain, *chain, chainCount, &m_work);
    }
    m_chainHeld = holds;
    m_heldSections = m_cascade.GetCount();
    if (m_cascadeDeferred && unitStride && m_cascade.GetCount() > 0 && n <= 1)
    {
        DeferCascade(chainChannel.GetData(), chainCount, samples, stride, count, oversampling);
        return;
    }
    RunCascade(chainChannel.GetData(), chainCount);
    FinishChain(samples, stride, count, oversampling);
}

bool CParametricEQModule::ProcessHeldChain(float* samples, int32_t stride, int32_t count, int32_t sourceCount)
{
    if (!m_chainHeld || sourceCount != 0 || m_fadeStep != 0.0f || m_oversampling || samples == nullptr ||
        stride != 1 || CBiquadCascade::GetKernel() == CBiquadCascade::KernelReference ||
        !m_cascade.Reload(m_heldSections))
    {
        return false;
    }
    HoldStages(count);
    if (m_cascadeDeferred && m_heldSections > 0)
    {
        DeferCascade(samples, count, samples, stride, count, false);
        return true;
    }
    RunCascade(samples, count);
    return true;
}

void CParametricEQModule::HoldStages(int32_t count)
{
    // What the stage walk leaves without sources: the work buffer grown to the block, no stage vectors.
    if (m_scratch.GetCount() != 1 || m_scratch.GetBuffer(0).GetLength() != count)
    {
        m_scratch.Resize(1, count, false);
    }
    if (m_work.GetCount() != 0)
    {
        m_work.Resize(0);
    }
    for (int32_t k = 0; k < m_heldSkippedCount; ++k)
    {
        m_stageBases[m_heldSkipped[k]]->CountSkippedSilence(count);
    }
}

void CParametricEQModule::FillStageSources(int32_t stage, const IValueVectorList& sources, bool oversampling)
{
    const int32_t n = sources.GetCount();
    m_work.Resize(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const IConstValueArray* source = sources.GetAt(i);
        CFloatArray& vector = m_work.GetVector(i);
        if (source != nullptr)
        {
            GetStageParameters(stage, *source, vector, i);
        }
        else
        {
            vector.Resize(m_stageModules[stage]->GetInputParameters().GetCount());
            for (int32_t k = 0; k < vector.GetSize(); ++k)
            {
                vector[k] = 0.0f;
            }
        }
    }
    m_work.TrimZeroVectors();
    if (oversampling)
    {
        m_work.HalveStep();
    }
}

void CParametricEQModule::FinishChain(float* samples, int32_t stride, int32_t count, bool oversampling)
{
    if (oversampling)
    {
        const float* down = m_oversampled.GetData();
        m_downsampler.DownsampleBlock(down, samples, stride, count);
        m_upsampler.RecoverNonFinite();
        m_downsampler.RecoverNonFinite();
    }
}

bool CParametricEQModule::CanJoinCascade(int32_t stage) const
{
    const CBiquadFilterModule* filter = m_stageFilters[stage];
    return m_faders[stage].IsEnabled() && !m_faders[stage].IsInTransition() && filter != nullptr &&
           filter->GetSection().GetFlushRule() == CBiquadSection::FlushWithOutput && m_work.GetCount() <= 1 &&
           m_cascade.GetCount() < CBiquadCascade::kMaxSections;
}

void CParametricEQModule::DeferCascade(float* chain, int32_t chainCount, float* samples, int32_t stride,
                                       int32_t count, bool oversampling)
{
    m_cascadePending = true;
    m_deferred.chain = chain;
    m_deferred.chainCount = chainCount;
    m_deferred.samples = samples;
    m_deferred.stride = stride;
    m_deferred.count = count;
    m_deferred.oversampling = oversampling;
}

void CParametricEQModule::RunCascade(float* samples, int32_t count)
{
    const int32_t sections = m_cascade.GetCount();
    if (sections == 0)
    {
        return;
    }
    m_cascade.Process(samples, count);
    StoreCascade();
}

void CParametricEQModule::StoreCascade()
{
    if (!m_cascade.StoreAll(m_cascadeSections))
    {
        const int32_t sections = m_cascade.GetCount();
        for (int32_t k = 0; k < sections; ++k)
        {
            CBiquadSection& section = *m_cascadeSections[k];
            if (!std::isfinite(section.GetX1() + section.GetX2() + section.GetY1() + section.GetY2()))
            {
                // The section restarts from rest; the lanes must load it again.
                m_chainHeld = false;
                section.RecoverNonFinite();
            }
        }
    }
    m_cascade.Clear();
}
