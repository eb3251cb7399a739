#pragma once

#include <cstdint>

// IsQuiet's scan per instruction set, the AVX2 one in a file compiled for it: the same answer for every
// block, NaN samples counting as quiet.
bool IsQuietSSE2(const float* samples, int32_t count, float threshold);
bool IsQuietAVX2(const float* samples, int32_t count, float threshold);
