#pragma once

#include <cstdint>

/**
 * The spectrum engine's passes over its bins, four bins at a time in the
 * widest vectors the processor offers (chosen at load). Every instruction set
 * gives the same powers and levels, bit for bit, as the engine's plain
 * per-bin arithmetic with the C library; only the two sums may differ from a
 * bin-by-bin loop in their last bits (they are summed in four lanes).
 */
namespace spectrumkernels
{
/**
 * Bins begin .. end - 1 (0 < begin, end <= n/2) of a packed real transform:
 * the power |X_k|^2 x scale as a float smooths powers[k] with the attack
 * coefficient when it rises (or stays) and the release coefficient when it
 * falls; zero, subnormal and NaN results become 0, infinite ones the largest float.
 */
void SmoothPowers(const double* packed, float* powers, int32_t begin, int32_t end, double scale, float attack,
                  float release);

/** out[i] = x[i] x window[i] for count samples, each product in double. */
void ApplyWindow(const float* x, const double* window, double* out, int32_t count);

/** The largest of count powers (0 for none); the powers hold no NaN. */
float LargestPower(const float* powers, int32_t count);

/** One pass from bin powers to dB levels and the sums of the spectrum's statistics. */
struct SLevelPass
{
    const float* powers = nullptr;
    /** k^slope per bin (entry 0 is 1), or null without a slope. */
    const double* slopeFactors = nullptr;
    int32_t count = 0;
    double offset = 1.0;
    double threshold = 0.0;
    float floor = 0.0f;
    double floorPower = 0.0;
    /** Out: float(10 log10(power x offset x slope factor)), or the floor below the threshold. */
    float* levels = nullptr;
    /** Out: the sums of 10^(level / 10) and of k x 10^(level / 10) over the bins. */
    double sum = 0.0;
    double weighted = 0.0;
    /** Out: the first and last bin whose level is above the floor (-1 for none). */
    int32_t first = -1;
    int32_t last = -1;
};
void ComputeLevels(SLevelPass& pass);

namespace detail
{
void SmoothPowersSSE2(const double*, float*, int32_t, int32_t, double, float, float);
void SmoothPowersAVX2(const double*, float*, int32_t, int32_t, double, float, float);
void ApplyWindowSSE2(const float*, const double*, double*, int32_t);
void ApplyWindowAVX2(const float*, const double*, double*, int32_t);
float LargestPowerSSE2(const float*, int32_t);
float LargestPowerAVX2(const float*, int32_t);
void ComputeLevelsSSE2(SLevelPass&);
void ComputeLevelsAVX2(SLevelPass&);
void SmoothPowersAVX512(const double*, float*, int32_t, int32_t, double, float, float);
void ApplyWindowAVX512(const float*, const double*, double*, int32_t);
float LargestPowerAVX512(const float*, int32_t);
void ComputeLevelsAVX512(SLevelPass&);
} // namespace detail
} // namespace spectrumkernels
