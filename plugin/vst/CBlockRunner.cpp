#include "plugin/vst/CBlockRunner.h"

#include "plugin/SGenerationProfile.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/ChannelOperations.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/vst/CHostParamTable.h"
#include "plugin/vst/COutputPoller.h"

#include <algorithm>
#include <cstring>

namespace
{
/** A sample counts as sound only above this magnitude. */
constexpr float kSilenceThreshold = 1e-10f;
/** The bypass blend lasts 10 ms (this is 0.01 as a 32-bit float). */
constexpr float kBypassRampSeconds = 0.01f;

bool IsSilent(const float* samples, int32_t count)
{
    return IsQuiet(samples, count, kSilenceThreshold);
}
} // namespace

CBlockRunner::CBlockRunner(IDSPModule& product, const CHostParamTable& params, COutputPoller& poller,
                           const SGenerationProfile& profile)
    : m_product(product), m_params(params), m_poller(poller),
      m_crossfade(profile.processing == SGenerationProfile::EProcessing::Crossfade),
      m_blockInputs(params.GetInputCount()), m_appliedInputs(params.GetInputCount()),
      m_inputStep(params.GetInputCount()), m_paramSources(2, params.GetInputCount()),
      m_crossfader(&m_crossfadeWork), m_inputViews(static_cast<size_t>(product.GetPins().GetInputCount())),
      m_outputViews(static_cast<size_t>(product.GetPins().GetOutputCount())),
      m_inputList(m_inputViews.data(), false, static_cast<int32_t>(m_inputViews.size())),
      m_outputList(m_outputViews.data(), false, static_cast<int32_t>(m_outputViews.size()))
{
    const IPinsInfo& pins = m_product.GetPins();
    m_audioInputs = pins.GetInputCount();
    m_audioOutputs = pins.GetOutputCount();
    if (m_audioInputs == 0)
    {
        m_audioInputs = m_audioOutputs;
    }
    if (m_audioOutputs == 0)
    {
        m_audioOutputs = m_audioInputs;
    }
    if (m_audioInputs == 0 && m_audioOutputs == 0)
    {
        m_audioInputs = m_audioOutputs = 2;
    }
    m_pinInputs = std::min(pins.GetInputCount(), m_audioInputs);
    m_pinOutputs = std::min(pins.GetOutputCount(), m_audioOutputs);
    m_passesThrough = pins.GetOutputCount() == 0;
    m_sliceInputs.resize(static_cast<size_t>(m_audioInputs));
    m_sliceOutputs.resize(static_cast<size_t>(m_audioOutputs));
}

void CBlockRunner::PrepareBlockSize(int32_t size)
{
    if (size <= 0)
    {
        size = IDSPModule::kDefaultMaxBlockSize;
    }
    size = std::min(size, kLargestPreparedBlock);
    m_product.SetMaxBlockSize(size);
    const IPinsInfo& pins = m_product.GetPins();
    m_crossfadeWork.Resize(std::max(pins.GetOutputCount(), 1), size, false);
    m_scratchChannels.Resize(m_audioOutputs, size, false);
    m_preparedBlockSize.store(size, std::memory_order_relaxed);
}

void CBlockRunner::Restart(double sampleRate)
{
    m_params.CopyInputsTo(m_blockInputs);
    m_product.SetParameters(m_blockInputs);
    m_crossfader.Restart(sampleRate, kBypassRampSeconds);
    m_appliedInputs.CopyFrom(m_blockInputs);
    m_inputsChangedLastBlock = false;
    m_inputsSettled = false;
}

inline bool CBlockRunner::IsSteady() const
{
    return m_inputsSettled && !m_inputsChangedLastBlock && m_paramSources.GetCount() == 0 &&
           m_params.GetInputWrites() == m_inputWritesRead;
}

bool CBlockRunner::TakeInputs(int32_t count)
{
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
        {
            m_paramSources.SetCount(0);
        }
        m_inputsChangedLastBlock = false;
    }
    return inputsChanged;
}

