// The audio thread side of the effect: processing and MIDI input.

#include "plugin/vst/CVSTEffect.h"

#include "core/CScopedLock.h"
#include "params/IParamFunction.h"
#include "params/IParamInfo.h"
#include "plugin/IMIDICCEvent.h"
#include "plugin/ParamRange.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/ChannelOperations.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IPinsInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/** A sample counts as sound only above this magnitude. */
constexpr float kSilenceThreshold = 1e-10f;

/** One control change as a plain event, for publishing the last one received. */
class CControlChange : public IMIDICCEvent
{
public:
    int32_t channel = 0;
    int32_t number = 0;
    int32_t value = 0;
    int32_t GetChannel() const override { return channel; }
    int32_t GetNumber() const override { return number; }
    int32_t GetValue() const override { return value; }
    INotifier* GetChangeNotifier() override { return nullptr; }
};

bool IsSilent(const float* samples, int32_t count)
{
    return IsQuiet(samples, count, kSilenceThreshold);
}
} // namespace

void CVSTEffect::processReplacing(float** inputs, float** outputs, int32_t sampleFrames)
{
    if (!inputs || !outputs || sampleFrames < 0)
        return;
    RunBlock(inputs, outputs, sampleFrames, EBlockCall::Replacing);
}

void CVSTEffect::process(float** inputs, float** outputs, int32_t sampleFrames)
{
    if (!inputs || !outputs || sampleFrames <= 0)
        return;
    RunBlock(inputs, outputs, sampleFrames, EBlockCall::Accumulating);
}

void CVSTEffect::RunBlock(float** inputs, float** outputs, int32_t count, EBlockCall call)
{
    const bool wanted = !m_params.IsBypassed();
    const bool crossfade = m_profile->processing == SGenerationProfile::EProcessing::Crossfade;
    if (crossfade && m_crossfader.IsEnabled() != wanted)
        m_crossfader.Switch(wanted);

    // The inputs are read once per block; a change becomes a linear ramp across the block.
    // Read before the values: a store counted after this read is read again by the next block.
    const uint32_t writes = m_params.GetInputWrites();
    bool inputsChanged = false;
    if (!m_inputsSettled || writes != m_inputWritesRead)
    {
        m_inputWritesRead = writes;
        m_params.CopyInputsTo(m_blockInputs);
        inputsChanged = !m_blockInputs.Equals(m_appliedInputs);
        m_inputsSettled = !inputsChanged;
    }
    if (inputsChanged)
    {
        m_inputsChangedLastBlock = true;
        m_inputStep.CopyFrom(m_blockInputs);
        m_inputStep.MakeIncrement(m_appliedInputs, count);
        m_paramSources.SetCount(2);
        m_paramSources.SetRow(0, m_appliedInputs);
        m_paramSources.SetRow(1, m_inputStep);
        m_appliedInputs.CopyFrom(m_blockInputs);
    }
    else if (m_inputsChangedLastBlock)
    {
        m_paramSources.SetCount(1);
        m_paramSources.SetRow(0, m_blockInputs);
        m_inputsChangedLastBlock = false;
    }
    else
    {
        if (m_paramSources.GetCount() != 0)
            m_paramSources.SetCount(0);
        m_inputsChangedLastBlock = false;
    }

    const int32_t sliceSize = std::max(m_preparedBlockSize.load(std::memory_order_relaxed), 1);
    // The usual block, when nothing ramps, switches or plays silence: the product's own held form. A
    // crossfader settled on the product only hands the block on.
    EHeldSlice held = EHeldSlice::NotTried;
    if (call == EBlockCall::Replacing && wanted && (!crossfade || !m_crossfader.IsInTransition()) &&
        m_paramSources.GetCount() == 0 && count > 0 && count <= sliceSize)
    {
        held = ProcessHeldSlice(inputs, outputs, count);
        if (held == EHeldSlice::Held)
        {
            m_sampleCounter += count;
            PollOutputs(true, ECurvePublishMode::NeverWait);
            return;
        }
    }

    // With a crossfade the adding call runs the replacing path into scratch and adds that; the generations
    // without one call the module's own accumulating forms.
    const bool viaScratch = call == EBlockCall::Accumulating && crossfade;
    const EBlockCall sliceCall = viaScratch ? EBlockCall::Replacing : call;

    // The product and the work buffers were prepared for blocks of this size: a larger block runs in slices
    // of it, the ramp going on across them.
    int32_t done = 0;
    do
    {
        const int32_t n = std::min(sliceSize, count - done);
        for (int32_t c = 0; c < m_audioInputs; ++c)
            m_sliceInputs[c] = inputs[c] + done;
        for (int32_t c = 0; c < m_audioOutputs; ++c)
            m_sliceOutputs[c] = viaScratch ? m_scratchChannels.GetChannel(c).GetData() : outputs[c] + done;
        ProcessSlice(m_sliceInputs.data(), m_sliceOutputs.data(), n, sliceCall, inputsChanged && done == 0,
                     !wanted, held == EHeldSlice::Silent, held == EHeldSlice::NotHeld);
        if (viaScratch)
        {
            for (int32_t c = 0; c < m_audioOutputs; ++c)
            {
                const float* scratch = m_sliceOutputs[c];
                float* out = outputs[c] + done;
                for (int32_t i = 0; i < n; ++i)
                    out[i] += scratch[i];
            }
        }
        done += n;
        if (done < count && m_paramSources.GetCount() == 2)
        {
            CValueVector& start = *m_paramSources.GetVector(0);
            for (int32_t k = 0; k < start.GetCount(); ++k)
                start.SetValue(k, start.GetValue(k) + m_inputStep.GetValue(k) * static_cast<float>(n));
        }
    } while (done < count);

    m_sampleCounter += count;
    PollOutputs(true, ECurvePublishMode::NeverWait);
}

