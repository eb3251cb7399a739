#pragma once

#include "core/IConstValueArray.h"
#include "core/IValueVectorList.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"

#include <cstdint>

/**
 * The block loop that the building blocks share: one channel in, one out,
 * parameters that move during the block.
 *
 * The parameter sources hold at most three vectors: values at the first
 * sample, their step per sample, the step of that step. Vectors 1 and 2 are
 * converted into working sets 1 and 2, vector 0 goes through SetParameters.
 * After every sample (with more than one vector) the sets advance from the top
 * down, and at samples whose index has its low `intervalExponent` bits clear
 * set 0 is applied again; the sample just written used the state from before
 * the advance. With at most one vector nothing moves within the block.
 *
 * TModule supplies, all non-virtual on the audio path:
 *   TModule::Set                            the working values, with Set::Advance(const Set& step)
 *                                           and Set::Identity() (a step that changes nothing);
 *   void ConvertInto(const IConstValueArray& values, Set& set) const;
 *   void SetParameters(const IConstValueArray& values);
 *   Set& WorkingSet(int32_t k);
 *   void ApplyWorkingSet();                 recompute from set 0
 *   float Step(float x);                    one sample
 *   void RecoverNonFinite();                at the end of every block: resets a
 *                                           recursive state that a NaN or
 *                                           infinite sample left non-finite
 *
 * A channel without writable data still runs the loop (the state moves) but
 * nothing is written; an input without data reads as silence.
 */
template <class TModule>
void ProcessMovingParameters(TModule& module, const IAudioChannelArray& inputs, IAudioChannelList& outputs,
                             int32_t count, const IValueVectorList* sources, int32_t intervalExponent)
{
    if (inputs.GetCount() < 1 || outputs.GetCount() < 1)
    {
        return;
    }
    int32_t n = sources != nullptr ? sources->GetCount() : 0;
    if (n > 3)
    {
        n = 3;
    }
    for (int32_t k = 1; k < n; ++k)
    {
        const IConstValueArray* step = sources->GetAt(k);
        if (step != nullptr)
        {
            module.ConvertInto(*step, module.WorkingSet(k));
        }
        else
        {
            module.WorkingSet(k) = TModule::Set::Identity();
        }
    }
    if (n >= 1 && sources->GetAt(0) != nullptr)
    {
        module.SetParameters(*sources->GetAt(0));
    }

    static const float s_silence = 0.0f;
    const IAudioChannel& in = inputs.GetChannel(0);
    const float* x = in.GetData();
    int32_t inStride = in.GetStride();
    if (x == nullptr)
    {
        x = &s_silence;
        inStride = 0;
    }
    IAudioChannel& out = outputs.GetChannel(0);
    float sink = 0.0f;
    float* y = out.GetData();
    int32_t outStride = out.GetStride();
    if (y == nullptr)
    {
        y = &sink;
        outStride = 0;
    }

    if (n <= 1)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            y[i * outStride] = module.Step(x[i * inStride]);
        }
        module.RecoverNonFinite();
        return;
    }
    const uint32_t mask = (1u << (static_cast<uint32_t>(intervalExponent) & 31u)) - 1u;
    auto& set0 = module.WorkingSet(0);
    auto& set1 = module.WorkingSet(1);
    const auto& set2 = module.WorkingSet(2);
    for (int32_t i = 0; i < count; ++i)
    {
        y[i * outStride] = module.Step(x[i * inStride]);
        if (n == 3)
        {
            set1.Advance(set2);
        }
        set0.Advance(set1);
        if ((static_cast<uint32_t>(i) & mask) == 0)
        {
            module.ApplyWorkingSet();
        }
    }
    module.RecoverNonFinite();
}
