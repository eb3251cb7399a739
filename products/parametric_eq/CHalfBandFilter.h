#pragma once

#include "products/parametric_eq/CAllpassCascade.h"

/**
 * The polyphase half-band lowpass of the equalizer's 2x oversampling: two
 * allpass paths A and B of three sections each, run at the doubled rate.
 * One step H(x) = (A(x) + previous B output) / 2, after which B(x) becomes the
 * previous B output. The same filter serves upsampling (a sample, then a
 * zero, both gained by 2) and downsampling (keeps every other step).
 */
class CHalfBandFilter
{
public:
    CHalfBandFilter();

    /** Two output samples for one input sample: 2 H(x), then 2 H(0). */
    void Upsample2(float x, float& y0, float& y1);
    /** One output sample for two input samples: H(s0); H(s1) only advances the state. */
    float Downsample2(float s0, float s1);
    /** Clears both paths and the previous B output. */
    void Reset();
    /**
     * Once per block: a state that a NaN or infinite sample left non-finite
     * is cleared, so the filter recovers as soon as the bad input has passed.
     */
    void RecoverNonFinite();

private:
    double Step(double x);

    CAllpassCascade m_pathA;
    CAllpassCascade m_pathB;
    double m_previousB = 0.0;
};
