#include "products/parametric_eq/CParametricEQPlugin.h"

#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPreset.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/ChannelOperations.h"
#include "plugin/dsp/IAudioChannel.h"
#include "products/parametric_eq/detail/EQValues.h"

#include <cmath>

namespace
{
/** The defaults of the first object's input list: the same for every instance. */
const CPreset& FlatPreset(const IParamInfoList& inputs)
{
    static const CPreset s_flat(nullptr, EQDefaults(inputs), "Flat", "");
    return s_flat;
}

/** Where each side's "Compression" sits among the six outputs. */
constexpr int32_t kCompressionOutputs[2] = {CParametricEQModule::OutputCompression,
                                            CParametricEQModule::OutputCount +
                                                CParametricEQModule::OutputCompression};
} // namespace

CParametricEQPlugin::CParametricEQPlugin()
    : m_presets(1, &FlatPreset(GetInputParameters())), m_outputValues(m_inner.GetOutputValues())
{
    m_inner.SetLimiterLinked(true);
    m_coded.Resize(2);
}

CParametricEQPlugin::CParametricEQPlugin(const CParametricEQPlugin& other)
    : TMidSideModule<CStereoParametricEQModule>(other), m_presets(1, &FlatPreset(GetInputParameters())),
      m_limiter(other.m_limiter), m_outputValues(other.m_outputValues)
{
    m_coded.Resize(2);
    for (int32_t c = 0; c < 2; ++c)
    {
        m_coded.GetBuffer(c).Resize(other.m_coded.GetBuffer(c).GetCapacity());
    }
}

const IModuleInfo& CParametricEQPlugin::GetDescription() const
{
    static const CModuleInfo s_info("Mid/Side Quadrell", "1", "Torvane Audio",
                                    "Mid/Side Parametric Equalizer");
    return s_info;
}

void CParametricEQPlugin::Initialize(double sampleRate, const IConstValueArray* setupValues,
                                     bool applyInputDefaults)
{
    TMidSideModule<CStereoParametricEQModule>::Initialize(sampleRate, setupValues, applyInputDefaults);
    // Both sides take the shared "Limiter": the mid side's fader says whether the pair is limited.
    m_limiter.Initialize(sampleRate, m_inner.GetLeft().GetLimiterFader().IsEnabled());
    UpdateOutputs();
}

void CParametricEQPlugin::Release()
{
    for (int32_t c = 0; c < 2; ++c)
    {
        m_coded.GetBuffer(c).Resize(0, true);
    }
    TMidSideModule<CStereoParametricEQModule>::Release();
}

void CParametricEQPlugin::SetMaxBlockSize(int32_t count)
{
    TMidSideModule<CStereoParametricEQModule>::SetMaxBlockSize(count);
    count = count > 1 ? count : 1;
    for (int32_t c = 0; c < 2; ++c)
    {
        CAudioChannelBuffer& buffer = m_coded.GetBuffer(c);
        const int32_t size = buffer.GetLength();
        buffer.Resize(count);
        buffer.Resize(size);
    }
    m_limiter.SetMaxBlockSize(count);
}

void CParametricEQPlugin::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                                  const IValueVectorList* sources)
{
    if (inputs.GetCount() < 2 || outputs.GetCount() < 2)
    {
        return;
    }
    m_coded.Resize(2, count, false);
    EncodeMidSide(m_coded, inputs, count, sources);
    // With the limiter resting the meters read mid and side as the equalizer leaves them, so its joint
    // pass may feed them as it writes.
    const IAudioChannel& mid = outputs.GetChannel(0);
    const IAudioChannel& side = outputs.GetChannel(1);
    const bool feed = !m_limiter.IsEnabled() && !m_limiter.IsInTransition() &&
                      !m_inner.GetLeft().GetLimiterFader().IsEnabled() && mid.GetData() != nullptr &&
                      side.GetData() != nullptr && mid.GetStride() == 1 && side.GetStride() == 1;
    m_inner.GetLeft().SetLinkedMeterFeed(feed);
    m_inner.GetRight().SetLinkedMeterFeed(feed);
    m_inner.Process(m_coded, outputs, count, BuildInnerSources(sources));
    m_inner.GetLeft().SetLinkedMeterFeed(false);
    m_inner.GetRight().SetLinkedMeterFeed(false);
    FinishBlock(outputs, count, sources);
}

