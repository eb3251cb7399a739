/*
 * Limits two channels with one gain per sample, taken from the louder of them, and applies that
 * gain to the follower channels too. Initialize sets the resting weight and the sign of the step,
 * Switch reverses the step, and Process moves the weight sample by sample until it reaches 0 or 1.
 * Once blended out, Process leaves the audio alone and only runs the limiter on silence.
 */
#include "products/parametric_eq/detail/CLinkedLimiter.h"

#include "core/IConstValueArray.h"
#include "plugin/dsp/IAudioChannel.h"
#include "plugin/dsp/IAudioChannelList.h"

#include <cmath>

namespace
{
/** The equalizer's fader time, as its own limiter's fader takes it. */
constexpr double kFadeSeconds = 0.06000000284984708;
/** Enough channels for a pair and its coding without a second look. */
constexpr int32_t kMostChannels = 8;
} // namespace

CLinkedLimiter::CLinkedLimiter(const CLinkedLimiter& other)
    : m_limiter(other.m_limiter), m_values(other.m_values), m_enabled(other.m_enabled),
      m_transition(other.m_transition), m_weight(other.m_weight), m_step(other.m_step)
{
    // Sized like the original's buffer, or 0 where that has none; its samples are not copied.
    m_scratch.Resize(1, other.m_scratch.GetCount() > 0 ? other.m_scratch.GetBuffer(0).GetCapacity() : 0,
                     false);
}

void CLinkedLimiter::Initialize(double sampleRate, bool enabled)
{
    m_limiter.Initialize(sampleRate, nullptr, false);
    m_values.SetValue(0, 0.5f);
    m_values.SetValue(1, 3.0f);
    m_limiter.SetParameters(m_values);
    m_enabled = enabled;
    m_transition = false;
    m_weight = enabled ? 1.0f : 0.0f;
    // At 44100 Hz the blend takes 0.06 * 44100 = 2646 samples, about 0.000378 each.
    m_step = sampleRate > 0.0 ? static_cast<float>(1.0 / (kFadeSeconds * sampleRate)) : 0.0f;
    if (!enabled)
    {
        // Switch only flips the sign, so a limiter that starts out needs a negative step here to
        // get a positive one when it is switched in.
        m_step = -m_step;
    }
}

void CLinkedLimiter::SetMaxBlockSize(int32_t count)
{
    m_scratch.Resize(1, count, false);
    m_limiter.SetMaxBlockSize(count);
}

void CLinkedLimiter::Switch(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    m_step = -m_step;
    m_transition = true;
}

void CLinkedLimiter::Process(IAudioChannelList& pair, IAudioChannelList& followers, int32_t count)
{
    if (!m_enabled && !m_transition)
    {
        // A silent block that cannot be skipped is run into the scratch buffer, so the envelope
        // moves on while the pair stays untouched.
        if (!m_limiter.SkipSilence(count, nullptr))
        {
            m_scratch.Resize(1, count, false);
            m_limiter.ProcessSilence(m_scratch, count, nullptr);
        }
        return;
    }
    if (pair.GetCount() < 2)
    {
        return;
    }
    float* data[kMostChannels];
    int32_t stride[kMostChannels];
    int32_t channels = 0;
    for (IAudioChannelList* list : {&pair, &followers})
    {
        const int32_t n = list == &pair ? 2 : list->GetCount();
        for (int32_t c = 0; c < n && channels < kMostChannels; ++c)
        {
            IAudioChannel& channel = list->GetChannel(c);
            if (channel.GetData() != nullptr)
            {
                data[channels] = channel.GetData();
                stride[channels] = channel.GetStride();
                ++channels;
            }
        }
    }
    // Channels without data are left out above, so only this check guarantees that entries 0 and 1
    // are the pair.
    if (pair.GetChannel(0).GetData() == nullptr || pair.GetChannel(1).GetData() == nullptr)
    {
        return;
    }
    m_limiter.ResetSilenceCounter();
    for (int32_t j = 0; j < count; ++j)
    {
        const float left = std::fabs(data[0][j * stride[0]]);
        const float right = std::fabs(data[1][j * stride[1]]);
        const float gain = m_limiter.NextGain(right > left ? right : left);
        for (int32_t c = 0; c < channels; ++c)
        {
            float& sample = data[c][j * stride[c]];
            const float wet = CBrickwallLimiter::Apply(sample, gain);
            // Settled in, the limited sample itself; blending, as the equalizer's faders blend.
            sample = m_transition ? sample + m_weight * (wet - sample) : wet;
        }
        if (m_transition)
        {
            m_weight += m_step;
            // Clamping lands on exactly 0 or 1, which the equality test after the loop relies on.
            m_weight = m_weight > 1.0f ? 1.0f : (m_weight < 0.0f ? 0.0f : m_weight);
        }
    }
    if (m_transition && (m_weight == 0.0f || m_weight == 1.0f))
    {
        m_transition = false;
    }
    m_limiter.RecoverNonFinite();
}

float CLinkedLimiter::GetCompression()
{
    m_limiter.UpdateOutputs();
    return m_limiter.GetOutputValues().GetValue(0);
}
