#pragma once

#include <cstdint>

// The symmetric convolution's kernels, one file per instruction set compiled
// for it (CSymmetricFIR documents the arguments).
void SymmetricFIRBlockSSE2(const float* folded, int32_t half, const float* centre, float gain, float* out,
                           int32_t count);
float SymmetricFIRAdvanceSSE2(float* folded, const float* step, int32_t half, const float* centre);
void SymmetricFIRBlockAVX2(const float* folded, int32_t half, const float* centre, float gain, float* out,
                           int32_t count);
float SymmetricFIRAdvanceAVX2(float* folded, const float* step, int32_t half, const float* centre);