CVSTEffect::EHeldSlice CVSTEffect::ProcessHeldSlice(float** inputs, float** outputs, int32_t count)
{
    if (m_pinInputs <= 0 || m_pinOutputs <= 0)
        return EHeldSlice::NotTried;
    bool silent = true;
    for (int32_t i = 0; i < m_pinInputs && silent; ++i)
        silent = IsSilent(inputs[i], count);
    if (silent)
        return EHeldSlice::Silent;
    return m_product->ProcessHeld(inputs, m_pinInputs, outputs, m_pinOutputs, count) ? EHeldSlice::Held
                                                                                     : EHeldSlice::NotHeld;
}

void CVSTEffect::ProcessSlice(float** inputs, float** outputs, int32_t count, EBlockCall call,
                              bool inputsChanged, bool bypassed, bool knownSilent, bool knownSound)
{
    const int32_t pinInputs = m_pinInputs;
    const int32_t pinOutputs = m_pinOutputs;
    // A block the held form found silent, or with sound, is not scanned again.
    bool silent = !knownSound;
    for (int32_t i = 0; i < pinInputs; ++i)
    {
        if (silent && !knownSilent && !IsSilent(inputs[i], count))
            silent = false;
        m_inputViews[i].Repoint(inputs[i], count);
    }
    for (int32_t j = 0; j < pinOutputs; ++j)
        m_outputViews[j].Repoint(outputs[j], count);
    CAudioChannelArray inputList(m_inputViews.data(), false, pinInputs);
    CAudioChannelArray outputList(m_outputViews.data(), false, pinOutputs);
    silent = silent && pinInputs > 0;

    const bool crossfade = m_profile->processing == SGenerationProfile::EProcessing::Crossfade;
    const bool wanted = crossfade || !bypassed;
    if (crossfade)
    {
        if (silent)
            m_crossfader.ProcessSilence(*m_product, outputList, count, &m_paramSources);
        else
            m_crossfader.Process(*m_product, inputList, outputList, count, &m_paramSources);
    }
    else if (!wanted)
    {
        // Bypassed at a block boundary: the dry signal, while the module keeps its parameters current
        // and clears its state.
        if (call == EBlockCall::Replacing)
        {
            ProcessThrough(inputs, outputs, count);
            m_product->SetParameters(m_blockInputs);
        }
        else
        {
            AddThrough(inputs, outputs, count);
            if (inputsChanged)
                m_product->SetParameters(m_blockInputs);
        }
        m_product->SkipSamples(count);
    }
    else
    {
        // Without a crossfader the effect keeps the module's silence count itself: every block with
        // sound starts it again, so each later pause plays the whole tail out as the first one did.
        if (!silent)
            m_product->ResetSilenceCounter();
        if (call == EBlockCall::Replacing)
        {
            if (silent)
                m_product->ProcessSilence(outputList, count, &m_paramSources);
            else
                m_product->Process(inputList, outputList, count, &m_paramSources);
        }
        else
        {
            if (silent)
                m_product->ProcessSilenceAccumulating(outputList, count, &m_paramSources);
            else
                m_product->ProcessAccumulating(inputList, outputList, count, &m_paramSources);
        }
    }

    if (m_passesThrough && wanted)
    {
        if (call == EBlockCall::Replacing)
            ProcessThrough(inputs, outputs, count);
        else
            AddThrough(inputs, outputs, count);
    }
}