// Inline: RunBlock calls it for the usual block.
inline CBlockRunner::EHeldSlice CBlockRunner::ProcessHeldSlice(float** inputs, float** outputs, int32_t count)
{
    if (m_pinInputs <= 0 || m_pinOutputs <= 0)
    {
        return EHeldSlice::NotTried;
    }
    bool silent = true;
    for (int32_t i = 0; i < m_pinInputs && silent; ++i)
    {
        silent = IsSilent(inputs[i], count);
    }
    if (silent)
    {
        return EHeldSlice::Silent;
    }
    return m_product.ProcessHeld(inputs, m_pinInputs, outputs, m_pinOutputs, count) ? EHeldSlice::Held
                                                                                    : EHeldSlice::NotHeld;
}

void CBlockRunner::RunBlock(float** inputs, float** outputs, int32_t count, ECall call)
{
    // The usual block first, apart from the rest so that it pays for no more than it does: replacing, not
    // bypassed, no crossfade to start or under way, nothing stored since inputs that settled, nothing
    // ramping, and one slice.
    if (call == ECall::Replacing && !m_params.IsBypassed() &&
        (!m_crossfade || (m_crossfader.IsEnabled() && !m_crossfader.IsInTransition())) && IsSteady() &&
        count > 0 && count <= GetSliceSize())
    {
        const EHeldSlice held = ProcessHeldSlice(inputs, outputs, count);
        if (held == EHeldSlice::Held)
        {
            m_poller.AfterBlock(count);
            return;
        }
        ProcessSlice(inputs, outputs, count, call, false, false, held == EHeldSlice::Silent,
                     held == EHeldSlice::NotHeld);
        m_poller.AfterBlock(count);
        return;
    }
    RunAnyBlock(inputs, outputs, count, call);
}

void CBlockRunner::RunAnyBlock(float** inputs, float** outputs, int32_t count, ECall call)
{
    const bool wanted = !m_params.IsBypassed();
    if (m_crossfade && m_crossfader.IsEnabled() != wanted)
    {
        m_crossfader.Switch(wanted);
    }
    const bool inputsChanged = !IsSteady() && TakeInputs(count);

    // When nothing ramps, switches or plays silence: the product's own held form. A crossfader settled on
    // the product only hands the block on.
    EHeldSlice held = EHeldSlice::NotTried;
    if (call == ECall::Replacing && wanted && (!m_crossfade || !m_crossfader.IsInTransition()) &&
        m_paramSources.GetCount() == 0 && count > 0 && count <= GetSliceSize())
    {
        held = ProcessHeldSlice(inputs, outputs, count);
        if (held == EHeldSlice::Held)
        {
            m_poller.AfterBlock(count);
            return;
        }
    }
    RunSlices(inputs, outputs, count, call, wanted, inputsChanged, held);
}

void CBlockRunner::RunSlices(float** inputs, float** outputs, int32_t count, ECall call, bool wanted,
                             bool inputsChanged, EHeldSlice held)
{
    const int32_t sliceSize = GetSliceSize();
    // With a crossfade the adding call runs the replacing path into scratch and adds that; the generations
    // without one call the module's own accumulating forms.
    const bool viaScratch = call == ECall::Accumulating && m_crossfade;
    if (!viaScratch && count <= sliceSize)
    {
        // One slice on the host's own channels: nothing to re-point or to carry on.
        ProcessSlice(inputs, outputs, count, call, inputsChanged, !wanted, held == EHeldSlice::Silent,
                     held == EHeldSlice::NotHeld);
        m_poller.AfterBlock(count);
        return;
    }
    const ECall sliceCall = viaScratch ? ECall::Replacing : call;

    // The product and the work buffers were prepared for blocks of this size: a larger block runs in slices
    // of it, the ramp going on across them.
    int32_t done = 0;
    do
    {
        const int32_t n = std::min(sliceSize, count - done);
        for (int32_t c = 0; c < m_audioInputs; ++c)
        {
            m_sliceInputs[c] = inputs[c] + done;
        }
        for (int32_t c = 0; c < m_audioOutputs; ++c)
        {
            m_sliceOutputs[c] = viaScratch ? m_scratchChannels.GetChannel(c).GetData() : outputs[c] + done;
        }
        ProcessSlice(m_sliceInputs.data(), m_sliceOutputs.data(), n, sliceCall, inputsChanged && done == 0,
                     !wanted, held == EHeldSlice::Silent, held == EHeldSlice::NotHeld);
        if (viaScratch)
        {
            for (int32_t c = 0; c < m_audioOutputs; ++c)
            {
                const float* scratch = m_sliceOutputs[c];
                float* out = outputs[c] + done;
                for (int32_t i = 0; i < n; ++i)
                {
                    out[i] += scratch[i];
                }
            }
        }
        done += n;
        if (done < count && m_paramSources.GetCount() == 2)
        {
            CValueVector& start = *m_paramSources.GetVector(0);
            for (int32_t k = 0; k < start.GetCount(); ++k)
            {
                start.SetValue(k, start.GetValue(k) + m_inputStep.GetValue(k) * static_cast<float>(n));
            }
        }
    } while (done < count);
    m_poller.AfterBlock(count);
}

