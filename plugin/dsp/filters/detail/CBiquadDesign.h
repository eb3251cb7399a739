#pragma once

class CBiquadSection;

/**
 * Second-order designs after the Audio EQ Cookbook, evaluated in double from
 * the float working values and handed to the section through
 * CBiquadSection::Retune, so a running section's state follows a change safely.
 *
 * w0 is the design frequency in radians per sample (2 pi f / sample rate).
 * Every design limits it to 0.49 of the sample rate (0.98 pi), so a band
 * above the host's Nyquist frequency, or a value from a damaged document,
 * never makes the section unstable; NaN and infinities take that limit too.
 */
class CBiquadDesign
{
public:
    /** w0 limited to the highest design frequency, in radians per sample. */
    static double LimitFrequency(float w0);

    /** Peak: h is half the bandwidth (used as 1/Q), a the linear gain 10^(dB/40). */
    static void Peak(CBiquadSection& section, float w0, float h, float a);
    /** High shelf with slope 1; r is the root gain 10^(dB/80). */
    static void HighShelf(CBiquadSection& section, float w0, float r);
    /** Low shelf with slope 1; r is the root gain 10^(dB/80). */
    static void LowShelf(CBiquadSection& section, float w0, float r);
    /** Second-order high pass with Q = 1/sqrt(2). */
    static void HighPass(CBiquadSection& section, float w0);
    /** Second-order low pass with Q = 1/sqrt(2). */
    static void LowPass(CBiquadSection& section, float w0);
};