void CVSTEffect::AddThrough(float** inputs, float** outputs, int32_t sampleFrames)
{
    if (m_audioInputs == 0)
        return;
    for (int32_t j = 0; j < m_audioOutputs; ++j)
    {
        const float* source = inputs[std::min(j, m_audioInputs - 1)];
        float* out = outputs[j];
        for (int32_t i = 0; i < sampleFrames; ++i)
            out[i] += source[i];
    }
}

void CVSTEffect::PrepareBlockSize(int32_t size)
{
    if (size <= 0)
        size = IDSPModule::kDefaultMaxBlockSize;
    size = std::min(size, kLargestPreparedBlock);
    m_product->SetMaxBlockSize(size);
    const IPinsInfo& pins = m_product->GetPins();
    m_crossfadeWork.Resize(std::max(pins.GetOutputCount(), 1), size, false);
    m_scratchChannels.Resize(m_audioOutputs, size, false);
    m_preparedBlockSize.store(size, std::memory_order_relaxed);
}

void CVSTEffect::setBlockSize(int32_t size)
{
    AudioEffectX::setBlockSize(size);
    // While running the audio thread owns the buffers: the new size is prepared at the next resume, and
    // larger blocks run in slices until then.
    CScopedLock lock(m_lock);
    if (!m_running.load(std::memory_order_relaxed))
        PrepareBlockSize(size);
}

void CVSTEffect::setBlockSizeAndSampleRate(int32_t size, float rate)
{
    setSampleRate(rate);
    setBlockSize(size);
}

void CVSTEffect::ProcessThrough(float** inputs, float** outputs, int32_t sampleFrames)
{
    if (m_audioInputs == 0)
        return;
    for (int32_t j = 0; j < m_audioOutputs; ++j)
    {
        const float* source = inputs[std::min(j, m_audioInputs - 1)];
        if (source != outputs[j])
            std::memmove(outputs[j], source, sizeof(float) * static_cast<size_t>(sampleFrames));
    }
}

int32_t CVSTEffect::processEvents(VstEvents* events)
{
    if (!events)
        return 1;
    const CMIDIMappingSnapshot& mappings = m_midiMappings.AcquireSnapshot();
    CControlChange last;
    bool sawControlChange = false;
    const int32_t eventCount = std::max(events->numEvents, 0);
    for (int32_t e = 0; e < eventCount; ++e)
    {
        const VstEvent* event = events->events[e];
        if (!event || event->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const auto status = static_cast<uint8_t>(midi->midiData[0]);
        if ((status & 0xF0) != 0xB0)
            continue;
        const int32_t channel = (status & 0x0F) + 1;
        const int32_t number = midi->midiData[1] & 0x7F;
        const int32_t value = midi->midiData[2] & 0x7F;

        for (int32_t i = 0; i < mappings.inputCount; ++i)
        {
            const CMIDIMappingRecord& mapping = mappings.inputs[i];
            if (!mapping.enabled || (mapping.channel != 0 && mapping.channel != channel) ||
                mapping.number != number)
                continue;
            // While bypassed only the Bypass mapping acts, so a controller can switch it off again.
            if (i != 0 && m_params.IsBypassed())
                continue;
            const float x = static_cast<float>(value) * (1.0f / 127.0f);
            const float f = mapping.response ? mapping.response->GetValue(x) : x;
            const float v = DenormalizeFromRange(f, mapping.min, mapping.max);
            const IParamInfo& info = *m_params.GetHostInputList().GetAt(i);
            // Clamped into 0..1 by setParameter; a NaN keeps the parameter's value.
            setParameterAutomated(i, NormalizeToRange(v, info.GetMin(), info.GetMax()));
        }
        last.channel = channel;
        last.number = number;
        last.value = value;
        sawControlChange = true;
    }
    callHost(audioMasterProcessEvents, 0, 0, events);
    if (sawControlChange)
        m_midiMappings.GetLastEventSetter().AssignDeferred(last);
    return 1;
}
