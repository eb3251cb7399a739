#pragma once

#include "plugin/dsp/filters/CAllpassCascade.h"

#include <cstdint>

/**
 * A polyphase half-band lowpass for 2x oversampling: two allpass paths A and B
 * of up to `capacity` sections each, run at the doubled rate.
 * One step H(x) = (A(x) + previous B output) / 2, after which B(x) becomes the
 * previous B output. The same filter serves upsampling (a sample, then a
 * zero, both gained by 2) and downsampling (keeps every other step).
 */
class CHalfBandFilter
{
public:
    /** Loaded with the gentle order-4 set (cut to the capacity). */
    explicit CHalfBandFilter(int32_t capacity = CAllpassCascade::kMaxSections);
    /** Loaded with the set of the given order and steepness (see Configure). */
    CHalfBandFilter(int32_t capacity, int32_t order, bool steep);

    /**
     * Loads the coefficient set of `order` sections per path (1..6; any other
     * order takes 4), steep or gentle. Sections already active keep their state.
     */
    void Configure(int32_t order, bool steep);

    /** Two output samples for one input sample: 2 H(x), then 2 H(0). */
    void Upsample2(float x, float& y0, float& y1);
    /** One output sample for two input samples: H(s0); H(s1) only advances the state. */
    float Downsample2(float s0, float s1);
    /**
     * Upsample2 over `count` input samples (`stride` apart) into 2 * count
     * unit-stride outputs: the same samples, with the state in locals.
     */
    void UpsampleBlock(const float* x, int32_t stride, float* y, int32_t count);
    /** Downsample2 over 2 * count unit-stride inputs into `count` outputs (`stride` apart): the same samples.
     */
    void DownsampleBlock(const float* x, float* y, int32_t stride, int32_t count);
    /** Clears both paths and the previous B output. */
    void Reset();
    /**
     * Once per block: a state that a NaN or infinite sample left non-finite
     * is cleared, so the filter recovers as soon as the bad input has passed.
     */
    void RecoverNonFinite();

    /**
     * The ascending coefficient set of `order` (already valid) and steepness:
     * 2 * order values, path A taking the even positions and path B the odd ones.
     */
    static const double* GetCoefficientSet(int32_t order, bool steep);

    /** One step of H at the doubled rate, in double precision: (A(x) + previous B output) / 2. */
    double Step(double x);

private:
    template <int N> void UpsampleBlockOf(const float* x, int32_t stride, float* y, int32_t count);
    template <int N> void DownsampleBlockOf(const float* x, float* y, int32_t stride, int32_t count);

    CAllpassCascade m_pathA;
    CAllpassCascade m_pathB;
    double m_previousB = 0.0;
};

/** Free-function form of CHalfBandFilter::Configure. */
inline void ConfigureHalfBandFilter(int32_t order, bool steep, CHalfBandFilter& filter)
{
    filter.Configure(order, steep);
}
