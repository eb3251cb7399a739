#pragma once

#include <cstring>

/**
 * Two samples widened to double and worked on together: the baseline's SSE2
 * registers hold them, so block loops in double cost half the instructions
 * of their scalar form with every result the same (no fused multiply-add on
 * the baseline, each operation rounded as in the scalar code).
 */
namespace samplevectors
{
typedef double Double2 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));

inline Double2 Load2(const float* samples)
{
    Float2 pair;
    std::memcpy(&pair, samples, sizeof pair);
    return __builtin_convertvector(pair, Double2);
}

/** Rounded to float to nearest, as static_cast<float> does. */
inline void Store2(float* samples, Double2 values)
{
    const Float2 pair = __builtin_convertvector(values, Float2);
    std::memcpy(samples, &pair, sizeof pair);
}
} // namespace samplevectors
