#include "plugin/dsp/ProcessorFeatures.h"

bool processorfeatures::HasAVX2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

bool processorfeatures::HasFMA()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
}

bool processorfeatures::HasAVX512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
           __builtin_cpu_supports("avx512dq") != 0;
}
