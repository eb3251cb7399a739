// Compiled with -mavx2.
#include "plugin/dsp/detail/QuietScanKernels.h"

#include <immintrin.h>

#include <cmath>

// A sample equal to the threshold still counts as quiet, and so does an empty block, which skips
// both loops. With 70 samples, two vector rounds cover 0 to 63 and the scalar loop takes the last
// 6.
bool IsQuietAVX2(const float* samples, int32_t count, float threshold)
{
    // Thirty-two magnitudes at a time, compared ordered: a NaN is not above the threshold, as in the scalar
    // test.
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 limit = _mm256_set1_ps(threshold);
    int32_t i = 0;
    for (; i + 32 <= count; i += 32)
    {
        // Clearing the sign bit gives the magnitude; the unaligned load lets the block start at
        // any float.
        const __m256 a = _mm256_and_ps(_mm256_loadu_ps(samples + i), magnitude);
        const __m256 b = _mm256_and_ps(_mm256_loadu_ps(samples + i + 8), magnitude);
        const __m256 c = _mm256_and_ps(_mm256_loadu_ps(samples + i + 16), magnitude);
        const __m256 d = _mm256_and_ps(_mm256_loadu_ps(samples + i + 24), magnitude);
        const __m256 loud = _mm256_or_ps(
            _mm256_or_ps(_mm256_cmp_ps(a, limit, _CMP_GT_OQ), _mm256_cmp_ps(b, limit, _CMP_GT_OQ)),
            _mm256_or_ps(_mm256_cmp_ps(c, limit, _CMP_GT_OQ), _mm256_cmp_ps(d, limit, _CMP_GT_OQ)));
        // A loud lane is all ones, so its sign bit shows in the mask.
        if (_mm256_movemask_ps(loud) != 0)
        {
            return false;
        }
    }
    for (; i < count; ++i)
    {
        if (std::fabs(samples[i]) > threshold)
        {
            return false;
        }
    }
    return true;
}
