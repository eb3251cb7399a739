#pragma once

#include <cstdint>

/**
 * The mid/side coding of a block with a still centre c and unit strides, in
 * double as the sample-by-sample forms compute it, in the widest vectors the
 * processor offers (chosen once, at load). `plus` = 1 + c, `minus` = 1 - c.
 * Every sample is the one the scalar expression gives: the vector paths
 * round each operation alike and never contract into fused multiply-adds.
 */
namespace midside
{
/** m = (plus r + minus l) / 2 and s = (plus l - minus r) / 2, sample by sample. */
void EncodeStill(const float* l, const float* r, float* m, float* s, int32_t count, double plus,
                 double minus);
/** In place: a = k (plus b + minus a) and b = k (plus a - minus b), from the old a and b. */
void DecodeStill(float* a, float* b, int32_t count, double k, double plus, double minus);
} // namespace midside
