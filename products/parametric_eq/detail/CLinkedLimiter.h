#pragma once

#include "core/CValueVector.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/dynamics/CBrickwallLimiter.h"

#include <cstdint>

class IAudioChannelList;

/**
 * One brickwall for a pair of output channels: the envelope follows the
 * louder of the two and both take the same gain, so the ceiling holds on each
 * and their balance stays. Further channels of the block (another coding of
 * the same pair: mid and side) take the same gains, so a meter on them reads
 * what leaves. Release 0.5 s and knee 3 dB, switched in and out through the
 * same 60 ms blend as the equalizer's own limiter; switched out it runs on
 * silence until its tail has passed.
 *
 * Initialize and SetMaxBlockSize may allocate; Process runs on the audio
 * thread and allocates nothing for blocks up to the prepared size.
 */
class CLinkedLimiter
{
public:
    CLinkedLimiter() = default;
    /** The limiter with its envelope and the blend; the work memory is the copy's own. */
    CLinkedLimiter(const CLinkedLimiter& other);
    CLinkedLimiter& operator=(const CLinkedLimiter&) = delete;

    /** At rest at `sampleRate`, in (weight 1) or out (weight 0), no blend running. */
    void Initialize(double sampleRate, bool enabled);
    void SetMaxBlockSize(int32_t count);
    /** Wants the limiter in or out; a change starts the blend from the current weight. */
    void Switch(bool enabled);
    /**
     * Limits channels 0 and 1 of `pair` in place with one gain per sample;
     * every channel of `followers` takes the same gains and blend.
     */
    void Process(IAudioChannelList& pair, IAudioChannelList& followers, int32_t count);
    /** The last sample's gain in dB, -60..0. */
    float GetCompression();

    bool IsEnabled() const { return m_enabled; }
    bool IsInTransition() const { return m_transition; }

private:
    CBrickwallLimiter m_limiter;
    CValueVector m_values{2};
    /** Where the limiter runs on silence while switched out. */
    CAudioChannelSet m_scratch;
    bool m_enabled = false;
    bool m_transition = false;
    float m_weight = 0.0f;
    /** The blend's change per sample, negative while switched out. */
    float m_step = 0.0f;
};