void CBlockRunner::ProcessSlice(float** inputs, float** outputs, int32_t count, ECall call,
                                bool inputsChanged, bool bypassed, bool knownSilent, bool knownSound)
{
    const int32_t pinInputs = m_pinInputs;
    const int32_t pinOutputs = m_pinOutputs;
    // A block the held form found silent, or with sound, is not scanned again.
    bool silent = !knownSound;
    for (int32_t i = 0; i < pinInputs; ++i)
    {
        if (silent && !knownSilent && !IsSilent(inputs[i], count))
        {
            silent = false;
        }
        m_inputViews[i].Repoint(inputs[i], count);
    }
    for (int32_t j = 0; j < pinOutputs; ++j)
    {
        m_outputViews[j].Repoint(outputs[j], count);
    }
    const CAudioChannelArray& inputList = m_inputList;
    CAudioChannelArray& outputList = m_outputList;
    silent = silent && pinInputs > 0;

    const bool wanted = m_crossfade || !bypassed;
    if (m_crossfade)
    {
        if (silent)
        {
            m_crossfader.ProcessSilence(m_product, outputList, count, &m_paramSources);
        }
        else
        {
            m_crossfader.Process(m_product, inputList, outputList, count, &m_paramSources);
        }
    }
    else if (!wanted)
    {
        // Bypassed at a block boundary: the dry signal, while the module keeps its parameters current
        // and clears its state.
        if (call == ECall::Replacing)
        {
            ProcessThrough(inputs, outputs, count);
            m_product.SetParameters(m_blockInputs);
        }
        else
        {
            AddThrough(inputs, outputs, count);
            if (inputsChanged)
            {
                m_product.SetParameters(m_blockInputs);
            }
        }
        m_product.SkipSamples(count);
    }
    else
    {
        // Without a crossfader the runner keeps the module's silence count itself: every block with
        // sound starts it again, so each later pause plays the whole tail out as the first one did.
        if (!silent)
        {
            m_product.ResetSilenceCounter();
        }
        if (call == ECall::Replacing)
        {
            if (silent)
            {
                m_product.ProcessSilence(outputList, count, &m_paramSources);
            }
            else
            {
                m_product.Process(inputList, outputList, count, &m_paramSources);
            }
        }
        else
        {
            if (silent)
            {
                m_product.ProcessSilenceAccumulating(outputList, count, &m_paramSources);
            }
            else
            {
                m_product.ProcessAccumulating(inputList, outputList, count, &m_paramSources);
            }
        }
    }

    if (m_passesThrough && wanted)
    {
        if (call == ECall::Replacing)
        {
            ProcessThrough(inputs, outputs, count);
        }
        else
        {
            AddThrough(inputs, outputs, count);
        }
    }
}

void CBlockRunner::ProcessThrough(float** inputs, float** outputs, int32_t count)
{
    if (m_audioInputs == 0)
    {
        return;
    }
    for (int32_t j = 0; j < m_audioOutputs; ++j)
    {
        const float* source = inputs[std::min(j, m_audioInputs - 1)];
        if (source != outputs[j])
        {
            std::memmove(outputs[j], source, sizeof(float) * static_cast<size_t>(count));
        }
    }
}

void CBlockRunner::AddThrough(float** inputs, float** outputs, int32_t count)
{
    if (m_audioInputs == 0)
    {
        return;
    }
    for (int32_t j = 0; j < m_audioOutputs; ++j)
    {
        const float* source = inputs[std::min(j, m_audioInputs - 1)];
        float* out = outputs[j];
        for (int32_t i = 0; i < count; ++i)
        {
            out[i] += source[i];
        }
    }
}
