#pragma once

#include "plugin/dsp/filters/CHalfBandFilter.h"

#include <cstdint>

/** One 2x stage of one channel: an interpolating and a decimating half-band filter. */
struct COversamplingStage
{
    CHalfBandFilter up{CAllpassCascade::kMaxSections};
    CHalfBandFilter down{CAllpassCascade::kMaxSections};

    void Reset()
    {
        up.Reset();
        down.Reset();
    }
};

/**
 * Runs a per-sample routine at 1, 2 or 4 times the base rate for `Channels`
 * channels: each active 2x stage upsamples a frame into two, runs the inner
 * stages (or the routine) on both in time order, and decimates the two
 * processed frames back into one. Stage n - 1 is the outermost of n active
 * stages. No allocation; audio thread.
 */
template <int32_t Channels> class TOversampler
{
public:
    static constexpr int32_t kMaxStages = 2;

    /** All `capacity` (at most kMaxStages) stages active, with the filters' construction set. */
    explicit TOversampler(int32_t capacity = kMaxStages)
        : m_capacity(capacity < 0 ? 0 : (capacity > kMaxStages ? kMaxStages : capacity)),
          m_activeStages(m_capacity)
    {
    }

    /**
     * Activates min(stages, capacity) stages, each filter with the given set.
     * Stages that become active start from rest; inactive ones keep their state.
     */
    void Configure(int32_t stages, int32_t order, bool steep)
    {
        int32_t n = stages < 0 ? 0 : stages;
        if (n > m_capacity)
        {
            n = m_capacity;
        }
        for (int32_t k = m_activeStages > 0 ? m_activeStages : 0; k < n; ++k)
        {
            for (int32_t c = 0; c < Channels; ++c)
            {
                m_stages[c][k].Reset();
            }
        }
        m_activeStages = n;
        for (int32_t k = 0; k < n; ++k)
        {
            for (int32_t c = 0; c < Channels; ++c)
            {
                m_stages[c][k].up.Configure(order, steep);
                m_stages[c][k].down.Configure(order, steep);
            }
        }
    }

    /** Every active stage starts from rest. */
    void Reset()
    {
        for (int32_t k = 0; k < m_activeStages; ++k)
        {
            for (int32_t c = 0; c < Channels; ++c)
            {
                m_stages[c][k].Reset();
            }
        }
    }

    /**
     * Runs frame(samples) 2^stages times (stages limited to the active ones)
     * and writes the decimated result back into `samples` (one per channel).
     */
    template <class TFrame> void Process(TFrame& frame, float* samples, int32_t stages)
    {
        if (stages > m_activeStages)
        {
            stages = m_activeStages;
        }
        Run(frame, samples, stages);
    }

    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetActiveStages() const { return m_activeStages; }

private:
    template <class TFrame> void Run(TFrame& frame, float* samples, int32_t stages)
    {
        if (stages <= 0)
        {
            frame(samples);
            return;
        }
        const int32_t k = stages - 1;
        float first[Channels];
        float second[Channels];
        for (int32_t c = 0; c < Channels; ++c)
        {
            m_stages[c][k].up.Upsample2(samples[c], first[c], second[c]);
        }
        Run(frame, first, k);
        Run(frame, second, k);
        for (int32_t c = 0; c < Channels; ++c)
        {
            samples[c] = m_stages[c][k].down.Downsample2(first[c], second[c]);
        }
    }

    COversamplingStage m_stages[Channels][kMaxStages];
    int32_t m_capacity;
    int32_t m_activeStages;
};

/** The stereo dynamics oversampler: left and right stages. */
using COversampler = TOversampler<2>;
/** The one-channel form. */
using CMonoOversampler = TOversampler<1>;
