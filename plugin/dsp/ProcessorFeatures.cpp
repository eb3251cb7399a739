/*
 * Answers which vector instruction sets the kernels may use, combining the processor's own report
 * with an optional width cap from the environment.
 */
#include "plugin/dsp/ProcessorFeatures.h"

#include <cstdlib>
#include <cstring>

namespace
{
bool Allows(int32_t bits)
{
    const int32_t cap = processorfeatures::VectorCap();
    // A cap of 0 is no limit; 128 refuses both 256 and 512.
    return cap == 0 || bits <= cap;
}
} // namespace

int32_t processorfeatures::ParseVectorCap(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    static const struct
    {
        const char* text;
        int32_t bits;
    } s_caps[] = {{"128", 128}, {"256", 256}, {"512", 512}};
    for (const auto& cap : s_caps)
    {
        // Only an exact match counts: "256 " with a trailing space gives no cap.
        if (std::strcmp(text, cap.text) == 0)
        {
            return cap.bits;
        }
    }
    return 0;
}

int32_t processorfeatures::VectorCap()
{
    // Once: every kernel choice of the process sees the same cap.
    static const int32_t s_cap = ParseVectorCap(std::getenv("DSP_MAX_VECTOR_BITS"));
    return s_cap;
}

bool processorfeatures::HasAVX2()
{
    // A static constructor may ask before libgcc has filled the data that __builtin_cpu_supports
    // reads.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && Allows(256);
}

bool processorfeatures::HasFMA()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0 && Allows(256);
}

bool processorfeatures::HasAVX512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
           __builtin_cpu_supports("avx512dq") != 0 && Allows(512);
}

int32_t processorfeatures::VectorBits()
{
    // Tested from the widest down: a cap of 256 fails the first test, and an AVX2 processor then
    // answers 256.
    return HasAVX512() ? 512 : HasAVX2() ? 256 : 128;
}

const char* processorfeatures::VectorName()
{
    return HasAVX512() ? "AVX-512" : HasAVX2() ? "AVX2" : "SSE2";
}
