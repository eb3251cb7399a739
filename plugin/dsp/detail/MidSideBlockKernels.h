#pragma once

#include <cstdint>

// The still-centre mid/side loops per instruction set, each in its own file
// compiled for it (without contraction into fused multiply-adds).
void EncodeStillSSE2(const float* l, const float* r, float* m, float* s, int32_t count, double plus,
                     double minus);
void DecodeStillSSE2(float* a, float* b, int32_t count, double k, double plus, double minus);
void EncodeStillAVX2(const float* l, const float* r, float* m, float* s, int32_t count, double plus,
                     double minus);
void DecodeStillAVX2(float* a, float* b, int32_t count, double k, double plus, double minus);
