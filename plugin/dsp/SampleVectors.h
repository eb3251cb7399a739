#pragma once

#include <immintrin.h>

#include <cstring>

namespace
{
/**
 * W samples widened to double and worked on together, so block loops in
 * double cost a fraction of the instructions of their scalar form with every
 * result the same (no fused multiply-add, each operation rounded as in the
 * scalar code). W = 2 fits the baseline's SSE2 registers, W = 4 needs AVX2.
 * Internal linkage: files compiled for different instruction sets include
 * this, and an inline function with external linkage would be compiled once
 * per instruction set and the linker would keep any one of them.
 */
template <int W> struct SSampleVectorTypes;
template <> struct SSampleVectorTypes<2>
{
    typedef double Doubles __attribute__((vector_size(16)));
    typedef float Floats __attribute__((vector_size(8)));
};
template <> struct SSampleVectorTypes<4>
{
    typedef double Doubles __attribute__((vector_size(32)));
    typedef float Floats __attribute__((vector_size(16)));
};

template <int W> struct SSampleVectors : SSampleVectorTypes<W>
{
    typedef typename SSampleVectorTypes<W>::Doubles Doubles;
    typedef typename SSampleVectorTypes<W>::Floats Floats;

    static Doubles Load(const float* samples)
    {
#ifdef __AVX2__
        if constexpr (W == 4)
        {
            // GCC 12 widens four floats in two halves through an insert; the instruction does it in one.
            return reinterpret_cast<Doubles>(_mm256_cvtps_pd(_mm_loadu_ps(samples)));
        }
#endif
        Floats values;
        std::memcpy(&values, samples, sizeof values);
        return __builtin_convertvector(values, Doubles);
    }

    /** Rounded to float to nearest, as static_cast<float> does. */
    static void Store(float* samples, Doubles values)
    {
        const Floats rounded = __builtin_convertvector(values, Floats);
        std::memcpy(samples, &rounded, sizeof rounded);
    }
};
} // namespace
