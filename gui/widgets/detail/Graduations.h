#pragma once

// What the grid, ruler and colour scale drawables share: the number of
// graduations of a value scale and the walk from the origin position outward
// in steps of one graduation.

#include "gui/widgets/ICurveBinding.h"
#include "params/IValueScale.h"

#include <cmath>
#include <cstdint>

namespace widgets_detail
{

/**
 * More graduations than any widget has pixels: a positions count read from a
 * skin is bounded by it before any loop runs over the graduations.
 */
constexpr float kMaxGraduations = 8192.0f;

/** Float to 32 bits, truncating toward zero; NaN gives 0 and out-of-range values saturate. */
inline int32_t Trunc(float value)
{
    if (!(value > -2147483648.0f))
    {
        return std::isnan(value) ? 0 : INT32_MIN;
    }
    if (!(value < 2147483648.0f))
    {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

/**
 * Pixel coordinates stay within ±2^30, so that sums of two of them (a line
 * and its subdivision offset, a label and half its width) cannot overflow:
 * pixels that far out are never drawn anyway.
 */
inline int32_t BoundPixel(int32_t pixel)
{
    constexpr int32_t kLimit = 1 << 30;
    return pixel < -kLimit ? -kLimit : (pixel > kLimit ? kLimit : pixel);
}

/** The pixel of a position along `length` pixels: trunc(p × (length − 1) + 0.5). */
inline int32_t PixelOf(float position, int32_t length)
{
    return BoundPixel(Trunc(position * static_cast<float>(length - 1) + 0.5f));
}

/**
 * The graduations of a scale: its window positions count, or `pixels` when
 * it is continuous (a float, as a zoom makes it fractional). Bounded by
 * kMaxGraduations; nothing is drawn unless HasGraduations says so. A scale
 * without a description (a curve widget not bound yet) has none.
 */
inline float GraduationCount(IValueScale& scale, int32_t pixels)
{
    if (scale.GetParamInfo() == nullptr)
    {
        return 0.0f;
    }
    const float window = scale.GetWindowPositionsCount();
    const float n = window == -1.0f ? static_cast<float>(pixels) : window;
    if (std::isnan(n))
    {
        return 0.0f;
    }
    return n < kMaxGraduations ? n : kMaxGraduations;
}

/** Whether an axis of `n` graduations (GraduationCount) draws any under `rule`. */
inline bool HasGraduations(float n, ECurveGraduations rule)
{
    return rule == ECurveGraduations::AtLeastTwo ? n >= 2.0f : n > 1.0f;
}

/**
 * Visits the positions origin + k × step for k = 1, 2, … while `goesOn`
 * holds for them, and returns the first position for which it does not.
 * The positions that lie beyond `hidden` (below it for a positive step,
 * above it for a negative one) are skipped without a visit: a zoomed scale
 * can put its origin many windows away. At most `maxSteps` are visited, so
 * a walk whose steps vanish in the float precision of a distant origin
 * still ends.
 */
template <class GoesOn, class Visit>
float WalkGraduations(float origin, float step, float hidden, int32_t maxSteps, GoesOn goesOn, Visit visit)
{
    double first = std::floor((static_cast<double>(hidden) - origin) / step) - 1.0;
    if (!(first > 1.0))
    {
        first = 1.0;
    }
    else if (first > 1073741824.0)
    {
        first = 1073741824.0;
    }
    const int32_t start = static_cast<int32_t>(first);
    float position = origin + static_cast<float>(start) * step;
    for (int32_t k = start; k - start < maxSteps && goesOn(position); ++k)
    {
        visit(position);
        position = origin + static_cast<float>(k + 1) * step;
    }
    return position;
}

} // namespace widgets_detail
