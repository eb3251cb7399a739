/*
 * Filters a left and a right channel through the one response held by the base class, with a
 * second input history for the right channel. Both processing calls end in RunStereo, which takes
 * the block in chunks: append the input to both histories, filter, then consume. The base class
 * keeps the left history, the response and its ramp, so initialization and reset do the base's
 * part first and the right history's after it.
 */
#include "products/older/CStereoLinearPhaseEQModule.h"

#include "plugin/dsp/CInputPinInfo.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/COutputPinInfo.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"

#include <algorithm>

const IModuleInfo& CStereoLinearPhaseEQModule::GetDescription() const
{
    static const CModuleInfo s_info("Linear Phase EQ (Stereo)", "1.0", "Torvane Audio", "");
    return s_info;
}

const IPinsInfo& CStereoLinearPhaseEQModule::GetPins() const
{
    static const CInputPinInfo s_in("In", 1);
    static const COutputPinInfo s_out("Out");
    // The same pin object stands for both channels, so the two inputs share one name and one set
    // of properties, as do the two outputs.
    static const IInputPinInfo* const s_inputs[2] = {&s_in, &s_in};
    static const IOutputPinInfo* const s_outputs[2] = {&s_out, &s_out};
    static const CPinsInfo s_pins(2, 2, s_inputs, s_outputs);
    return s_pins;
}

void CStereoLinearPhaseEQModule::OnInitialize(const IConstValueArray& setupValues)
{
    CLinearPhaseEQModule::OnInitialize(setupValues);
    // The base's setup runs first, so the right history is sized from the current setup and not
    // from an earlier one.
    SizeHistory(m_rightHistory);
}

void CStereoLinearPhaseEQModule::ResetState()
{
    CLinearPhaseEQModule::ResetState();
    // Zeroed in place, so the size given at initialization stays. Old samples left here would let
    // the right channel ring on after a reset.
    std::fill(m_rightHistory.begin(), m_rightHistory.end(), 0.0f);
}

void CStereoLinearPhaseEQModule::SkipSamples(int32_t count)
{
    // Skipped samples never enter the histories, so what came before the gap is dropped rather
    // than filtered together with what follows. A count of zero or less is no gap and keeps the
    // state.
    if (count > 0)
    {
        ResetState();
    }
}

template <bool Add>
void CStereoLinearPhaseEQModule::RunStereo(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                           int32_t count, const IValueVectorList* sources)
{
    if (inputs.GetCount() < 2 || outputs.GetCount() < 2)
    {
        // The calls name the base class because the plain virtual names would lead straight back
        // here. The right history stays as it is.
        if (Add)
            CLinearPhaseEQModule::ProcessAccumulating(inputs, outputs, count, sources);
        else
            CLinearPhaseEQModule::Process(inputs, outputs, count, sources);
        return;
    }
    if (GetHalfLength() == 0)
    {
        return;
    }
    // Called once per block for both channels; the result picks the per-sample or the chunk path
    // for the whole block.
    const bool ramp = PrepareBlock(sources, count);
    const IAudioChannel& inLeft = inputs.GetChannel(0);
    const IAudioChannel& inRight = inputs.GetChannel(1);
    IAudioChannel& outLeft = outputs.GetChannel(0);
    IAudioChannel& outRight = outputs.GetChannel(1);
    const float* sourceLeft = inLeft.GetData();
    const float* sourceRight = inRight.GetData();
    float* targetLeft = outLeft.GetData();
    float* targetRight = outRight.GetData();
    const int32_t inLeftStride = inLeft.GetStride();
    const int32_t inRightStride = inRight.GetStride();
    const int32_t outLeftStride = outLeft.GetStride();
    const int32_t outRightStride = outRight.GetStride();
    for (int32_t first = 0; first < count; first += kChunk)
    {
        const int32_t n = std::min(kChunk, count - first);
        // Both inputs are read before either output is written: the host may process in place.
        Append(m_history, sourceLeft + first * inLeftStride, inLeftStride, n);
        Append(m_rightHistory, sourceRight + first * inRightStride, inRightStride, n);
        float* left = targetLeft + first * outLeftStride;
        float* right = targetRight + first * outRightStride;
        if (ramp)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                // The left sample is filtered without advancing, so both channels use the same
                // response for sample i. The position passed with the right sample counts across
                // chunks, from 1 for the block's first sample to count for its last.
                const float yLeft = FilterSample(m_history, i);
                // The right channel's pass over the response moves the ramp on as well.
                const float yRight = FilterSampleAndAdvance(m_rightHistory, i, first + i + 1);
                if (Add)
                {
                    left[i * outLeftStride] += yLeft;
                    right[i * outRightStride] += yRight;
                }
                else
                {
                    left[i * outLeftStride] = yLeft;
                    right[i * outRightStride] = yRight;
                }
            }
        }
        else
        {
            FilterChunk(m_history, left, outLeftStride, n, Add);
            FilterChunk(m_rightHistory, right, outRightStride, n, Add);
        }
        // Only after both channels are filtered is the chunk given up, and both histories move by
        // the same n to stay aligned.
        Consume(m_history, n);
        Consume(m_rightHistory, n);
    }
}

void CStereoLinearPhaseEQModule::Process(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                         int32_t count, const IValueVectorList* sources)
{
    RunStereo<false>(inputs, outputs, count, sources);
}

void CStereoLinearPhaseEQModule::ProcessAccumulating(const IAudioChannelList& inputs,
                                                     IAudioChannelList& outputs, int32_t count,
                                                     const IValueVectorList* sources)
{
    RunStereo<true>(inputs, outputs, count, sources);
}
