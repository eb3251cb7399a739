/*
 * Mixes a dry and a wet channel list, or scales one list, with a weight that moves after every
 * sample and stops at 0 or 1. The public functions pass the caller's weight by value to a
 * per-channel loop, so each channel walks the same ramp, and store the end weight only after the
 * last channel. Their result tells the caller whether the ramp is still under way.
 */
#include "plugin/dsp/Crossfade.h"

#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"

namespace
{
inline float Advance(float weight, float step)
{
    // The clamp lands the ramp on exactly 0 or 1, which IsBetween depends on: 0.9 with a step of
    // 0.25 gives 1, not 1.15.
    weight += step;
    if (weight > 1.0f)
    {
        return 1.0f;
    }
    if (weight < 0.0f)
    {
        return 0.0f;
    }
    return weight;
}

/** The weight after `count` steps, for when no channel was walked. */
float AdvanceOver(float weight, float step, int32_t count)
{
    // Stepping one sample at a time, rather than adding count * step, gives the same rounding as a
    // walked channel.
    for (int32_t j = 0; j < count; ++j)
    {
        weight = Advance(weight, step);
    }
    return weight;
}

inline int32_t Smaller(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

float BlendChannel(const IAudioChannel& dry, const IAudioChannel& wet, float* out, int32_t outStride,
                   int32_t count, float weight, float step)
{
    const float* d = dry.GetData();
    const float* w = wet.GetData();
    const int32_t ds = dry.GetStride();
    const int32_t ws = wet.GetStride();
    int32_t j = 0;
    // Whole groups of four first; the loop below takes the rest. A count of 10 leaves samples 8
    // and 9 to it.
    for (; j + 4 <= count; j += 4)
    {
        for (int32_t k = j; k < j + 4; ++k)
        {
            // Both inputs are read before the write, so `out` may be either of them. Dry 1, wet 3
            // and weight 0.25 give 1.5.
            const float drySample = d[k * ds];
            out[k * outStride] = drySample + weight * (w[k * ws] - drySample);
            weight = Advance(weight, step);
        }
    }
    for (; j < count; ++j)
    {
        const float drySample = d[j * ds];
        out[j * outStride] = drySample + weight * (w[j * ws] - drySample);
        weight = Advance(weight, step);
    }
    return weight;
}

// The gain is clamped only when it advances: a start of 1.5 with step 0 scales the first sample by
// 1.5 and the others by 1.
float RampChannel(const IAudioChannel& in, float* out, int32_t outStride, int32_t count, float gain,
                  float step)
{
    const float* x = in.GetData();
    const int32_t xs = in.GetStride();
    for (int32_t j = 0; j < count; ++j)
    {
        out[j * outStride] = x[j * xs] * gain;
        gain = Advance(gain, step);
    }
    return gain;
}

inline bool IsBetween(float weight)
{
    return weight > 0.0f && weight < 1.0f;
}
} // namespace

bool Crossfade(const IAudioChannelArray& dry, const IAudioChannelArray& wet, IAudioChannelList& out,
               int32_t count, float& weight, float step)
{
    const int32_t channels = Smaller(Smaller(dry.GetCount(), wet.GetCount()), out.GetCount());
    bool walked = false;
    float final = weight;
    for (int32_t i = 0; i < channels; ++i)
    {
        IAudioChannel& target = out.GetChannel(i);
        float* data = target.GetData();
        if (data == nullptr || dry.GetChannel(i).GetData() == nullptr ||
            wet.GetChannel(i).GetData() == nullptr)
        {
            continue;
        }
        // Passes the untouched `weight`, not `final`; chaining `final` would start the next
        // channel where this one ended.
        final =
            BlendChannel(dry.GetChannel(i), wet.GetChannel(i), data, target.GetStride(), count, weight, step);
        walked = true;
    }
    // With every channel skipped the ramp must still move on by `count` samples, or a fade would
    // stall during silence.
    weight = walked ? final : AdvanceOver(weight, step, count);
    return IsBetween(weight);
}

bool ApplyGainRamp(const IAudioChannelArray& in, IAudioChannelList& out, int32_t count, float& gain,
                   float step)
{
    const int32_t channels = Smaller(in.GetCount(), out.GetCount());
    bool walked = false;
    float final = gain;
    for (int32_t i = 0; i < channels; ++i)
    {
        IAudioChannel& target = out.GetChannel(i);
        float* data = target.GetData();
        if (data == nullptr || in.GetChannel(i).GetData() == nullptr)
        {
            continue;
        }
        final = RampChannel(in.GetChannel(i), data, target.GetStride(), count, gain, step);
        walked = true;
    }
    gain = walked ? final : AdvanceOver(gain, step, count);
    return IsBetween(gain);
}