bool CParametricEQPlugin::ProcessHeld(const float* const* inputs, int32_t inputCount, float* const* outputs,
                                      int32_t outputCount, int32_t count)
{
    if (inputCount < 2 || outputCount < 2 || count <= 0 || inputs[0] == nullptr || inputs[1] == nullptr ||
        outputs[0] == nullptr || outputs[1] == nullptr || m_limiter.IsEnabled() ||
        m_limiter.IsInTransition() ||
        !CParametricEQModule::CanHoldPair(m_inner.GetLeft(), m_inner.GetRight()))
    {
        return false;
    }
    // The views Process gets from the effect, over the host's buffers.
    CStridedChannelView inputViews[2] = {CStridedChannelView(const_cast<float*>(inputs[0]), 0, count),
                                         CStridedChannelView(const_cast<float*>(inputs[1]), 0, count)};
    CStridedChannelView outputViews[2] = {CStridedChannelView(outputs[0], 0, count),
                                          CStridedChannelView(outputs[1], 0, count)};
    const CAudioChannelArray inputList(inputViews, false, 2);
    CAudioChannelArray outputList(outputViews, false, 2);
    m_coded.Resize(2, count, false);
    EncodeMidSide(m_coded, inputList, count, nullptr);
    // With the limiter resting the meters read mid and side as the equalizer leaves them.
    CParametricEQModule& mid = m_inner.GetLeft();
    CParametricEQModule& side = m_inner.GetRight();
    mid.SetLinkedMeterFeed(true);
    side.SetLinkedMeterFeed(true);
    const bool held =
        CParametricEQModule::ProcessHeldPair(mid, side, m_coded.GetBuffer(0).GetData(),
                                             m_coded.GetBuffer(1).GetData(), outputs[0], outputs[1], count);
    mid.SetLinkedMeterFeed(false);
    side.SetLinkedMeterFeed(false);
    if (!held)
    {
        // Only the encoded input was written, which Process writes again.
        return false;
    }
    FinishBlock(outputList, count, nullptr);
    ResetSilenceCounter();
    return true;
}

bool CParametricEQPlugin::ProcessSilence(IAudioChannelList& outputs, int32_t count,
                                         const IValueVectorList* sources)
{
    if (outputs.GetCount() < 2)
    {
        return false;
    }
    // Past both sides' tails, with nothing to apply and nothing left for SkipSamples to clear, a silent block
    // only counts: each side would clear its channel, and mid and side cleared decode to zeros about any
    // finite centre.
    CParametricEQModule& mid = m_inner.GetLeft();
    CParametricEQModule& side = m_inner.GetRight();
    IAudioChannel& first = outputs.GetChannel(0);
    IAudioChannel& second = outputs.GetChannel(1);
    if ((sources == nullptr || sources->GetCount() == 0) && std::isfinite(GetCenter()) &&
        first.GetData() != nullptr && second.GetData() != nullptr && mid.RestsInSilence() &&
        side.RestsInSilence())
    {
        CSingleChannelList firstList(&first, false);
        CSingleChannelList secondList(&second, false);
        ClearChannels(firstList);
        ClearChannels(secondList);
        mid.CountSkippedSilence(count);
        side.CountSkippedSilence(count);
        return false;
    }
    const bool computed = m_inner.ProcessSilence(outputs, count, BuildInnerSources(sources));
    if (computed)
    {
        FinishBlock(outputs, count, sources);
    }
    else
    {
        DecodeMidSide(outputs, count, sources);
    }
    return computed;
}

void CParametricEQPlugin::FinishBlock(IAudioChannelList& outputs, int32_t count,
                                      const IValueVectorList* sources)
{
    // Both sides' meters or neither were fed as the joint pass wrote mid and side.
    const bool fedLeft = m_inner.GetLeft().TakeMeterFed();
    const bool fed = m_inner.GetRight().TakeMeterFed() && fedLeft;
    m_limiter.Switch(m_inner.GetLeft().GetLimiterFader().IsEnabled());
    const float* mid = outputs.GetChannel(0).GetData();
    const float* side = outputs.GetChannel(1).GetData();
    if (!m_limiter.IsEnabled() && !m_limiter.IsInTransition() && mid != nullptr && side != nullptr &&
        outputs.GetChannel(0).GetStride() == 1 && outputs.GetChannel(1).GetStride() == 1)
    {
        // Switched out and settled, the limiter leaves mid and side as they are: the meters read them before
        // they are decoded, without a copy.
        if (!fed)
        {
            m_inner.MeterOutputs(mid, side, count);
        }
        DecodeMidSide(outputs, count, sources);
        m_limiter.Process(outputs, m_coded, count);
        return;
    }
    m_coded.Resize(2, count, false);
    CopyChannels(outputs, m_coded, count);
    DecodeMidSide(outputs, count, sources);
    m_limiter.Process(outputs, m_coded, count);
    m_inner.MeterOutputs(m_coded.GetBuffer(0).GetData(), m_coded.GetBuffer(1).GetData(), count);
}

void CParametricEQPlugin::UpdateOutputs()
{
    m_inner.UpdateOutputs();
    const IConstValueArray& inner = m_inner.GetOutputValues();
    for (int32_t i = 0; i < m_outputValues.GetCount() && i < inner.GetCount(); ++i)
    {
        m_outputValues.SetValue(i, inner.GetValue(i));
    }
    const float compression = m_limiter.GetCompression();
    for (const int32_t index : kCompressionOutputs)
    {
        m_outputValues.SetValue(index, compression);
    }
}
