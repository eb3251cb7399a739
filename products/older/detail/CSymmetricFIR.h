#pragma once

#include <cstdint>

/**
 * Convolution with a filter that is symmetric about its centre tap, as the
 * linear-phase equalizer's are: 2c + 1 taps with tap c + m equal to tap
 * c - m and both end taps 0. Each pair of equal taps costs one product of
 * their sum, so c products make an output.
 *
 * The taps are handed over folded: folded[0] is half the centre tap (the
 * centre sample then enters as its own pair, exactly: halving and doubling
 * are exact) and folded[m] the tap m samples either side of it, m = 1 ..
 * c - 1. A sample window is given by its centre, the input c samples before
 * the output's own: the output reads centre[-(c - 1)] .. centre[c - 1].
 *
 * Each output's sum runs m = 0 .. c - 1 in order. The kernel is chosen at run
 * time from what the processor offers: eight outputs at a time with fused
 * multiply-adds (AVX2 with FMA), or four with separate products and sums;
 * the two round differently, within a few units in the last place of the
 * largest product. Audio thread; no allocation.
 */
class CSymmetricFIR
{
public:
    enum EKernel : int32_t
    {
        /** Four-lane SSE2 products and sums. */
        KernelSSE2 = 0,
        /** Eight-lane AVX2 fused multiply-adds. */
        KernelAVX2FMA = 1,
        KernelCount = 2
    };

    /** Outputs past the last that FilterBlock may compute (and never stores): the window reads that far. */
    static constexpr int32_t kOverrun = 8;

    static EKernel BestKernel();
    static bool IsSupported(EKernel kernel);
    static const char* KernelName(EKernel kernel);
    /** The kernel every filter of the process runs from now on (tests); ignored when unsupported. */
    static void SetKernel(EKernel kernel);
    static EKernel GetKernel();

    /**
     * out[i] = gain x (output i) for i = 0 .. count - 1, output i's window
     * centred on centre[i]. Reads centre[-(half - 1)] .. centre[count +
     * kOverrun + half - 2]; `half` is a multiple of 8.
     */
    static void FilterBlock(const float* folded, int32_t half, const float* centre, float gain, float* out,
                            int32_t count);
    /**
     * One output of the window centred on `centre`, then folded[m] +=
     * step[m] for every m: a response that moves sample by sample. `half` is
     * a multiple of 8.
     */
    static float FilterAndAdvance(float* folded, const float* step, int32_t half, const float* centre);
    /** One output of the window centred on `centre`, the taps held still. */
    static float Filter(const float* folded, int32_t half, const float* centre);
};
