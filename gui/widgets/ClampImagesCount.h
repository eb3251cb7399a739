#pragma once

#include <cstdint>

/** The most images (positions, frames) per state a widget takes. */
constexpr int32_t kMaxImagesCount = 1024;

/**
 * An images count as a widget uses it: at least 1 and at most
 * kMaxImagesCount. Skins hand the count in; a negative or zero count must
 * never size an image list, and a huge one must not make a widget of
 * millions of empty images.
 */
inline int32_t ClampImagesCount(int32_t count)
{
    return count < 1 ? 1 : (count > kMaxImagesCount ? kMaxImagesCount : count);
}
